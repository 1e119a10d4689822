#ifndef OFDVIEWEDIT_H
#define OFDVIEWEDIT_H

#include "docwindow/OfdViewBase.h"

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QString>

class EditActionEvent;
class EditViewStatus;
class FormEditImage;
class FormEditOption;
class FormEditPath;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The tool panel of the "编辑" tab: add a text block or a picture at the next click, and the
// docked property pane (text, image or shape) that matches what the page editor selected.
// Requests go to the window as edit-action events; the window's edit view statuses choose the
// pane. Pictures to insert are read and checked on a worker before anything is decoded.
class OfdViewEdit : public OfdViewBase
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet selects them.
    struct Form
    {
        QVBoxLayout *verticalLayoutMain = nullptr;
        QVBoxLayout *verticalLayout_ToolHeader = nullptr;
        QHBoxLayout *horizontalLayout_ToolHeader = nullptr;
        QLabel *labelToolTitle = nullptr;
        QToolButton *btnCloseToolPanel = nullptr;
        QLabel *labelMsg = nullptr;
        QFrame *lineSepProperties = nullptr;
        QScrollArea *scrollAreaProperties = nullptr;
        QWidget *widgetScrollContent = nullptr;
        QVBoxLayout *verticalLayoutScroll = nullptr;
        QLabel *labelTextHeader = nullptr;
        QWidget *containerEditOption = nullptr;
        QLabel *labelImageHeader = nullptr;
        QWidget *containerEditImage = nullptr;
        QFrame *lineSepAddContent = nullptr;
        QLabel *labelAddContent = nullptr;
        QToolButton *btnAddText = nullptr;
        QToolButton *btnAddImage = nullptr;
    };

    // A picture chosen for insertion, as the worker read it. error is the user's message
    // when the picture is refused; then image is null.
    struct LoadedImage
    {
        QByteArray bytes;
        QImage image;
        QString error;
    };

    explicit OfdViewEdit(QWidget *parent = nullptr);
    ~OfdViewEdit() override;

    void InitView() override;
    void UpdateActionState() override;

    const Form *GetForm() const { return ui; }
    FormEditOption *GetTextPane() const { return textPane; }
    FormEditImage *GetImagePane() const { return imagePane; }
    FormEditPath *GetPathPane() const { return pathPane; }
    QSharedPointer<EditViewStatus> GetLastEditStatus() const { return lastEditStatus; }

    void SetEditControlsEnabled(bool enabled);
    // Puts the document in the page editor's model and asks for paragraph editing.
    void EnterEditModel();
    // Shows the pane that matches the status; state 2 hides every pane.
    void ShowEditViewStatus(const QSharedPointer<EditViewStatus> &status);

    // The add-image flow: file dialog, then LoadImageForInsert on the pool.
    void BeginAddImage();
    // True while a picture is being read on the pool.
    bool IsLoadingImage() const { return loadingImage; }
    // Reads and checks a picture file: refuses files over the package entry limit before
    // reading them and pictures above the page-image pixel budget before decoding them.
    // Any thread.
    static LoadedImage LoadImageForInsert(const QString &path);

signals:
    // Every request of the panel and its panes to the page editor; InitView connects it to
    // the window's SendEditAction.
    void SignalEditAction(QSharedPointer<EditActionEvent> action);
    // The picture was read (or refused) and the insert request, if any, sent.
    void SignalImageLoadFinished(OfdViewEdit *sender, bool accepted);

private:
    void BuildForm();
    void BuildHeader();
    void BuildScrollArea();
    void ApplyInitLayout();
    void EnsureTextPane();
    void EnsureImagePane();
    void EnsurePathPane();
    void OnImageLoaded(const LoadedImage &loaded);
    void HidePanes();

    Form *ui = nullptr;
    FormEditOption *textPane = nullptr;
    FormEditImage *imagePane = nullptr;
    FormEditPath *pathPane = nullptr;
    QSharedPointer<EditViewStatus> lastEditStatus;
    bool loadingImage = false;
};

#endif // OFDVIEWEDIT_H
