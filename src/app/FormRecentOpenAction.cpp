/*
 * Gives one record a bar with two flat 20×20 buttons, centred between stretches. The remove button
 * forwards its click as signalRemoveItem; the star toggles the star through the process-wide store
 * and then emits signalFavoriteChanged. Both buttons start hidden and are shown or hidden
 * together.
 */
#include "app/FormRecentOpenAction.h"

#include "app/AppFileRecord.h"
#include "app/RecentFileDelegate.h"
#include "app/ShellUtilities.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace {
QPushButton *NewButton(QWidget *parent, const char *name, const QString &toolTip)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setFixedSize(20, 20);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    // Hidden until ShowButtons.
    button->hide();
    return button;
}
}

FormRecentOpenAction::FormRecentOpenAction(QWidget *parent)
    : QWidget(parent)
    , btnFavorite(NewButton(this, "btnFavorite", tr("取消收藏/收藏")))
    , btnRemove(NewButton(this, "btnRemove", tr("从最近打开中移除")))
{
    InitShellResources();
    btnRemove->setIcon(QIcon(QStringLiteral(":/res/zorvin/tab_close.svg")));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(btnFavorite);
    layout->addWidget(btnRemove);
    layout->addStretch();
    connect(btnRemove, &QPushButton::clicked, this, &FormRecentOpenAction::signalRemoveItem);
    connect(btnFavorite, &QPushButton::clicked, this, &FormRecentOpenAction::OnFavoriteClicked);
}

// With a null record the star icon stays as it was, since UpdateFavoriteIcon returns early.
void FormRecentOpenAction::SetRecord(const QSharedPointer<AppFileRecordItem> &newRecord)
{
    record = newRecord;
    UpdateFavoriteIcon();
}

void FormRecentOpenAction::UpdateFavoriteIcon()
{
    if (!record)
        return;
    btnFavorite->setIcon(RecentFileDelegate::StarIcon(record->IsStarred()));
}

void FormRecentOpenAction::ShowButtons()
{
    // The remove button's state stands for both, as these two methods always show or hide them
    // together.
    if (!btnRemove->isHidden())
        return;
    btnRemove->show();
    btnFavorite->show();
}

void FormRecentOpenAction::HideButtons()
{
    if (btnRemove->isHidden())
        return;
    btnRemove->hide();
    btnFavorite->hide();
}

void FormRecentOpenAction::OnFavoriteClicked()
{
    // No record or a failed toggle leaves the icon alone and emits nothing; the new icon is read
    // from the record after the toggle.
    if (!record || !AppFileRecord::GetInstance()->ToggleStar(record->FilePath()))
        return;
    UpdateFavoriteIcon();
    emit signalFavoriteChanged(record);
}
