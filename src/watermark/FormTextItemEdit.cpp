/*
 * Edits one text item of a watermark in a frameless dialog. ConnectControls wires each control to
 * a handler that writes the new value straight into the shared record. The handler then calls
 * Changed, which reformats the whole edit box from the record and emits SignalTextInfoChanged.
 * SetTextInfo must come first: until it supplies a record, the writing handlers return early. The
 * record keeps font size in millimetres while the box shows points, so SetTextInfo and SetFontSize
 * convert each way.
 */
#include "watermark/FormTextItemEdit.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/OfdUnits.h"
#include "model/WartermarkTextInfo.h"
#include "watermark/CentreOnOwner.h"
#include "watermark/Ui_FormTextItemEdit.h"

#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

const int TitleBandHeight = 35;
const int BoldWeight = 75;
const int NormalWeight = 50;
// A record size in millimetres is shown in points rounded to this many decimals.
const int FontSizeDecimals = 1;

} // namespace

FormTextItemEdit::FormTextItemEdit(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_FormTextItemEdit)
{
    ui->setupUi(this);
    DialogTheme::Apply(this);
    // With no system title bar, dragging is handed to FramelessHelper for the top band of
    // TitleBandHeight pixels.
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, TitleBandHeight);
    ConnectControls();
}

FormTextItemEdit::~FormTextItemEdit()
{
    delete ui;
}

void FormTextItemEdit::ConnectControls()
{
    connect(ui->textEdit, &QTextEdit::textChanged, this, &FormTextItemEdit::OnTextChanged);
    connect(ui->toolButtonColor, &QToolButton::clicked, this, &FormTextItemEdit::OnColorClicked);
    connect(ui->toolButtonBold, &QToolButton::clicked, this, &FormTextItemEdit::OnBoldClicked);
    connect(ui->toolButtonItalic, &QToolButton::clicked, this, &FormTextItemEdit::OnItalicClicked);
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this, &FormTextItemEdit::SetFontFamily);
    // The spin boxes' textChanged fires on each edit of their text, not only when editing ends, so
    // every change reaches the record.
    connect(ui->doubleSpinBoxFontSize, &QDoubleSpinBox::textChanged, this, &FormTextItemEdit::SetFontSize);
    connect(ui->spinBoxRotation, &QSpinBox::textChanged, this, &FormTextItemEdit::SetRotation);
    connect(ui->spinBoxAlpha, &QSpinBox::textChanged, this, &FormTextItemEdit::SetAlpha);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::close);
}

void FormTextItemEdit::SetTextInfo(const QSharedPointer<WartermarkTextInfo> &info)
{
    textInfo = info;
    // A null record only clears the pointer; the controls keep what they showed.
    if (!textInfo)
        return;
    // Each setter can fire its control's signal, whose handler writes the value back into the
    // record. setPlainText also sets lastText through OnTextChanged.
    ui->textEdit->setPlainText(textInfo->Text);
    ui->spinBoxRotation->setValue(static_cast<int>(textInfo->RotationDegree));
    // A size of 0 or less shows as 0; a positive size in millimetres shows in points with one
    // decimal.
    ui->doubleSpinBoxFontSize->setValue(textInfo->FontSize > 0 ? MmToPtRounded(FontSizeDecimals, textInfo->FontSize)
                                                               : 0);
    ui->spinBoxAlpha->setValue(static_cast<int>(textInfo->Transparency));
    // If the combo box changes, SetFontFamily stores the family it settled on in the record.
    ui->fontComboBox->setCurrentFont(QFont(textInfo->FontName));
    // Needed even when no setter fired a signal, so the edit box always shows the record's look.
    ApplyFormat();
}

QSharedPointer<WartermarkTextInfo> FormTextItemEdit::GetTextInfo()
{
    if (textInfo)
        textInfo->Text = ui->textEdit->toPlainText();
    return textInfo;
}

void FormTextItemEdit::Changed()
{
    ApplyFormat();
    emit SignalTextInfoChanged(this);
}

void FormTextItemEdit::OnTextChanged()
{
    // Applying the format changes the document too; only a new text counts.
    const QString text = ui->textEdit->toPlainText();
    // Without this check, Changed would run ApplyFormat, which fires textChanged, which would call
    // Changed again without end.
    if (!textInfo || text == lastText)
        return;
    lastText = text;
    Changed();
}

void FormTextItemEdit::OnColorClicked()
{
    // Made once and kept as a child; open() returns at once and the choice arrives later in
    // UpdateColor through colorSelected.
    if (!colorDialog) {
        colorDialog = new QColorDialog(this);
        connect(colorDialog, &QColorDialog::colorSelected, this, &FormTextItemEdit::UpdateColor);
    }
    // Starts from the edit box's current text colour rather than the record's.
    colorDialog->setCurrentColor(ui->textEdit->textColor());
    colorDialog->open();
}

void FormTextItemEdit::UpdateColor(QColor color)
{
    if (!textInfo)
        return;
    textInfo->Color = color;
    Changed();
}

void FormTextItemEdit::OnBoldClicked()
{
    if (!textInfo)
        return;
    // Toggles the record rather than reading the button, and ApplyFormat then sets the button to
    // match.
    textInfo->IsBold = !textInfo->IsBold;
    Changed();
}

void FormTextItemEdit::OnItalicClicked()
{
    if (!textInfo)
        return;
    textInfo->IsItalic = !textInfo->IsItalic;
    Changed();
}

void FormTextItemEdit::SetFontFamily(QFont font)
{
    if (!textInfo)
        return;
    textInfo->FontName = font.family();
    Changed();
}

void FormTextItemEdit::SetFontSize(QString)
{
    if (!textInfo)
        return;
    // The text argument is ignored and the spin box's value is read instead; 0 or less is stored
    // as 0.
    const double points = ui->doubleSpinBoxFontSize->value();
    textInfo->FontSize = points > 0 ? static_cast<float>(PtToMm(points)) : 0;
    Changed();
}

void FormTextItemEdit::SetRotation(QString text)
{
    bool ok = false;
    // Text that doesn't parse as a number, such as an empty box, leaves the record's angle
    // unchanged.
    const float degrees = text.trimmed().toFloat(&ok);
    if (!textInfo || !ok)
        return;
    textInfo->RotationDegree = degrees;
    Changed();
}

void FormTextItemEdit::SetAlpha(QString text)
{
    bool ok = false;
    const float transparency = text.trimmed().toFloat(&ok);
    if (!textInfo || !ok)
        return;
    textInfo->Transparency = transparency;
    Changed();
}

void FormTextItemEdit::ApplyFormat()
{
    if (!textInfo)
        return;
    // Whole-document selection plus merge gives every character the record's look; the selection
    // is then dropped, leaving only a cursor.
    QTextCharFormat format;
    format.setFontFamily(textInfo->FontName);
    format.setForeground(textInfo->PaintColor());
    format.setFontPointSize(textInfo->FontPointSize());
    format.setFontWeight(textInfo->IsBold ? BoldWeight : NormalWeight);
    format.setFontItalic(textInfo->IsItalic);
    QTextCursor cursor = ui->textEdit->textCursor();
    cursor.select(QTextCursor::Document);
    // This changes the document and fires textChanged; OnTextChanged finds the same text and stops
    // there.
    cursor.mergeCharFormat(format);
    cursor.clearSelection();
    ui->textEdit->setTextCursor(cursor);
    // Text typed next takes the same look.
    ui->textEdit->setCurrentCharFormat(format);
    ui->toolButtonBold->setChecked(textInfo->IsBold);
    ui->toolButtonItalic->setChecked(textInfo->IsItalic);
}

void FormTextItemEdit::showEvent(QShowEvent *event)
{
    // Centres on the owner only on the first show, so a dialog the user moved stays put when shown
    // again.
    if (!centred) {
        centred = true;
        CentreOnOwner(this);
    }
    QDialog::showEvent(event);
}
