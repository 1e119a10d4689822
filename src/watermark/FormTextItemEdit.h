#ifndef FORMTEXTITEMEDIT_H
#define FORMTEXTITEMEDIT_H

#include <QDialog>
#include <QSharedPointer>

class QColorDialog;
class Ui_FormTextItemEdit;
class WartermarkTextInfo;

// The "文字水印编辑" dialog of one text item of a watermark: text, colour, bold, italic, font,
// size in points, rotation and transparency. Every change is written into the shared record at
// once and announced with SignalTextInfoChanged; the edit box previews the watermark's look.
class FormTextItemEdit : public QDialog
{
    Q_OBJECT

public:
    explicit FormTextItemEdit(QWidget *parent = nullptr);
    ~FormTextItemEdit() override;

    // Shows the record; the record then holds the values as the controls show them.
    void SetTextInfo(const QSharedPointer<WartermarkTextInfo> &info);
    // Copies the edit box's text into the record first.
    QSharedPointer<WartermarkTextInfo> GetTextInfo();
    Ui_FormTextItemEdit *GetUi() const { return ui; }
    // Made on the first press of the colour button.
    QColorDialog *ColorDialog() const { return colorDialog; }

signals:
    void SignalTextInfoChanged(FormTextItemEdit *sender);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void UpdateColor(QColor color);
    void SetFontFamily(QFont font);
    void SetFontSize(QString text);
    void SetRotation(QString text);
    void SetAlpha(QString text);

private:
    void ConnectControls();
    void OnTextChanged();
    void OnColorClicked();
    void OnBoldClicked();
    void OnItalicClicked();
    void ApplyFormat();
    // Applies the format and announces the change.
    void Changed();

    Ui_FormTextItemEdit *ui = nullptr;
    QString lastText;
    QColorDialog *colorDialog = nullptr;
    QSharedPointer<WartermarkTextInfo> textInfo;
    bool centred = false;
};

#endif // FORMTEXTITEMEDIT_H
