#ifndef DIALOGSIGNSEALANNOT_H
#define DIALOGSIGNSEALANNOT_H

#include <QDialog>
#include <QImage>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "署名章管理": the signature pictures of the signature folders; the chosen one, at the size in
// millimetres the boxes give ("等比例" keeps its proportions), is the picture to stamp. A new
// size is applied on OK to a copy: the user's picture is never rewritten.
class DialogSignSealAnnot : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSignSealAnnot(QWidget *parent = nullptr);

    // The picture to stamp after OK: the chosen file, or its resized copy; empty when none.
    QString GetSelectedImagePath() const { return selectedPath; }
    QStringList Paths() const { return paths; }

    // The signature pictures of the folders, each file once, by name.
    static QStringList LoadSignImages();

private slots:
    void treewidgetItemclicked(QTreeWidgetItem *item, int column);
    void on_pushButtonAdd_clicked();
    void on_pushButtonDel_clicked();

private:
    void BuildForm();
    void AddRow(const QString &path, int number);
    void OnSizeEdited(bool widthEdited);
    void OnOk();
    void ShowPicture(const QImage &image);

    QTreeWidget *treeWidget = nullptr;
    QLabel *labelImgSeal = nullptr;
    QLineEdit *lineEditHeight = nullptr;
    QLineEdit *lineEditWidth = nullptr;
    QCheckBox *checkBox = nullptr;
    QStringList paths;
    QString selectedPath;
    QImage selectedImage;
};

#endif // DIALOGSIGNSEALANNOT_H
