#ifndef FORMEDITOPTION_H
#define FORMEDITOPTION_H

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class EditActionEvent;
class EditViewStatus;
class FormAnnotColor;
class FramelessHelper;
class QButtonGroup;
class QFont;
class Ui_FormEditOption;

// The text property panel of the page editor: edit mode, font, size, colour, bold, italic,
// alignment, spacing and the width-fixed flag. Every user action becomes one edit action
// message; the page editor answers with text statuses that ShowEditStatus displays. Changes
// of the font, size and spacing boxes within 200 ms of a status display or a size step are
// taken as the display's own and send nothing. Floating until SetEmbedded(true). GUI thread.
class FormEditOption : public QWidget
{
    Q_OBJECT

public:
    // The milliseconds after a display during which box changes are not the user's.
    static constexpr qint64 GuardMs = 200;

    explicit FormEditOption(QWidget *parent = nullptr);
    ~FormEditOption() override;

    void SetEmbedded(bool embedded);
    bool IsEmbedded() const { return embedded; }
    // Shows the block of a text status; any other or empty status is ignored.
    void ShowEditStatus(const QSharedPointer<EditViewStatus> &status);
    // Emits a mode message (0 paragraph, 1 line, 2 select) without touching the buttons.
    void EmitEditModel(int mode);
    bool IsActionValidate() const;
    QColor GetColor() const { return color; }
    // Neither redraws the colour button nor sends anything.
    void SetColor(const QColor &value) { color = value; }
    // The colour popup; null before the first click on the pull-down button.
    FormAnnotColor *GetColorPalette() const;
    // The step of the size buttons: the next whole size up or down, without bounds.
    static int SteppedFontSize(double size, bool larger);
    // The point size a status shows for a block: its font's size, or for a pixel-sized or
    // absurd one the height of its first character, 12 for an empty block.
    static double DisplayFontSize(double pointSize, int charCount, double firstCharHeightMm);

signals:
    void SignalEditAction(QSharedPointer<EditActionEvent> action);
    void SignalClickHide(FormEditOption *sender);

private:
    void InitControls();
    void FillFontList();
    void FillSizeList();
    void ConnectModeButtons();
    void ConnectFontControls();
    void ConnectParagraphControls();
    void SetIcons();
    void StepFontSize(bool larger);
    void SelectFontInCombo(const QFont &font);
    void ShowColorPalette();
    void UpdateColorIcon();
    void OnFontIndexChanged(int index);
    void OnFontSizeText(const QString &text);
    void OnSpacingText(const QString &text, bool line);
    void EmitAction(const QSharedPointer<EditActionEvent> &action);

    Ui_FormEditOption *ui = nullptr;
    QButtonGroup *modeGroup = nullptr;
    QButtonGroup *lineAlignGroup = nullptr;
    FramelessHelper *frameless = nullptr;
    bool embedded = false;
    QColor color = Qt::black;
    // Parented to the window, which may delete it first.
    QPointer<FormAnnotColor> palette;
    QDateTime lastStatusTime;
};

#endif // FORMEDITOPTION_H
