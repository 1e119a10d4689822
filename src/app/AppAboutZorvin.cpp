/*
 * Builds a fixed about box: an orange 35-pixel title strip with a small close button, a large
 * centred product label, and a wide close button at the bottom, both buttons only closing the
 * dialog.
 */
#include "app/AppAboutZorvin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int TitleHeight = 35;
}

AppAboutZorvin::AppAboutZorvin(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    // A frameless tool window that bypasses the window manager gets no system title bar, so the
    // built title strip stands in for one.
    setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
}

void AppAboutZorvin::BuildForm()
{
    setObjectName(QStringLiteral("AppAboutZorvin"));
    resize(795, 362);
    setWindowTitle(QStringLiteral("关于"));

    auto *titleArea = new QWidget(this);
    titleArea->setObjectName(QStringLiteral("widget"));
    titleArea->setFixedHeight(TitleHeight);
    auto *titleAreaLayout = new QHBoxLayout(titleArea);
    titleAreaLayout->setContentsMargins(0, 0, 0, 0);
    auto *topWidget = new QWidget(titleArea);
    topWidget->setObjectName(QStringLiteral("topWidget"));
    // Without WA_StyledBackground a plain QWidget does not paint its style sheet background, and
    // the orange strip would not show.
    topWidget->setAttribute(Qt::WA_StyledBackground);
    topWidget->setStyleSheet(QStringLiteral("QWidget {\n    background-color:rgb(239,111,12);\n}\n"));
    titleAreaLayout->addWidget(topWidget);
    auto *topLayout = new QHBoxLayout(topWidget);
    topLayout->setContentsMargins(0, 0, 6, 0);
    auto *title = new QLabel(QStringLiteral(" 关于"), topWidget);
    title->setObjectName(QStringLiteral("label_4"));
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *titleClose = new QPushButton(topWidget);
    titleClose->setObjectName(QStringLiteral("pushButtonTitleClose"));
    titleClose->setFixedSize(24, 24);
    topLayout->addWidget(title);
    topLayout->addStretch();
    topLayout->addWidget(titleClose);

    auto *product = new QLabel(QStringLiteral("PelmoraOFD阅读器"), this);
    product->setObjectName(QStringLiteral("label_2"));
    product->setAlignment(Qt::AlignCenter);
    product->setFont(QFont(QStringLiteral("微软雅黑"), 28));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setStyleSheet(QStringLiteral("padding: 10px 50px "));

    // The two stretches centre the product label vertically between the title strip and the
    // button; the 20-pixel bottom margin keeps the button off the edge.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->addWidget(titleArea);
    layout->addStretch();
    layout->addWidget(product);
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // This matches only slots named on_<objectName>_<signal>; closing comes from the explicit
    // connects below.
    QMetaObject::connectSlotsByName(this);

    connect(titleClose, &QPushButton::clicked, this, &QDialog::close);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}
