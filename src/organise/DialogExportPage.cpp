/*
 * Builds a frameless export dialog from two groups of radio buttons and a page-list field, and
 * turns the checked buttons into a format code and a list of 0-based page indexes. The format
 * radios share the format group box as parent, and all three page-choice radios share the range
 * group box, so Qt's auto-exclusive radios keep one choice per group. The constructor must build
 * the form before connecting the page-choice radios, because the buttons exist only after
 * BuildForm. Callers set the format, choice, page count and selected pages before showing the
 * dialog and read GetFormat and GetChosenPages after it is accepted.
 */
#include "organise/DialogExportPage.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "print/PageRangeSpec.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Serves both as the title strip's fixed height and as the height given to AttachMoveOnly, so the
// two stay equal.
const int TitleHeight = 48;

// The parent is passed apart from the layout because the layout may be a nested one that has no
// widget yet; the parent decides which radios exclude each other.
QRadioButton *AddRadio(QLayout *layout, QWidget *parent, const char *name, const QString &text)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    layout->addWidget(radio);
    return radio;
}

QPushButton *FooterButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(30);
    button->setMaximumWidth(140);
    return button;
}
} // namespace

// No radio is checked after construction, so until SetFormat or SetPageChoice is called the
// getters fall back to PDF and all pages.
DialogExportPage::DialogExportPage(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    DialogTheme::Apply(this);
    // With the system frame removed, the drawn title strip and its close button stand in for the
    // window's own title bar.
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, TitleHeight);
    for (QRadioButton *radio : {radioPageAll, radioPageSelected, radioPageInput})
        connect(radio, &QRadioButton::toggled, this, &DialogExportPage::UpdatePageInput);
    // Runs once so the page field starts disabled, since the typed choice is not checked yet.
    UpdatePageInput();
}

void DialogExportPage::BuildForm()
{
    setObjectName(QStringLiteral("DialogExportPage"));
    resize(480, 360);
    setWindowTitle(tr("提取页面"));
    // Clears any style sheet of the dialog's own; the constructor applies the theme after this
    // returns.
    setStyleSheet(QString());
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    outerLayout->setContentsMargins(12, 12, 12, 12);
    auto *dialogBg = new QFrame(this);
    dialogBg->setObjectName(QStringLiteral("dialogBg"));
    dialogBg->setFrameShape(QFrame::NoFrame);
    dialogBg->setFrameShadow(QFrame::Plain);
    outerLayout->addWidget(dialogBg);
    auto *innerLayout = new QVBoxLayout(dialogBg);
    innerLayout->setObjectName(QStringLiteral("innerLayout"));
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(BuildTitle(dialogBg));
    auto *contentLayout = new QVBoxLayout();
    contentLayout->setObjectName(QStringLiteral("contentLayout"));
    contentLayout->setSpacing(16);
    contentLayout->setContentsMargins(20, 20, 20, 0);
    contentLayout->addWidget(BuildFormatGroup(dialogBg));
    contentLayout->addWidget(BuildPageRangeGroup(dialogBg));
    contentLayout->addStretch();
    innerLayout->addLayout(contentLayout);
    innerLayout->addWidget(BuildFooter(dialogBg));
}

QWidget *DialogExportPage::BuildTitle(QWidget *parent)
{
    auto *widgetTitle = new QWidget(parent);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    widgetTitle->setFixedHeight(TitleHeight);
    auto *titleLayout = new QHBoxLayout(widgetTitle);
    titleLayout->setObjectName(QStringLiteral("titleLayout"));
    titleLayout->setSpacing(8);
    titleLayout->setContentsMargins(20, 0, 8, 0);
    // The expanding label takes the spare width and pushes the close button to the right edge.
    auto *label = new QLabel(tr("提取页面"), widgetTitle);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleLayout->addWidget(label);
    auto *pushButtonClose = new QPushButton(QStringLiteral("×"), widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(32, 32);
    pushButtonClose->setFlat(true);
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    // With no focus and no auto-default, the close button never becomes the default, so Enter
    // reaches the footer's OK button.
    pushButtonClose->setAutoDefault(false);
    pushButtonClose->setDefault(false);
    titleLayout->addWidget(pushButtonClose);
    connect(pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    return widgetTitle;
}

QWidget *DialogExportPage::BuildFormatGroup(QWidget *parent)
{
    auto *group = new QGroupBox(tr("导出格式"), parent);
    group->setObjectName(QStringLiteral("groupBoxExportType"));
    auto *exportTypeLayout = new QHBoxLayout(group);
    exportTypeLayout->setObjectName(QStringLiteral("exportTypeLayout"));
    exportTypeLayout->setSpacing(8);
    exportTypeLayout->setContentsMargins(12, 12, 12, 12);
    radioTypePdf = AddRadio(exportTypeLayout, group, "radioTypePdf", QStringLiteral("PDF"));
    radioTypeTxt = AddRadio(exportTypeLayout, group, "radioTypeTxt", QStringLiteral("TXT"));
    radioTypePng = AddRadio(exportTypeLayout, group, "radioTypePng", QStringLiteral("PNG"));
    radioTypeJpg = AddRadio(exportTypeLayout, group, "radioTypeJpg", QStringLiteral("JPG"));
    radioTypeBmp = AddRadio(exportTypeLayout, group, "radioTypeBmp", QStringLiteral("BMP"));
    // The trailing stretch keeps the five radios packed on the left.
    exportTypeLayout->addStretch();
    return group;
}

QWidget *DialogExportPage::BuildPageRangeGroup(QWidget *parent)
{
    auto *group = new QGroupBox(tr("页面范围"), parent);
    group->setObjectName(QStringLiteral("groupBoxPageRange"));
    auto *pageRangeLayout = new QVBoxLayout(group);
    pageRangeLayout->setObjectName(QStringLiteral("pageRangeLayout"));
    pageRangeLayout->setSpacing(10);
    pageRangeLayout->setContentsMargins(12, 12, 12, 12);
    radioPageAll = AddRadio(pageRangeLayout, group, "radioPageAll", tr("全部页面"));
    radioPageSelected = AddRadio(pageRangeLayout, group, "radioPageSelected", tr("选中页面"));
    auto *pageInputLayout = new QHBoxLayout();
    pageInputLayout->setObjectName(QStringLiteral("pageInputLayout"));
    pageInputLayout->setSpacing(10);
    // Parented to the group box like the other two page radios, so it stays exclusive with them
    // although it sits in a nested row.
    radioPageInput = AddRadio(pageInputLayout, group, "radioPageInput", tr("指定页"));
    // Fixed size lets the line edit take the rest of the row.
    radioPageInput->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lineEditPageInput = new QLineEdit(group);
    lineEditPageInput->setObjectName(QStringLiteral("lineEditPageInput"));
    lineEditPageInput->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lineEditPageInput->setFixedHeight(32);
    lineEditPageInput->setPlaceholderText(tr("例：1,3,5-8"));
    pageInputLayout->addWidget(lineEditPageInput);
    pageRangeLayout->addLayout(pageInputLayout);
    return group;
}

QWidget *DialogExportPage::BuildFooter(QWidget *parent)
{
    auto *widgetFooter = new QWidget(parent);
    widgetFooter->setObjectName(QStringLiteral("widgetFooter"));
    widgetFooter->setFixedHeight(64);
    auto *footerLayout = new QHBoxLayout(widgetFooter);
    footerLayout->setObjectName(QStringLiteral("footerLayout"));
    footerLayout->setSpacing(12);
    footerLayout->setContentsMargins(20, 0, 20, 0);
    footerLayout->addStretch();
    QPushButton *pushButtonCancel = FooterButton(widgetFooter, "pushButtonCancel", tr("取消"));
    QPushButton *pushButtonOk = FooterButton(widgetFooter, "pushButtonOk", tr("提取"));
    // As the default button, Enter in the dialog accepts it.
    pushButtonOk->setDefault(true);
    footerLayout->addWidget(pushButtonCancel);
    footerLayout->addWidget(pushButtonOk);
    connect(pushButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    return widgetFooter;
}

// Reads the radio's state rather than the signal's argument, so it gives the same result whichever
// radio's toggle called it; focus moves to the field only on the switch from disabled to enabled.
void DialogExportPage::UpdatePageInput()
{
    const bool typed = radioPageInput->isChecked();
    const bool becomesEnabled = typed && !lineEditPageInput->isEnabled();
    lineEditPageInput->setEnabled(typed);
    if (becomesEnabled)
        lineEditPageInput->setFocus();
}

// Codes without a button are ignored; checking one radio unchecks the others in its group.
void DialogExportPage::SetFormat(int format)
{
    if (QRadioButton *button = GetFormatButton(format))
        button->setChecked(true);
}

// Checking the typed choice fires its toggled signal, which enables the page field through
// UpdatePageInput.
void DialogExportPage::SetPageChoice(int choice)
{
    if (QRadioButton *button = GetPageChoiceButton(choice))
        button->setChecked(true);
}

// The list is stored and shown in the given order, without sorting or removing repeats; for {0, 2,
// 4} the label becomes "选中(1,3,5)", and for an empty list it shows the no-selection text.
void DialogExportPage::SetSelectedPages(const QList<int> &indexes)
{
    selectedPages = indexes;
    QString numbers;
    for (int index : indexes) {
        numbers += numbers.isEmpty() ? QStringLiteral("(") : QStringLiteral(",");
        numbers += QString::number(index + 1);
    }
    radioPageSelected->setText(numbers.isEmpty() ? tr("选中 (当前没有选中项)")
                                                 : tr("选中") + numbers + QStringLiteral(")"));
}

int DialogExportPage::GetFormat() const
{
    // The order of the checks, not of the codes, decides among several checked buttons.
    for (int format : {Format_Pdf, Format_Png, Format_Jpg, Format_Bmp, Format_Txt}) {
        if (GetFormatButton(format)->isChecked())
            return format;
    }
    // Reached only when no format radio is checked.
    return Format_Pdf;
}

int DialogExportPage::GetPageChoice() const
{
    // Falls back to all pages when none of the three is checked.
    for (int choice : {Pages_All, Pages_Selected, Pages_Typed}) {
        if (GetPageChoiceButton(choice)->isChecked())
            return choice;
    }
    return Pages_All;
}

// The all and typed choices depend on SetPageCount: with pageCount 3 the all choice gives {0, 1,
// 2}, and with pageCount 0 it gives an empty list.
QList<int> DialogExportPage::GetChosenPages() const
{
    switch (GetPageChoice()) {
    case Pages_Selected:
        // Returns the indexes from SetSelectedPages as they were given.
        return selectedPages;
    case Pages_Typed: {
        // The typed text is read by PageRangeSpec against the page count; the result is whatever
        // GetPageIndexes returns.
        PageRangeSpec range;
        range.pageCount = pageCount;
        range.useRange = 1;
        range.rangeText = lineEditPageInput->text();
        return range.GetPageIndexes();
    }
    default: {
        QList<int> all;
        for (int i = 0; i < pageCount; ++i)
            all.append(i);
        return all;
    }
    }
}

// SetFormat and SetPageChoice check for the null return, so passing an unknown code to them does
// nothing.
QRadioButton *DialogExportPage::GetFormatButton(int format) const
{
    switch (format) {
    case Format_Pdf:
        return radioTypePdf;
    case Format_Txt:
        return radioTypeTxt;
    case Format_Png:
        return radioTypePng;
    case Format_Jpg:
        return radioTypeJpg;
    case Format_Bmp:
        return radioTypeBmp;
    default:
        return nullptr;
    }
}

QRadioButton *DialogExportPage::GetPageChoiceButton(int choice) const
{
    switch (choice) {
    case Pages_All:
        return radioPageAll;
    case Pages_Selected:
        return radioPageSelected;
    case Pages_Typed:
        return radioPageInput;
    default:
        return nullptr;
    }
}
