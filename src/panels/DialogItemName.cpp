/*
 * Builds a frameless dialog that asks for a custom-tag node name and a page number. HidePageRow
 * can hide the page row. The confirm button runs the checks in on_pushButton_clicked, stores both
 * texts only when all of them pass, and then accepts. The close button rejects, so GetName and
 * GetPage keep whatever they held before. Each failed check shows a warning through OfdNotifier
 * and leaves the dialog open.
 */
#include "panels/DialogItemName.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "panels/CustomTagXmlEditor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

DialogItemName::DialogItemName(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogItemName"));
    resize(398, 256);
    setWindowTitle(QStringLiteral("ofd"));
    // With no system frame, the dialog draws its own title row and close button below, and
    // FramelessHelper makes it movable.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto *dialogBg = new QFrame(this);
    dialogBg->setObjectName(QStringLiteral("dialogBg"));
    outerLayout->addWidget(dialogBg);
    auto *innerLayout = new QVBoxLayout(dialogBg);
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);

    auto *widgetTitle = new QWidget(dialogBg);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    widgetTitle->setFixedHeight(36);
    auto *titleRow = new QHBoxLayout(widgetTitle);
    titleRow->setSpacing(4);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(new QLabel(tr("增加新节点"), widgetTitle));
    titleRow->addStretch();
    auto *pushButtonClose = new QToolButton(widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(28, 28);
    pushButtonClose->setText(QStringLiteral("×"));
    pushButtonClose->setToolTip(tr("关闭"));
    pushButtonClose->setFont(QFont(QStringLiteral("Arial"), 20));
    pushButtonClose->setCursor(Qt::PointingHandCursor);
    pushButtonClose->setAutoRaise(true);
    titleRow->addWidget(pushButtonClose);
    innerLayout->addWidget(widgetTitle);

    auto *content = new QVBoxLayout();
    content->setContentsMargins(10, 10, 10, 10);
    auto *nameRow = new QHBoxLayout();
    nameRow->setSpacing(6);
    nameRow->setContentsMargins(20, 20, 20, 20);
    auto *nameLabel = new QLabel(tr("请输入节点名"), dialogBg);
    nameLabel->setMinimumWidth(120);
    lineEdit = new QLineEdit(dialogBg);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(lineEdit);
    content->addLayout(nameRow);

    widgetPage = new QWidget(dialogBg);
    widgetPage->setObjectName(QStringLiteral("widgetPage"));
    auto *pageRow = new QHBoxLayout(widgetPage);
    pageRow->setContentsMargins(20, 20, 20, 20);
    auto *pageLabel = new QLabel(tr("关联页码"), widgetPage);
    pageLabel->setMinimumWidth(120);
    lineEditPage = new QLineEdit(widgetPage);
    lineEditPage->setObjectName(QStringLiteral("lineEditPage"));
    // Only a whole number of one to nine digits with no leading zero, 1 to 999999999, is accepted,
    // so the page text always fits in an int.
    lineEditPage->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[1-9][0-9]{0,8}$")), lineEditPage));
    pageRow->addWidget(pageLabel);
    pageRow->addWidget(lineEditPage);
    content->addWidget(widgetPage);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 6, -1, 6);
    buttonRow->addStretch(4);
    auto *pushButton = new QPushButton(tr("确定"), dialogBg);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setMinimumWidth(120);
    pushButton->setMaximumHeight(40);
    buttonRow->addWidget(pushButton);
    buttonRow->addSpacing(40);
    content->addLayout(buttonRow);
    innerLayout->addLayout(content);

    DialogTheme::Apply(this);
    FramelessHelper::AttachMoveOnly(this, 45);
    connect(pushButtonClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(pushButton, &QPushButton::clicked, this, &DialogItemName::on_pushButton_clicked);
}

void DialogItemName::HidePageRow()
{
    widgetPage->hide();
}

void DialogItemName::on_pushButton_clicked()
{
    const QString name = lineEdit->text();
    const QString title = tr("提示");
    if (name.isEmpty()) {
        OfdNotifier::Instance()->Warning(this, title, tr("请输入节点名！"));
        return;
    }
    // Tested before IsValidNodeName, which also refuses a leading digit, so this case gets its own
    // message.
    if (name.at(0).isDigit()) {
        OfdNotifier::Instance()->Warning(this, title, tr("节点名称不能以数字开头"));
        return;
    }
    // The name becomes an element name: anything an XML name may not hold is refused too.
    if (!CustomTagXmlEditor::IsValidNodeName(name)) {
        OfdNotifier::Instance()->Warning(this, title, tr("节点名称只能包含文字、数字、下划线、连字符和点"));
        return;
    }
    const QString page = lineEditPage->text();
    // A hidden page row needs no page; its text is still stored and may be empty.
    if (!widgetPage->isHidden() && page.isEmpty()) {
        OfdNotifier::Instance()->Warning(this, title, tr("请输入关联页码!"));
        return;
    }
    // Both values are set together, just before accept, so a rejected dialog or a failed check
    // leaves them unchanged.
    nodeName = name;
    pageText = page;
    accept();
}
