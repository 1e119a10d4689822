#ifndef FORMIMAGEITEMEDIT_H
#define FORMIMAGEITEMEDIT_H

#include <QDialog>
#include <QSharedPointer>

class Ui_FormImageItemEdit;
class WartermarkImageInfo;

// The "图片水印编辑" dialog of one picture item of a watermark: size in pixels (optionally
// keeping the picture's proportions), rotation and transparency. Every change is written into
// the shared record at once and announced with SignalImageInfoChanged.
class FormImageItemEdit : public QDialog
{
    Q_OBJECT

public:
    explicit FormImageItemEdit(QWidget *parent = nullptr);
    ~FormImageItemEdit() override;

    // Shows the record; the record then holds the values as the controls show them.
    void SetImageInfo(const QSharedPointer<WartermarkImageInfo> &info);
    QSharedPointer<WartermarkImageInfo> GetImageInfo() const { return imageInfo; }
    Ui_FormImageItemEdit *GetUi() const { return ui; }

signals:
    void SignalImageInfoChanged(FormImageItemEdit *sender);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ConnectControls();
    void OnWidthText(const QString &text);
    void OnHeightText(const QString &text);
    void OnRateClicked(bool checked);
    void OnOriginSize();
    void OnRotationText(const QString &text);
    void OnAlphaText(const QString &text);
    // The other side from this one when the proportions are locked; shown without handling.
    void KeepRate(bool fromWidth);
    void ShowSize(class QSpinBox *box, float pixels);

    Ui_FormImageItemEdit *ui = nullptr;
    bool ignoreSpinChange = false;
    QSharedPointer<WartermarkImageInfo> imageInfo;
    bool centred = false;
};

#endif // FORMIMAGEITEMEDIT_H
