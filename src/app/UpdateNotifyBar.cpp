/*
 * Shows a fixed-height strip that steps through an update: an offer with a Download button, a
 * progress face while downloading, a Restart button once the package is ready, and an error with
 * Retry. One action button serves every face, and the action name stored as a property on it
 * decides which signal a click emits. The close button emits a dismiss signal and hides the strip;
 * each Show call makes the strip visible again.
 */
#include "app/UpdateNotifyBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

namespace {
const int BarHeight = 42;
const int ButtonHeight = 26;

const char BarStyle[] = "UpdateNotifyBar { background: #1E88E5; border-bottom: 1px solid #1565C0; }"
                        "QLabel { color: white; font-size: 13px; }";
const char NormalActionStyle[] =
    "QPushButton { background: white; color: #1E88E5; border: none; border-radius: 3px; padding: 0 16px;"
    " font-size: 12px; font-weight: bold; }"
    "QPushButton:hover { background: #E3F2FD; } QPushButton:pressed { background: #BBDEFB; }";
const char InstallActionStyle[] =
    "QPushButton { background: #43A047; color: white; border: none; border-radius: 3px; padding: 0 16px;"
    " font-size: 12px; font-weight: bold; }"
    "QPushButton:hover { background: #4CAF50; } QPushButton:pressed { background: #BBDEFB; }";
const char CloseStyle[] =
    "QPushButton { background: transparent; color: rgba(255,255,255,0.88); border: 1px solid rgba(255,255,255,0.4);"
    " border-radius: 3px; padding: 0 12px; font-size: 12px; }"
    "QPushButton:hover { background: rgba(255,255,255,0.1); color: white; }";
const char ProgressStyle[] =
    "QProgressBar { border: 1px solid #90CAF9; border-radius: 3px; background: rgba(255,255,255,0.2);"
    " color: white; font-size: 11px; text-align: center; }"
    "QProgressBar::chunk { background: #BBDEFB; border-radius: 2px; }";
}

UpdateNotifyBar::UpdateNotifyBar(QWidget *parent)
    : QWidget(parent)
    , layout(new QHBoxLayout(this))
    , iconLabel(new QLabel(QStringLiteral("^"), this))
    , messageLabel(new QLabel(this))
    , actionButton(new QPushButton(this))
    , closeButton(new QPushButton(QStringLiteral("Later"), this))
    , progressBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("UpdateNotifyBar"));
    // Without this attribute, a plain QWidget subclass does not paint its style-sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(BarHeight);
    setStyleSheet(QString::fromLatin1(BarStyle));
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);
    iconLabel->setStyleSheet(QStringLiteral("font-size: 16px; color: white;"));
    iconLabel->setFixedWidth(20);
    actionButton->setFixedHeight(ButtonHeight);
    actionButton->setStyleSheet(QString::fromLatin1(NormalActionStyle));
    closeButton->setFixedHeight(ButtonHeight);
    closeButton->setStyleSheet(QString::fromLatin1(CloseStyle));
    progressBar->setFixedSize(220, 18);
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(true);
    progressBar->setStyleSheet(QString::fromLatin1(ProgressStyle));
    // Hidden until ShowDownloadProgress; ShowFace switches it for each face.
    progressBar->hide();
    layout->addWidget(iconLabel);
    layout->addWidget(messageLabel, 1);
    layout->addWidget(progressBar);
    layout->addWidget(actionButton);
    layout->addWidget(closeButton);
    connect(actionButton, &QPushButton::clicked, this, &UpdateNotifyBar::OnActionClicked);
    connect(closeButton, &QPushButton::clicked, this, &UpdateNotifyBar::OnCloseClicked);
    // The bar starts hidden; each Show method makes it visible through ShowFace.
    hide();
}

QString UpdateNotifyBar::FormatSize(qint64 bytes)
{
    // Zero and negative sizes both read as 0 B.
    if (bytes <= 0)
        return QStringLiteral("0 B");
    static const char *const units[] = {"B", "KB", "MB", "GB"};
    double value = static_cast<double>(bytes);
    int divisions = 0;
    // Stops at GB, so 5 TB gives "5120.0 GB"; 1536 bytes gives "1.5 KB", and below 1024 the bytes
    // show with no decimals, as "1023 B".
    while (value >= 1024.0 && divisions < 3) {
        value /= 1024.0;
        ++divisions;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', divisions == 0 ? 0 : 1).arg(QLatin1String(units[divisions]));
}

void UpdateNotifyBar::SetAction(const QString &text, const QString &action, bool installStyle)
{
    actionButton->setText(text);
    // Read back by OnActionClicked, which emits the install signal for "install" and the download
    // signal for anything else.
    actionButton->setProperty("action", action);
    // The style sheet is set again on every call, so the green install look does not linger when a
    // later face uses the normal look.
    actionButton->setStyleSheet(QString::fromLatin1(installStyle ? InstallActionStyle : NormalActionStyle));
    actionButton->show();
}

void UpdateNotifyBar::ShowFace(bool progress)
{
    progressBar->setVisible(progress);
    show();
}

void UpdateNotifyBar::ShowUpdateAvailable(const UpdateOffer &offer)
{
    // An unknown size, zero or below, is left out of the message.
    const QString size = offer.fileSize > 0 ? QStringLiteral(", size %1").arg(FormatSize(offer.fileSize)) : QString();
    messageLabel->setText(QStringLiteral("Update %1 available%2").arg(offer.version, size));
    SetAction(QStringLiteral("Download"), QStringLiteral("download"), false);
    closeButton->setText(QStringLiteral("Later"));
    // A forced update hides Later, leaving Download as the only choice.
    closeButton->setVisible(!offer.forceUpdate);
    ShowFace(false);
}

void UpdateNotifyBar::ShowDownloadProgress(int percent, qint64 received, qint64 total)
{
    // Without a known total, only the received amount is shown, for example "1.5 MB".
    const QString size = total > 0 ? QStringLiteral("%1 / %2").arg(FormatSize(received), FormatSize(total))
                                   : FormatSize(received);
    messageLabel->setText(QStringLiteral("Downloading update, %1").arg(size));
    // Both buttons are hidden, so a running download can be neither restarted nor dismissed from
    // the bar.
    actionButton->hide();
    closeButton->hide();
    // QProgressBar ignores a value outside 0 to 100 and keeps the old one.
    progressBar->setValue(percent);
    ShowFace(true);
}

void UpdateNotifyBar::ShowReadyToInstall()
{
    messageLabel->setText(QStringLiteral("Update package verified and ready to install"));
    SetAction(QStringLiteral("Restart"), QStringLiteral("install"), true);
    closeButton->setText(QStringLiteral("Later"));
    closeButton->show();
    ShowFace(false);
}

void UpdateNotifyBar::ShowError(const QString &message)
{
    messageLabel->setText(message);
    // Retry carries the download action, so it emits the same signal as Download.
    SetAction(QStringLiteral("Retry"), QStringLiteral("download"), false);
    // Close rather than Later; both emit the dismiss signal and hide the bar.
    closeButton->setText(QStringLiteral("Close"));
    closeButton->show();
    ShowFace(false);
}

void UpdateNotifyBar::HideBar()
{
    hide();
}

void UpdateNotifyBar::OnActionClicked()
{
    if (actionButton->property("action").toString() == QLatin1String("install"))
        emit sigInstallClicked();
    else
        emit sigDownloadClicked();
}

void UpdateNotifyBar::OnCloseClicked()
{
    emit sigDismissClicked();
    HideBar();
}
