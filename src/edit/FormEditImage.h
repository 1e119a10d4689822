#ifndef FORMEDITIMAGE_H
#define FORMEDITIMAGE_H

#include <QDateTime>
#include <QSharedPointer>
#include <QWidget>

class EditActionEvent;
class EditImageManage;
class EditViewStatus_Image;
class FramelessHelper;
class Ui_FormEditImage;

// The image property panel of the page editor: opacity and rotation of the selected image,
// and extract, replace and flip. It acts on the page's image manager, which it reaches through
// the last image status it was shown; showing a status sends nothing back. Floating (frameless,
// on top) until SetEmbedded(true) docks it. GUI thread only.
class FormEditImage : public QWidget
{
    Q_OBJECT

public:
    explicit FormEditImage(QWidget *parent = nullptr);
    ~FormEditImage() override;

    void SetEmbedded(bool embedded);
    bool IsEmbedded() const { return embedded; }
    // Shows the selected image's opacity and rotation and remembers the status; a status
    // without a selected image only forgets the remembered one.
    void ShowEditStatus(const QSharedPointer<EditViewStatus_Image> &status);
    // True when more than 200 ms have passed since the last status with a selected image.
    bool IsActionValidate() const;

    // The image the panel's operations act on; null without a selection.
    QSharedPointer<EditImageManage> SelectedImageManage() const;
    // "提取": the selected image saved to a file chosen by the user, encoded in the format
    // its suffix names (PNG when it names none we write). False when nothing was written.
    bool ExtractImage();
    // "替换": the selected image's picture replaced by a file chosen by the user.
    bool ReplaceImage();

    // The image bytes of the extract in the format the suffix of path names: "jpg"/"jpeg" JPEG,
    // "bmp" BMP, anything else PNG. Formats without transparency get the picture over white.
    // Empty when png does not decode.
    static QByteArray EncodeForSuffix(const QByteArray &png, const QString &path);

signals:
    // Declared for the owner's wiring; the panel acts on the image manager directly.
    void SignalEditAction(QSharedPointer<EditActionEvent> action);
    void SignalClickHide(FormEditImage *sender);

private:
    void InitButtons();
    void OnAlphaChanged(int value);
    void OnRotationChanged(int value);

    Ui_FormEditImage *ui = nullptr;
    FramelessHelper *frameless = nullptr;
    bool embedded = false;
    QDateTime lastStatusTime;
    QSharedPointer<EditViewStatus_Image> currentStatus;
};

// 0 at or below 0, 100 at or above 1, else the opacity in percent, halves rounded up.
int AlphaToPercent(double alpha);
double PercentToAlpha(int percent);

#endif // FORMEDITIMAGE_H
