#ifndef DIALOGSIGNMANAGE_H
#define DIALOGSIGNMANAGE_H

#include <QColor>
#include <QDialog>
#include <QImage>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SketchCanvas;

// "创建签名": a signature drawn with the mouse, typed in a script font or uploaded, written on
// "创建" as ink on transparency, cut to the ink, to a new file of the user's signature folder.
class DialogSignManage : public QDialog
{
    Q_OBJECT

public:
    enum Page
    {
        Page_Draw = 0,
        Page_Type = 1,
        Page_Upload = 2,
    };

    explicit DialogSignManage(QWidget *parent = nullptr);

    // The file the last successful "创建" wrote; empty otherwise.
    QString GetSignImagePath() const { return signPath; }
    void SwitchTab(int id);
    // Takes the picture file as the upload button does; false when it holds none.
    bool UploadImageFile(const QString &path);
    SketchCanvas *Canvas() const { return canvas; }

private:
    QWidget *BuildDrawPage();
    QWidget *BuildTypePage();
    QWidget *BuildUploadPage();
    QWidget *BuildColorRow(QButtonGroup *&group, QColor &target);
    void UpdateCreateEnabled();
    void UpdateTypePreview();
    void ChooseUpload();
    QImage RenderSignature() const;
    void Create();

    QStackedWidget *pages = nullptr;
    QButtonGroup *tabGroup = nullptr;
    SketchCanvas *canvas = nullptr;
    QToolButton *undoButton = nullptr;
    QToolButton *redoButton = nullptr;
    QButtonGroup *drawColorGroup = nullptr;
    QColor drawColor = Qt::black;
    QLineEdit *typeInput = nullptr;
    QLabel *typePreview = nullptr;
    QButtonGroup *typeColorGroup = nullptr;
    QToolButton *fontButton = nullptr;
    QColor typeColor = Qt::black;
    QStringList fonts;
    int fontIndex = 0;
    QLabel *uploadPreview = nullptr;
    QPushButton *uploadButton = nullptr;
    QImage uploadedImage;
    QPushButton *createButton = nullptr;
    QString signPath;
};

#endif // DIALOGSIGNMANAGE_H
