#include "app/FormFirstPage.h"

#include "app/AppLog.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormFirstPage::FormFirstPage(QWidget *parent)
    : QWidget(parent)
    , openButton(new QPushButton(tr("打开文件"), this))
{
    setObjectName(QStringLiteral("FormFirstPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto *title = new QLabel(tr("PelmoraOFD 阅读器"), this);
    title->setObjectName(QStringLiteral("labelHomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto *hint = new QLabel(tr("打开 OFD 文件，或把文件拖到窗口中"), this);
    hint->setObjectName(QStringLiteral("labelHomeHint"));
    hint->setAlignment(Qt::AlignCenter);
    openButton->setObjectName(QStringLiteral("btnOpenFile"));
    openButton->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(2);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addWidget(openButton, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    connect(openButton, &QPushButton::clicked, this, &FormFirstPage::SignalOpenFiles);
}

// Later: the recent and starred files, navigation entries and file browsers, with the home page.
bool FormFirstPage::RefreshRecent()
{
    qCDebug(lcApp) << "[FormFirstPage::RefreshRecent] not available yet";
    return false;
}
