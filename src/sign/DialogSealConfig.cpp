/*
 * Builds in code a frameless settings dialog for the signing back end. It has a sidebar of four
 * modes whose row index equals the page index in a stacked widget, two tip pages, and two gateway
 * pages with address, App ID, Secret and a connection test. The constructor builds the widgets and
 * then binds the on_<object>_<signal> slots by object name, so the names given through Named are
 * part of the wiring. LoadConfig fills the widgets from the stored configuration. The save slot
 * reads them back trimmed and writes the configuration, closing only on success.
 */
#include "sign/DialogSealConfig.h"

#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "sign/OfdSignGateway.h"
#include "sign/SignLog.h"

#include <QDebug>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Used both as the header's minimum height and as the title bar height handed to the frameless
// helper, so the two stay equal.
const int TitleBarHeight = 50;
// The first style also colours the interim "testing" text; the second marks a failed test.
const char *const StatusOkStyle = "color: #2e7d32; font-weight: 500;";
const char *const StatusFailStyle = "color: #d32f2f; font-weight: 500;";

// Rules select widgets by object name, such as #widgetHeader and #btnTestCloud, so renaming a
// widget in the builders below drops its styling.
const char *const StyleSheet = R"(
QDialog { background: #ffffff; border: 1px solid #dcdcdc; }
QWidget#widgetHeader { background: #f8f8f8; border-bottom: 1px solid #e0e0e0; }
QLabel#labelTopTitle { color: #444444; font-size: 14px; }
QWidget#widgetSidebar { background: #f5f5f5; border-right: 1px solid #e0e0e0; }
QListWidget { background: transparent; border: none; outline: none; }
QListWidget::item { padding: 12px 15px; color: #555555; border-right: 3px solid transparent; }
QListWidget::item:hover { background: #eef2f6; }
QListWidget::item:selected { background: #e6f2ff; color: #2196F3; font-weight: bold; border-right: 3px solid #2196F3; }
QWidget#widgetContent { background: #ffffff; }
QLabel#labelTitle { color: #333333; margin-bottom: 5px; }
QLineEdit, QComboBox { border: 1px solid #dcdcdc; border-radius: 4px; padding: 6px; background: #ffffff;
    selection-background-color: #e6f2ff; }
QLineEdit:focus, QComboBox:focus { border-color: #2196F3; }
QPushButton#btnTestInternal, QPushButton#btnTestCloud { border: 1px solid #2196F3; color: #2196F3; background: #ffffff;
    border-radius: 4px; font-weight: 500; }
QPushButton#btnTestInternal:hover, QPushButton#btnTestCloud:hover { background: #e3f2fd; }
QWidget#widgetFooter { background: #fcfcfc; border-top: 1px solid #e0e0e0; }
QPushButton#pushButtonOk { background: #2196F3; color: white; border-radius: 4px; padding: 6px 20px; font-weight: bold; }
QPushButton#pushButtonOk:hover { background: #1976D2; }
QPushButton#pushButtonCancel { background: #ffffff; border: 1px solid #cccccc; border-radius: 4px; padding: 6px 20px;
    color: #666666; }
QPushButton#pushButtonCancel:hover { background: #f5f5f5; }
QPushButton#pushButtonClose { border: none; outline: none; background: transparent; color: #999999; font-size: 16px; }
QPushButton#pushButtonClose:hover { color: #d32f2f; background: #feebe1; border-radius: 4px; }
QPushButton#pushButtonClose:focus { border: none; outline: none; }
)";

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T>
T *Named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

// A non-positive size keeps the default point size and only sets bold; BoldFont(11) gives an
// 11-point bold font.
QFont BoldFont(int points = -1)
{
    QFont font;
    if (points > 0)
        font.setPointSize(points);
    font.setBold(true);
    return font;
}
} // namespace

DialogSealConfig::DialogSealConfig(QWidget *parent)
    : QDialog(parent)
{
    SetupUi();
    // Must follow SetupUi: it binds slots to widgets by their object names, so those widgets must
    // already exist. For example, pushButtonOk's clicked binds to on_pushButtonOk_clicked.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *frameless = new FramelessHelper(this);
    frameless->Attach(this);
    FramelessHelper::SetTitleBarHeight(TitleBarHeight);
    frameless->SetDragMovable(true);
    // The close button has no matching on_ slot, so it is connected here, and it rejects just as
    // Cancel does.
    connect(pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    setStyleSheet(QLatin1String(StyleSheet));
    setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    // Comes last, because it writes into the edits and selects rows that SetupUi created.
    LoadConfig();
}

DialogSealConfig::~DialogSealConfig() = default;

// Mock, and any value outside the listed kinds, falls through to the Mock row.
DialogSealConfig::ModeRow DialogSealConfig::RowOfKind(SignBackendKind kind)
{
    switch (kind) {
    case SignBackendKind::OesDriver:
        return ModeRow_KingGrid;
    case SignBackendKind::InternalGateway:
        return ModeRow_Internal;
    case SignBackendKind::CloudGateway:
        return ModeRow_Cloud;
    case SignBackendKind::Mock:
        break;
    }
    // RowOfKind and KindOfRow are inverses for the four rows, so loading and then saving keeps the
    // kind.
    return ModeRow_Mock;
}

// Mock, and any row value outside the enum, maps to the Mock kind.
SignBackendKind DialogSealConfig::KindOfRow(ModeRow row)
{
    switch (row) {
    case ModeRow_KingGrid:
        return SignBackendKind::OesDriver;
    case ModeRow_Internal:
        return SignBackendKind::InternalGateway;
    case ModeRow_Cloud:
        return SignBackendKind::CloudGateway;
    case ModeRow_Mock:
        break;
    }
    return SignBackendKind::Mock;
}

void DialogSealConfig::SetupUi()
{
    setObjectName(QStringLiteral("DialogSealConfig"));
    resize(680, 480);
    setWindowTitle(tr("签章服务设置"));
    auto *mainLayout = Named(new QVBoxLayout(this), QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(BuildHeader());
    mainLayout->addWidget(BuildBody());
    mainLayout->addWidget(BuildFooter());
}

QWidget *DialogSealConfig::BuildHeader()
{
    auto *widgetHeader = Named(new QWidget(this), QStringLiteral("widgetHeader"));
    widgetHeader->setMinimumHeight(TitleBarHeight);
    auto *headerLayout = Named(new QHBoxLayout(widgetHeader), QStringLiteral("headerLayout"));
    const QMargins margins = headerLayout->contentsMargins();
    headerLayout->setContentsMargins(20, margins.top(), 10, margins.bottom());
    auto *labelTopTitle = Named(new QLabel(tr("签章服务配置"), widgetHeader), QStringLiteral("labelTopTitle"));
    labelTopTitle->setFont(BoldFont());
    headerLayout->addWidget(labelTopTitle);
    // Expanding spacer that pushes the close button to the right edge.
    headerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = Named(new QPushButton(tr("✕"), widgetHeader), QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(32, 32);
    pushButtonClose->setFlat(true);
    // With no focus and no default or auto-default role, pressing Enter in the dialog never
    // activates the close button.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setAutoDefault(false);
    pushButtonClose->setDefault(false);
    headerLayout->addWidget(pushButtonClose);
    return widgetHeader;
}

QWidget *DialogSealConfig::BuildBody()
{
    auto *widgetBody = Named(new QWidget(this), QStringLiteral("widgetBody"));
    auto *bodyLayout = Named(new QHBoxLayout(widgetBody), QStringLiteral("bodyLayout"));
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);

    auto *widgetSidebar = Named(new QWidget(widgetBody), QStringLiteral("widgetSidebar"));
    widgetSidebar->setFixedWidth(200);
    auto *sidebarLayout = Named(new QVBoxLayout(widgetSidebar), QStringLiteral("sidebarLayout"));
    sidebarLayout->setContentsMargins(0, 10, 0, 0);
    listWidget = Named(new QListWidget(widgetSidebar), QStringLiteral("listWidget"));
    // The order must match ModeRow and the pages added below: row 0 Mock, 1 the local driver, 2
    // the internal gateway, 3 the cloud gateway.
    listWidget->addItems({tr("模拟签章 (Mock)"), tr("金格签章 (KingGrid)"), tr("OES 内部网关"), tr("第三方云签系统")});
    sidebarLayout->addWidget(listWidget);
    bodyLayout->addWidget(widgetSidebar);

    auto *widgetContent = Named(new QWidget(widgetBody), QStringLiteral("widgetContent"));
    auto *contentLayout = Named(new QVBoxLayout(widgetContent), QStringLiteral("contentLayout"));
    contentLayout->setSpacing(20);
    contentLayout->setContentsMargins(25, 20, 25, 20);
    labelTitle = Named(new QLabel(tr("详细设置"), widgetContent), QStringLiteral("labelTitle"));
    labelTitle->setFont(BoldFont(11));
    contentLayout->addWidget(labelTitle);
    stackedWidget = Named(new QStackedWidget(widgetContent), QStringLiteral("stackedWidget"));
    // Pages are added in ModeRow order so that a list row is also a stack index; LoadConfig and
    // the row-changed slot rely on this.
    stackedWidget->addWidget(AddTipPage(QStringLiteral("Mock"), QStringLiteral("labelMockTips"),
                                        tr("此模式不需要任何外部网络连接。系统会自动生成模拟印章数据，主要用于测试联调。")));
    stackedWidget->addWidget(AddTipPage(QStringLiteral("KingGrid"), QStringLiteral("labelKGTips"),
                                        tr("使用本地安装的金格 OES 驱动。支持本地 USB-Key 硬件盘签名。")));
    // The prefix "I" or "C" forms the field names, such as editIUrl and lbCSecret. The name
    // Internal or Cloud forms btnTestInternal or btnTestCloud, which is what binds each button to
    // its test slot.
    stackedWidget->addWidget(AddGatewayPage(QStringLiteral("Internal"), QStringLiteral("I"), tr("服务地址:"),
                                            QStringLiteral("http://192.168.1.100:8080"),
                                            tr("企业内部签名网关，通常用于 UKey 托管或加密机高性能签名。"), internal));
    stackedWidget->addWidget(AddGatewayPage(QStringLiteral("Cloud"), QStringLiteral("C"), tr("云端地址:"),
                                            QStringLiteral("https://sign.example.com"),
                                            tr("对接外部云签服务，支持手机扫码审批、异步预签名机制。"), cloud));
    contentLayout->addWidget(stackedWidget);
    bodyLayout->addWidget(widgetContent);
    return widgetBody;
}

QWidget *DialogSealConfig::AddTipPage(const QString &name, const QString &tipName, const QString &tip)
{
    // Created without a parent; adding the page to the stacked widget reparents it. Only the
    // second tip page gets the kgVLayout name, and every other name gets mockVLayout.
    auto *page = Named(new QWidget(), QStringLiteral("page") + name);
    const QString layoutName = name == QLatin1String("KingGrid") ? QStringLiteral("kgVLayout") : QStringLiteral("mockVLayout");
    auto *layout = Named(new QVBoxLayout(page), layoutName);
    auto *label = Named(new QLabel(tip, page), tipName);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return page;
}

QWidget *DialogSealConfig::AddGatewayPage(const QString &name, const QString &prefix, const QString &urlLabel,
                                          const QString &urlPlaceholder, const QString &tip, GatewayPage &page)
{
    auto *widget = Named(new QWidget(), QStringLiteral("page") + name);
    auto *layout = Named(new QVBoxLayout(widget), name.toLower() + QStringLiteral("VLayout"));
    layout->setSpacing(15);
    auto *tips = Named(new QLabel(tip, widget), QStringLiteral("label%1Tips").arg(name));
    tips->setWordWrap(true);
    layout->addWidget(tips);

    auto *grid = Named(new QGridLayout(), QStringLiteral("grid") + name);
    grid->setVerticalSpacing(12);
    // Places a label in column 0 and a line edit in column 1 of the given row, names both from
    // prefix and field, and returns the edit so the caller can keep it in the GatewayPage.
    const auto addRow = [&](int row, const QString &field, const QString &label) {
        grid->addWidget(Named(new QLabel(label, widget), QStringLiteral("lb%1%2").arg(prefix, field)), row, 0);
        auto *edit = Named(new QLineEdit(widget), QStringLiteral("edit%1%2").arg(prefix, field));
        grid->addWidget(edit, row, 1);
        return edit;
    };
    page.editUrl = addRow(0, QStringLiteral("Url"), urlLabel);
    page.editUrl->setPlaceholderText(urlPlaceholder);
    page.editAppId = addRow(1, QStringLiteral("AId"), tr("App ID:"));
    page.editSecret = addRow(2, QStringLiteral("Secret"), tr("Secret:"));
    // Masks the Secret while it is typed; the text itself is still read and saved as entered.
    page.editSecret->setEchoMode(QLineEdit::Password);
    layout->addLayout(grid);

    auto *testRow = Named(new QHBoxLayout(), QStringLiteral("hTest") + name);
    // The object name btnTest plus the page name is the only link between this button and its test
    // slot, because no explicit connect is made.
    auto *button = Named(new QPushButton(tr("测试连接"), widget), QStringLiteral("btnTest") + name);
    button->setMinimumSize(120, 30);
    testRow->addWidget(button);
    page.labelStatus = Named(new QLabel(widget), QStringLiteral("labelStatus") + name);
    testRow->addWidget(page.labelStatus);
    testRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(testRow);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return widget;
}

QWidget *DialogSealConfig::BuildFooter()
{
    auto *widgetFooter = Named(new QWidget(this), QStringLiteral("widgetFooter"));
    widgetFooter->setMinimumHeight(60);
    auto *footerLayout = Named(new QHBoxLayout(widgetFooter), QStringLiteral("footerLayout"));
    const QMargins margins = footerLayout->contentsMargins();
    footerLayout->setContentsMargins(20, margins.top(), 20, margins.bottom());
    footerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Named pushButtonCancel and pushButtonOk so that name-based binding attaches them to the
    // cancel and save slots. No pointer to either button is kept.
    auto *pushButtonCancel = Named(new QPushButton(tr("取消"), widgetFooter), QStringLiteral("pushButtonCancel"));
    pushButtonCancel->setMinimumHeight(30);
    footerLayout->addWidget(pushButtonCancel);
    auto *pushButtonOk = Named(new QPushButton(tr("保存设置"), widgetFooter), QStringLiteral("pushButtonOk"));
    pushButtonOk->setMinimumHeight(30);
    footerLayout->addWidget(pushButtonOk);
    return widgetFooter;
}

void DialogSealConfig::LoadConfig()
{
    config = ReadSealConfig();
    // The stored kind chooses the list row and the page. Setting the row from none also fires the
    // row-changed slot, which sets the page again and sets the heading.
    const int row = RowOfKind(config.SignType);
    listWidget->setCurrentRow(row);
    stackedWidget->setCurrentIndex(row);
    internal.editUrl->setText(config.InternalUrl);
    internal.editAppId->setText(config.InternalAppId);
    internal.editSecret->setText(config.InternalSecret);
    cloud.editUrl->setText(config.CloudUrl);
    cloud.editAppId->setText(config.CloudAppId);
    cloud.editSecret->setText(config.CloudSecret);
}

// Keeps the page and the heading in step with the list. For a row with no item, such as -1 after
// the selection is cleared, the heading is left unchanged.
void DialogSealConfig::on_listWidget_currentRowChanged(int currentRow)
{
    stackedWidget->setCurrentIndex(currentRow);
    if (QListWidgetItem *item = listWidget->item(currentRow))
        labelTitle->setText(item->text() + tr(" 详细配置"));
}

void DialogSealConfig::on_btnTestInternal_clicked()
{
    TestGateway(internal);
}

void DialogSealConfig::on_btnTestCloud_clicked()
{
    TestGateway(cloud);
}

// Tests with the page's current text rather than the saved configuration. Only the address is
// trimmed here. The call's returned message and its colour replace the interim status.
void DialogSealConfig::TestGateway(const GatewayPage &page)
{
    page.labelStatus->setText(tr("正在测试..."));
    page.labelStatus->setStyleSheet(QLatin1String(StatusOkStyle));
    OfdSignGateway gateway;
    gateway.BaseUrl = page.editUrl->text().trimmed();
    // Sent as typed: only a save trims them.
    gateway.AppId = page.editAppId->text();
    gateway.Secret = page.editSecret->text();
    QString message;
    const bool ok = gateway.TestConnection(message);
    page.labelStatus->setText(message);
    page.labelStatus->setStyleSheet(QLatin1String(ok ? StatusOkStyle : StatusFailStyle));
}

void DialogSealConfig::on_pushButtonOk_clicked()
{
    const int row = listWidget->currentRow();
    // A row outside 0..3, such as -1 with nothing selected, keeps the kind that was loaded.
    if (row >= ModeRow_Mock && row <= ModeRow_Cloud)
        config.SignType = KindOfRow(static_cast<ModeRow>(row));
    // Both gateway pages are saved whichever mode is chosen, so switching modes does not lose the
    // other gateway's fields.
    config.InternalUrl = internal.editUrl->text().trimmed();
    config.InternalAppId = internal.editAppId->text().trimmed();
    config.InternalSecret = internal.editSecret->text().trimmed();
    config.CloudUrl = cloud.editUrl->text().trimmed();
    config.CloudAppId = cloud.editAppId->text().trimmed();
    config.CloudSecret = cloud.editSecret->text().trimmed();
    QString error;
    // Only a successful write closes the dialog. On failure the error is logged, the user is
    // warned, and the dialog stays open with the edits intact.
    if (WriteSealConfig(config, &error)) {
        accept();
        return;
    }
    qCWarning(lcSign).noquote() << "[DialogSealConfig::Save] not written:" << error;
    OfdNotifier::Instance()->Warning(this, tr("错误"), tr("保存配置文件失败！"));
}

void DialogSealConfig::on_pushButtonCancel_clicked()
{
    reject();
}
