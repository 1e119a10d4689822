#ifndef DIALOGPRESEAL_H
#define DIALOGPRESEAL_H

#include <QDialog>
#include <QImage>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// "预盖章": impressions gathered for this run in a list ("+" asks for one in "添加印模"); the
// clicked one is previewed, and on OK its picture is written to a new file in the user's
// "preSeal" folder for the window to place.
class DialogPreSeal : public QDialog
{
    Q_OBJECT

public:
    explicit DialogPreSeal(QWidget *parent = nullptr);

    // Writes the previewed impression and returns the new file, or empty (after a warning
    // when the write failed) when nothing is previewed.
    QString GetSealImagePath();

private slots:
    void treewidgetItemclicked(QTreeWidgetItem *item, int column);
    void on_pushButtonAdd_clicked();
    void on_pushButtonDel_clicked();

private:
    void BuildForm();
    void ShowDetails(const QString &id, const QString &width, const QString &height);

    QTreeWidget *treeWidget = nullptr;
    QLabel *labelImgSeal = nullptr;
    QLabel *labelID = nullptr;
    QLabel *labelWidth = nullptr;
    QLabel *labelHeight = nullptr;
    // The impression clicked last, at its own size; null when none.
    QImage previewed;
    QString picturePath;
};

#endif // DIALOGPRESEAL_H
