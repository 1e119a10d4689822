/*
 * Shows one record as a card: name, folder, the file's last-modified date and size, plus a star
 * button that is visible only while the pointer is over the card. SetRecord stores the record, and
 * UpdateView fills the labels from the file on disk, with "--" when it is missing. A release
 * anywhere but on the star emits signalItemClicked; clicking the star toggles it through the
 * process-wide store and emits signalFavoriteChanged.
 */
#include "app/FormRecentOpenItem.h"

#include "app/AppFileRecord.h"
#include "app/RecentFileDelegate.h"
#include "app/ShellUtilities.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int DetailWidth = 180;
const int SizeWidth = 80;

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text, int pointSize)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}
}

FormRecentOpenItem::FormRecentOpenItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    InitShellResources();
    SetupUi();
    // Shown by enterEvent and hidden again by leaveEvent.
    ui->pushButtonFavorite->hide();
    ui->pushButtonFavorite->setIconSize(QSize(16, 16));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    connect(ui->pushButtonFavorite, &QPushButton::clicked, this, &FormRecentOpenItem::OnFavoriteClicked);
}

FormRecentOpenItem::~FormRecentOpenItem()
{
    delete ui;
}

void FormRecentOpenItem::SetupUi()
{
    setObjectName(QStringLiteral("FormRecentOpenItem"));
    resize(652, 68);
    ui->horizontalLayout = new QHBoxLayout(this);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setSpacing(8);
    const QMargins margins = ui->horizontalLayout->contentsMargins();
    // Only the left margin is set to 20; the layout's other margins stay as they are.
    ui->horizontalLayout->setContentsMargins(20, margins.top(), margins.right(), margins.bottom());
    ui->labelFileLogo = new QLabel(this);
    ui->labelFileLogo->setObjectName(QStringLiteral("labelFileLogo"));
    ui->labelFileLogo->setFixedSize(32, 48);
    ui->horizontalLayout->addWidget(ui->labelFileLogo);
    ui->verticalLayout = new QVBoxLayout;
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(4);
    ui->nameLayout = new QHBoxLayout;
    ui->nameLayout->setObjectName(QStringLiteral("nameLayout"));
    ui->nameLayout->setSpacing(8);
    // The texts given here are placeholders until UpdateView replaces them.
    ui->labelFileName = NewLabel(this, "labelFileName", QStringLiteral("Test.ofd"), 10);
    ui->pushButtonFavorite = new QPushButton(this);
    ui->pushButtonFavorite->setObjectName(QStringLiteral("pushButtonFavorite"));
    ui->pushButtonFavorite->setFixedSize(20, 20);
    ui->nameLayout->addWidget(ui->labelFileName);
    ui->nameLayout->addWidget(ui->pushButtonFavorite);
    ui->nameLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->verticalLayout->addLayout(ui->nameLayout);
    ui->horizontalLayout->addLayout(ui->verticalLayout);
    ui->labelLocation = NewLabel(this, "labelLocation", QStringLiteral("C:/Users/..."), 9);
    ui->labelLocation->setFixedWidth(DetailWidth);
    ui->labelOpenTime = NewLabel(this, "labelOpenTime", QStringLiteral("2026-01-17"), 9);
    ui->labelOpenTime->setFixedWidth(DetailWidth);
    ui->labelFileSize = NewLabel(this, "labelFileSize", QStringLiteral("12.9 KB"), 9);
    ui->labelFileSize->setFixedWidth(SizeWidth);
    ui->horizontalLayout->addWidget(ui->labelLocation);
    ui->horizontalLayout->addWidget(ui->labelOpenTime);
    ui->horizontalLayout->addWidget(ui->labelFileSize);
}

void FormRecentOpenItem::SetRecord(const QSharedPointer<AppFileRecordItem> &newRecord)
{
    record = newRecord;
    UpdateView();
}

// A null record leaves the card as it is.
void FormRecentOpenItem::UpdateView()
{
    if (!record)
        return;
    const QFileInfo info(record->FilePath());
    ui->labelFileName->setText(record->FileName());
    ui->labelLocation->setText(info.absolutePath());
    if (info.exists()) {
        // The "open time" label shows the file's last-modified date as read from disk.
        ui->labelOpenTime->setText(info.lastModified().toString(QStringLiteral("yyyy-MM-dd")));
        ui->labelFileSize->setText(CardSizeText(info.size()));
    } else {
        ui->labelOpenTime->setText(QStringLiteral("--"));
        ui->labelFileSize->setText(QStringLiteral("--"));
    }
    SetFavoriteIcon(record->IsStarred());
}

void FormRecentOpenItem::SetFavoriteIcon(bool starred)
{
    ui->pushButtonFavorite->setIcon(RecentFileDelegate::StarIcon(starred));
    ui->pushButtonFavorite->update();
}

// Rounds to one decimal: 1023 gives "1023 B", 1536 gives "1.5 KB", 1048576 gives "1.0 MB".
QString FormRecentOpenItem::CardSizeText(qint64 bytes)
{
    const qint64 kib = 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= kib * kib)
        return QString::number(double(bytes) / (kib * kib), 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / kib, 'f', 1) + QStringLiteral(" KB");
}

void FormRecentOpenItem::OnFavoriteClicked()
{
    // No record or a failed toggle leaves the icon alone and emits nothing.
    if (!record || !AppFileRecord::GetInstance()->ToggleStar(record->FilePath()))
        return;
    SetFavoriteIcon(record->IsStarred());
    emit signalFavoriteChanged(this);
}

void FormRecentOpenItem::mouseReleaseEvent(QMouseEvent *event)
{
    // The release position is mapped into the star button's coordinates, so a release on the star
    // does not also count as a click on the card.
    const QPoint onStar = ui->pushButtonFavorite->mapFrom(this, event->pos());
    if (!ui->pushButtonFavorite->rect().contains(onStar))
        emit signalItemClicked(this);
    QWidget::mouseReleaseEvent(event);
}

void FormRecentOpenItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    ui->pushButtonFavorite->show();
}

void FormRecentOpenItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    ui->pushButtonFavorite->hide();
}
