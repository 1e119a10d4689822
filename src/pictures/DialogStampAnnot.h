#ifndef DIALOGSTAMPANNOT_H
#define DIALOGSTAMPANNOT_H

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>

class QColorDialog;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "戳记": a date and number stamp (text, serial number, date) in one of two models, drawn live;
// on OK the picture is written to a new file of the user's "stampannot" folder.
class DialogStampAnnot : public QDialog
{
    Q_OBJECT

public:
    explicit DialogStampAnnot(QWidget *parent = nullptr);

    // The written picture after OK; empty otherwise.
    QString GetStampImagePath() const { return imagePath; }
    // The stamp as it would be written.
    QImage Picture() const { return picture; }
    // The serial number's cell text for an index text.
    static QString SerialText(const QString &index);

private slots:
    void treewidgetItemclicked(QTreeWidgetItem *item, int column);
    void drawPicture();

private:
    void BuildForm();
    void ConnectControls();
    void DrawModel(int model);
    void DrawModelOne(const QSize &canvasSize);
    void DrawModelTwo(const QSize &canvasSize);
    void ChooseColor();
    void OnOk();

    QString imagePath;
    QImage picture;
    QFont font;
    QColor colour = QColor(0, 0, 255);
    QColorDialog *colourDialog = nullptr;

    QTreeWidget *treeWidget = nullptr;
    QLabel *labelInput = nullptr;
    QLineEdit *lineEditMark = nullptr;
    QLineEdit *lineEditIndex = nullptr;
    QComboBox *comboBoxDate = nullptr;
    QFontComboBox *fontComboBox = nullptr;
    QDoubleSpinBox *doubleSpinBoxFontSize = nullptr;
};

#endif // DIALOGSTAMPANNOT_H
