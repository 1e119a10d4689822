/*
 * Builds a frameless link dialog in code, with an action combo, a text field, a tip label and an
 * attachment combo, and turns the user's choice into an AnnotLinkParam. Ask is the entry point: it
 * makes the dialog, gives it the page count and the attachment list, shows the page tip, runs it
 * modally and reads the result before deleting it. Changing the action refreshes the tip and
 * either refills or disables the attachment combo. OK closes the dialog only when IsInputValid
 * accepts the input, and the close button rejects.
 */
#include "annot/DialogAnnotLink.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/LinkUrlPolicy.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int TitleBarHeight = 50;

QFont DialogFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    return font;
}

QLabel *CaptionLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(DialogFont());
    return label;
}

// A caption and its field, the field taking the spare width.
QHBoxLayout *Row(QLabel *caption, QWidget *field)
{
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(field, 1);
    return row;
}

} // namespace

DialogAnnotLink::DialogAnnotLink(QWidget *parent)
    : QDialog(parent)
{
    SetupUi();
    DialogTheme::Apply(this);
    auto *frameless = new FramelessHelper(this);
    FramelessHelper::SetTitleBarHeight(TitleBarHeight);
    frameless->Attach(this);
    frameless->SetDragMovable(true);
    // The entry order must match the AnnotLink_ values, because combo rows are compared with those
    // values and cast to them.
    comboBoxLinkAction->addItems({QStringLiteral("文档内跳转"), QStringLiteral("访问URI链接"),
                                  QStringLiteral("打开本文档附件")});
    // reject comes first so that exec returns Rejected; close then hides the window.
    connect(pushButtonClose, &QPushButton::clicked, this, [this] {
        reject();
        close();
    });
    connect(pushButtonOk, &QPushButton::clicked, this, &DialogAnnotLink::OnOK);
    // activated fires only on a user choice, not on a change of index made in code, so
    // InitLinkAction sets up the first tip itself.
    connect(comboBoxLinkAction, QOverload<int>::of(&QComboBox::activated), this, &DialogAnnotLink::OnLinkActionChanged);
}

DialogAnnotLink::~DialogAnnotLink() = default;

void DialogAnnotLink::SetupUi()
{
    setObjectName(QStringLiteral("DialogAnnotLink"));
    resize(581, 287);
    setWindowTitle(QStringLiteral("Form"));
    setFont(DialogFont());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widgetHeader"));
    header->setStyleSheet(QStringLiteral("QPushButton:hover { background: rgba(255, 255, 255, 20%); }"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(CaptionLabel(QStringLiteral("label"), QStringLiteral("链接"), header), 1);
    pushButtonClose = new QPushButton(QStringLiteral("×"), header);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFlat(true);
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setAutoDefault(false);
    headerLayout->addWidget(pushButtonClose);
    layout->addWidget(header);

    auto *center = new QWidget(this);
    center->setObjectName(QStringLiteral("widgetCenter"));
    auto *centerLayout = new QVBoxLayout(center);
    centerLayout->setObjectName(QStringLiteral("verticalLayoutCenter"));
    centerLayout->setSpacing(0);
    centerLayout->setContentsMargins(centerLayout->contentsMargins().left(), 5, 10, 5);
    comboBoxLinkAction = new QComboBox(center);
    comboBoxLinkAction->setObjectName(QStringLiteral("comboBoxLinkAction"));
    centerLayout->addLayout(Row(CaptionLabel(QStringLiteral("label_2"), QStringLiteral("动作"), center), comboBoxLinkAction));
    lineEdit = new QLineEdit(center);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    centerLayout->addLayout(Row(CaptionLabel(QStringLiteral("label_3"), QStringLiteral("链接"), center), lineEdit));
    labelTip = new QLabel(QStringLiteral("TextLabel"), center);
    labelTip->setObjectName(QStringLiteral("labelTip"));
    labelTip->setMaximumHeight(30);
    labelTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    centerLayout->addWidget(labelTip);
    comboBoxAttachment = new QComboBox(center);
    comboBoxAttachment->setObjectName(QStringLiteral("comboBoxAttachment"));
    centerLayout->addLayout(Row(CaptionLabel(QStringLiteral("label_4"), QStringLiteral("文件"), center), comboBoxAttachment));
    layout->addWidget(center, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widgetButtom"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayoutButtom"));
    pushButtonOk = new QPushButton(QStringLiteral("确定"), bottom);
    pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    pushButtonOk->setFixedSize(88, 30);
    pushButtonOk->setFont(DialogFont());
    // The stretches of 3 and 1 place the OK button about three quarters of the way across the bar.
    bottomLayout->addStretch(3);
    bottomLayout->addWidget(pushButtonOk);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);
}

void DialogAnnotLink::InitLinkAction()
{
    // Ask calls this only after the page count and attachments are set, because the page tip
    // includes pageCount.
    DealLinkAction(AnnotLink_Page);
}

void DialogAnnotLink::OnLinkActionChanged(int index)
{
    DealLinkAction(index);
}

QString DialogAnnotLink::GetTipMessage(int index) const
{
    switch (index) {
    case AnnotLink_Page:
        // For example, with 12 pages the tip shows the range 1-12.
        return QStringLiteral("请输入页码(1-%1)").arg(pageCount);
    case AnnotLink_Uri:
        return QStringLiteral("请输入网址(http、https 或 mailto)");
    case AnnotLink_Attachment:
        return QStringLiteral("请选择附件文件");
    default:
        return QString();
    }
}

void DialogAnnotLink::DealLinkAction(int index)
{
    labelTip->setText(GetTipMessage(index));
    // The attachment combo is cleared on every change and refilled only for the attachment action,
    // so its rows line up with the indexes in attachments.
    comboBoxAttachment->clear();
    comboBoxAttachment->setEnabled(index == AnnotLink_Attachment);
    if (index != AnnotLink_Attachment)
        return;
    for (const QPair<QString, int> &attachment : qAsConst(attachments))
        comboBoxAttachment->addItem(QFileInfo(attachment.first).fileName());
    comboBoxAttachment->setCurrentIndex(0);
    // With no attachments, the tip is replaced by a notice and the combo stays empty at row -1, so
    // IsInputValid refuses OK.
    if (attachments.isEmpty())
        labelTip->setText(QStringLiteral("ofd文件没有附件"));
}

EN_AnnotLinkType DialogAnnotLink::GetLinkType() const
{
    const int row = comboBoxLinkAction->currentIndex();
    // Any row other than URI or attachment, including -1 for no selection, counts as a page link.
    return row == AnnotLink_Uri || row == AnnotLink_Attachment ? EN_AnnotLinkType(row) : AnnotLink_Page;
}

int DialogAnnotLink::TypedPageNumber() const
{
    // toInt gives 0 for text that is not a number, and IsInputValid then rejects it as below 1.
    return lineEdit->text().trimmed().toInt();
}

bool DialogAnnotLink::IsInputValid() const
{
    switch (GetLinkType()) {
    case AnnotLink_Uri:
        // Whether a URI is accepted is decided by LinkUrlPolicy::IsAllowed.
        return LinkUrlPolicy::IsAllowed(lineEdit->text());
    case AnnotLink_Attachment: {
        const int row = comboBoxAttachment->currentIndex();
        return row >= 0 && row < attachments.size();
    }
    case AnnotLink_Page: {
        const int number = TypedPageNumber();
        // With pageCount 0 no number passes, so OK does nothing.
        return number >= 1 && number <= pageCount;
    }
    }
    // Reached only for a type value outside the three cases.
    return false;
}

void DialogAnnotLink::OnOK()
{
    // Invalid input leaves the dialog open, with only the current tip shown.
    if (!IsInputValid())
        return;
    accept();
    close();
}

QSharedPointer<AnnotLinkParam> DialogAnnotLink::GetLinkParam() const
{
    auto param = QSharedPointer<AnnotLinkParam>::create();
    param->type = GetLinkType();
    switch (param->type) {
    case AnnotLink_Uri:
        // The URI is stored with surrounding spaces trimmed.
        param->text = lineEdit->text().trimmed();
        break;
    case AnnotLink_Attachment: {
        const int row = comboBoxAttachment->currentIndex();
        // With no valid row, the name and ID keep the values a new AnnotLinkParam starts with.
        if (row >= 0 && row < attachments.size()) {
            param->attachName = attachments.at(row).first;
            param->attachId = attachments.at(row).second;
        }
        break;
    }
    case AnnotLink_Page:
        // Turns the 1-based page number into a 0-based index and clamps it. With 10 pages, input
        // 15 gives 9 and input 0 gives 0; qMax keeps the upper bound at 0 when pageCount is 0.
        param->pageIndex = qBound(0, TypedPageNumber() - 1, qMax(pageCount - 1, 0));
        break;
    }
    return param;
}

QSharedPointer<AnnotLinkParam> DialogAnnotLink::Ask(QWidget *parent, int pageCount,
                                                    const QList<QPair<QString, int>> &attachments)
{
    // Guarded: the parent, and the dialog with it, may go while the dialog runs.
    const QPointer<DialogAnnotLink> dialog = new DialogAnnotLink(parent);
    dialog->setWindowFlag(Qt::FramelessWindowHint);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetPageCount(pageCount);
    dialog->SetAttachments(attachments);
    dialog->InitLinkAction();
    // The owner window is taken before exec and held through a QPointer, because the parent may be
    // deleted while the dialog runs.
    const QPointer<QWidget> owner = parent ? parent->window() : nullptr;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The keys (Ctrl+S, Ctrl+Z) go back to the document window even where no window
    // manager hands the activation back.
    if (owner)
        owner->activateWindow();
    // If the dialog was destroyed during exec, a new param is returned without accepted being set.
    if (!dialog)
        return QSharedPointer<AnnotLinkParam>::create();
    // The result is read even after a reject, so callers must check accepted.
    QSharedPointer<AnnotLinkParam> param = dialog->GetLinkParam();
    param->accepted = accepted;
    // Deleted here, since close only hides the dialog and it would otherwise stay alive.
    delete dialog.data();
    return param;
}
