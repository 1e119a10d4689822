/*
 * Runs the title row's document tabs. The tabs live in a strip widget that can be wider than
 * btnWidget, and btnWidget's width acts as the viewport; the bar scrolls by moving the strip to a
 * negative x. Relayout shares the bar's width among the tabs, sets the viewport width and
 * re-clamps the scroll. ScrollTo clamps an x and shows or hides the two page buttons. Every tab,
 * plus the home button once it is set, sits in one exclusive button group, so checking a button
 * unchecks the one checked before. Adding and closing a tab defer their layout work with
 * single-shot timers, and a closed tab is deleted only when its width animation finishes at zero.
 */
#include "app/PageTabBar.h"

#include "app/AnimationWidget.h"
#include "app/IconHelper.h"
#include "app/MyTabButton.h"
#include "core/DeferredIconEngine.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

namespace {
const int BarHeight = 36;
const int AddButtonSize = 28;
const int StripMinWidth = 2000;
const int PageButtonWidth = 20;
const int PageButtonHeight = 30;
const int AddTabDelayMs = 10;
const int ResizeDelayMs = 5;
const int PageButtonIconSize = 16;
}

PageTabBar::PageTabBar(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    setProperty("framelessDisableTopResize", true);
    previousButton = CreatePageButton();
    nextButton = CreatePageButton();
    connect(previousButton, &QPushButton::clicked, this, &PageTabBar::onBtnPreviousClicked);
    connect(nextButton, &QPushButton::clicked, this, &PageTabBar::onBtnLatterClicked);
    // Exclusive: checking one member unchecks the previous one. The home button joins the same
    // group through SetHomeButton.
    buttonGroup = new QButtonGroup(this);
    buttonGroup->setExclusive(true);
    connect(addBtn, &QPushButton::clicked, this, &PageTabBar::signalAddbtnClicked);
    addBtn->setProperty("framelessDisableTitleDrag", true);
    addBtn->setText(QString());
}

void PageTabBar::BuildForm()
{
    setObjectName(QStringLiteral("PageTabBar"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedHeight(BarHeight);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    btnWidget = new AnimationWidget(this);
    btnWidget->setObjectName(QStringLiteral("btnWidget"));
    btnWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    btnWidget->setFixedHeight(BarHeight);
    btnWidget->SetWidgetWidth(0);
    strip = new AnimationWidget(btnWidget);
    strip->setObjectName(QStringLiteral("widget"));
    // The strip is a child of btnWidget and is placed by hand rather than by a layout, so its x
    // can be moved to scroll. btnWidget clips it to the viewport width.
    strip->setGeometry(0, 0, StripMinWidth, BarHeight);
    strip->setMinimumWidth(StripMinWidth);
    strip->setFixedHeight(BarHeight);
    layoutBtn = new QHBoxLayout(strip);
    layoutBtn->setObjectName(QStringLiteral("layout_btn"));
    layoutBtn->setSpacing(TabSpacing);
    layoutBtn->setContentsMargins(0, 0, 0, 0);
    // The trailing stretch keeps the tabs packed at the left. AddTab inserts each new tab just
    // before it.
    layoutBtn->addStretch(1);

    addBtn = new QPushButton(this);
    addBtn->setObjectName(QStringLiteral("addBtn"));
    addBtn->setFixedSize(AddButtonSize, AddButtonSize);
    addBtn->setCursor(Qt::PointingHandCursor);
    addBtn->setIconSize(QSize(16, 16));
    addBtn->setIcon(DeferredIconEngine::Icon(QStringLiteral(":/res/zorvin/add_tab.svg"), addBtn->iconSize()));
    addBtn->setFlat(true);
    addBtn->setToolTip(tr("新建标签页"));

    horizontalLayout->addWidget(btnWidget);
    horizontalLayout->addSpacerItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayout->addWidget(addBtn);
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

QPushButton *PageTabBar::CreatePageButton()
{
    auto *button = new QPushButton(this);
    button->setProperty("pagebtn", true);
    button->setProperty("framelessDisableTitleDrag", true);
    button->resize(PageButtonWidth, PageButtonHeight);
    // The page buttons belong to no layout. They start hidden and are placed over the bar after
    // each resize.
    button->hide();
    return button;
}

int PageTabBar::TabsTotalWidth() const
{
    const int n = tabs.size();
    // Gives the width of n tabs with spacing only between them. For example, 3 tabs at 200 give
    // 600 + 6 − 2 = 604. With no tabs the result is −2.
    return n * tabWidth + TabSpacing * n - TabSpacing;
}

int PageTabBar::StripX() const
{
    return strip->x();
}

MyTabButton *PageTabBar::AddTab(int fileId, int width)
{
    auto *tab = new MyTabButton(this);
    tabs.append(tab);
    tab->SetClosable(true);
    tab->setProperty("tabbtn", true);
    tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    tab->setCheckable(true);
    // The tab starts at zero width and grows through its width animation once FinishAddTab runs.
    tab->setFixedSize(0, BarHeight);
    // count() − 1 is the stretch's index, so the new tab goes after the existing tabs and before
    // the stretch.
    layoutBtn->insertWidget(layoutBtn->count() - 1, tab);
    tab->setProperty(MyTabButton::FileIdProperty, fileId);
    buttonGroup->addButton(tab, -1);
    // The QPointer lets the delayed step skip a tab that was deleted during the 10 ms wait.
    QPointer<MyTabButton> guard(tab);
    QTimer::singleShot(AddTabDelayMs, this, [this, guard, width] {
        if (guard)
            FinishAddTab(guard, width);
    });
    UpdateAddButton();
    return tab;
}

void PageTabBar::FinishAddTab(MyTabButton *tab, int width)
{
    tab->setFixedHeight(BarHeight);
    tab->AnimateWidth(width);
    Relayout(true);
    // Once the widths are shared out, this scrolls the right end into view, where the new tab
    // sits. For example, with visibleWidth 500 and a total of 604 the target is −104. When
    // everything fits, ScrollTo raises the target to 0.
    ScrollTo(visibleWidth - TabsTotalWidth());
}

QAbstractButton *PageTabBar::FindButton(int fileId) const
{
    // Searches the group rather than tabs, so the home button is found as well. A button without
    // the property reads as 0 through toInt.
    const QList<QAbstractButton *> buttons = buttonGroup->buttons();
    for (QAbstractButton *button : buttons) {
        if (button->property(MyTabButton::FileIdProperty).toInt() == fileId)
            return button;
    }
    return nullptr;
}

void PageTabBar::SetHomeButton(QAbstractButton *button)
{
    homeButton = button;
    if (button)
        buttonGroup->addButton(button, -1);
}

void PageTabBar::CloseTab(QAbstractButton *button)
{
    auto *tab = qobject_cast<MyTabButton *>(button);
    // Any button not in tabs, such as the home button, is ignored.
    const int position = tab ? tabs.indexOf(tab) : -1;
    if (position < 0)
        return;
    const int fileId = tab->property(MyTabButton::FileIdProperty).toInt();
    const bool wasChecked = tab->isChecked();
    tabs.removeAt(position);
    // Taking the tab out now keeps it out of FindButton and out of the width sharing while its
    // closing animation still runs.
    buttonGroup->removeButton(tab);
    int activate = -1;
    if (wasChecked) {
        if (tabs.isEmpty()) {
            if (homeButton)
                homeButton->setChecked(true);
        } else {
            // The check passes to the tab on the left, or to the new first tab when the first one
            // closed. Closing index 0 of [A,B,C] leaves [B,C] and checks B; closing index 2 leaves
            // [A,B] and checks B.
            MyTabButton *neighbour = tabs.at(qMax(position - 1, 0));
            neighbour->setChecked(true);
            // activate stays −1 when the closed tab was unchecked or when the home button took the
            // check.
            activate = neighbour->property(MyTabButton::FileIdProperty).toInt();
        }
    }
    DropClosedTab(tab);
    // Emitted before the layout pass. Receivers get the closed file id and the id to show next, or
    // −1.
    emit signalTabCloseRequested(fileId, activate);
    // The layout pass waits for the event loop, so it runs after the signal's receivers have
    // handled the close.
    QTimer::singleShot(0, this, [this] {
        Relayout(true);
        UpdateAddButton();
        EnsureCheckedVisible();
    });
}

void PageTabBar::DropClosedTab(MyTabButton *tab)
{
    QPropertyAnimation *animation = tab->GetWidthAnimation();
    // Earlier finished connections are dropped, so the end of this animation only removes the tab
    // from the layout and deletes it.
    disconnect(animation, &QPropertyAnimation::finished, nullptr, nullptr);
    QPointer<MyTabButton> guard(tab);
    connect(animation, &QPropertyAnimation::finished, this, [this, guard] {
        if (!guard)
            return;
        layoutBtn->removeWidget(guard);
        // Deletion is deferred because this slot runs inside the emission of the finished signal.
        guard->deleteLater();
    });
    tab->AnimateWidth(0);
}

void PageTabBar::Relayout(bool animate)
{
    const int n = tabs.size();
    if (n == 0) {
        visibleWidth = 0;
        btnWidget->AnimateWidth(0, false);
        return;
    }
    // Each tab's share of the bar, less the add button's room, is clamped to the range 90 to 250.
    // For example, a width of 1000 with 4 tabs gives available 972 and (972 − 8 − 2) / 4 = 240.
    // With 12 tabs, (972 − 26) / 12 = 78 rises to 90, and the tabs overflow and scroll.
    const int available = width() - AddButtonSize;
    const int w = qBound(MinTabWidth, (available - TabSpacing * n - TabSpacing) / n, MaxTabWidth);
    for (MyTabButton *tab : qAsConst(tabs))
        tab->AnimateWidth(w);
    tabWidth = w;
    // At the maximum tab width the viewport shrinks to the tabs' own width, so the add button
    // follows the last tab. Otherwise the viewport fills the available room less 4 pixels.
    int viewport = available - 4;
    if (w == MaxTabWidth)
        viewport = qMin(viewport, MaxTabWidth * n + TabSpacing * n - TabSpacing);
    visibleWidth = viewport;
    btnWidget->AnimateWidth(viewport, animate);
    // The strip grows past StripMinWidth only when the tabs need more room than that.
    strip->setMinimumWidth(qMax(StripMinWidth, TabsTotalWidth() + TabSpacing));
    // Re-applying the current x re-clamps the scroll after the widths change.
    ScrollTo(StripX());
}

void PageTabBar::ScrollTo(int x)
{
    const int total = TabsTotalWidth();
    // The right clamp stops the strip from scrolling past the last tab's right end. The left clamp
    // then turns any x above 0 into 0, and it wins when all tabs fit. For example, with
    // visibleWidth 500 and a total of 604, x = −200 becomes −104 and x = 20 becomes 0.
    if (x + total <= visibleWidth) {
        nextButton->hide();
        x = visibleWidth - total;
    }
    if (x >= 0) {
        previousButton->hide();
        x = 0;
    }
    scrollTarget = x;
    strip->AnimateMove(x);
    UpdatePageButtons(x);
}

void PageTabBar::UpdatePageButtons(int x)
{
    const bool previous = x < 0;
    // The next button shows only while the tabs are squeezed below MaxTabWidth and their right end
    // lies beyond the viewport.
    const bool next = tabWidth < MaxTabWidth && x + TabsTotalWidth() > visibleWidth;
    if (previous || next)
        SetPageButtonGlyphs();
    previousButton->setVisible(previous);
    nextButton->setVisible(next);
}

// The arrows' icon font is loaded when the tabs first overflow, not at start-up: most windows
// never show the arrows.
void PageTabBar::SetPageButtonGlyphs()
{
    if (pageButtonGlyphsSet)
        return;
    pageButtonGlyphsSet = true;
    IconHelper::Instance()->SetIcon(previousButton, QChar(IconHelper::AngleLeft), PageButtonIconSize);
    IconHelper::Instance()->SetIcon(nextButton, QChar(IconHelper::AngleRight), PageButtonIconSize);
}

void PageTabBar::UpdateAddButton()
{
    // The add button hides at MaxTabs tabs. CloseTab's deferred pass shows it again.
    addBtn->setVisible(tabs.size() < MaxTabs);
}

void PageTabBar::EnsureCheckedVisible()
{
    for (int i = 0; i < tabs.size(); ++i) {
        if (!tabs.at(i)->isChecked())
            continue;
        // offset is tab i's left edge in strip coordinates; for example, i = 3 at width 120 gives
        // 366. A tab cut off on the left is scrolled to the viewport's left edge, and one cut off
        // on the right is scrolled to the viewport's right edge.
        const int offset = i * (tabWidth + TabSpacing);
        const int left = StripX() + offset;
        if (left < 0)
            ScrollTo(-offset);
        else if (left + tabWidth > visibleWidth)
            ScrollTo(visibleWidth - offset - tabWidth);
        return;
    }
}

void PageTabBar::onBtnPreviousClicked()
{
    // Each page-button click scrolls by one tab width, and ScrollTo clamps the result.
    ScrollTo(StripX() + tabWidth);
}

void PageTabBar::onBtnLatterClicked()
{
    ScrollTo(StripX() - tabWidth);
}

void PageTabBar::onSignalSkinChanged(QColor color)
{
    Q_UNUSED(color);
}

void PageTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The relayout and the page-button placement run from a single-shot timer shortly after the
    // resize. The buttons are centred vertically; on the 36-pixel bar their top is 18 − 15 = 3.
    // The next button is placed 52 pixels in from the right edge.
    QTimer::singleShot(ResizeDelayMs, this, [this] {
        Relayout(true);
        const int top = height() / 2 - PageButtonHeight / 2;
        previousButton->setGeometry(0, top, PageButtonWidth, PageButtonHeight);
        nextButton->setGeometry(width() - AddButtonSize - 24, top, PageButtonWidth, PageButtonHeight);
    });
}

void PageTabBar::wheelEvent(QWheelEvent *event)
{
    if (tabs.isEmpty()) {
        QWidget::wheelEvent(event);
        return;
    }
    // Wheel up asks for the previous tab (−1) and wheel down for the next (+1). The event is
    // accepted even when the delta is zero. With no tabs the event goes to the base class instead.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        emit signalSwitchTab(-1);
    else if (delta < 0)
        emit signalSwitchTab(1);
    event->accept();
}
