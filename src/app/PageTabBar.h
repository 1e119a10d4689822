#ifndef PAGETABBAR_H
#define PAGETABBAR_H

#include <QColor>
#include <QList>
#include <QWidget>

class AnimationWidget;
class MyTabButton;
class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;

// The document tabs of the title row. Tabs share one width between 90 and 250 pixels;
// when they do not fit even at 90 the strip scrolls behind two page buttons. The strip
// knows documents only by the file id the main window gives each tab.
class PageTabBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinTabWidth = 90;
    static constexpr int MaxTabWidth = 250;
    static constexpr int TabSpacing = 2;
    static constexpr int MaxTabs = 20;

    explicit PageTabBar(QWidget *parent = nullptr);

    MyTabButton *AddTab(int fileId, int width);
    // Null when no button carries the id; 0 finds the home button.
    QAbstractButton *FindButton(int fileId) const;
    void CloseTab(QAbstractButton *button);
    void SetHomeButton(QAbstractButton *button);
    void Relayout(bool animate);
    void ScrollTo(int x);
    void UpdatePageButtons(int x);
    void SetPageButtonGlyphs();
    void UpdateAddButton();
    void EnsureCheckedVisible();

    const QList<MyTabButton *> &Tabs() const { return tabs; }
    int GetTabWidth() const { return tabWidth; }
    int GetVisibleWidth() const { return visibleWidth; }
    // Where the last ScrollTo sent the strip.
    int GetScrollTarget() const { return scrollTarget; }
    QPushButton *GetAddButton() const { return addBtn; }
    QPushButton *GetPreviousButton() const { return previousButton; }
    QPushButton *GetNextButton() const { return nextButton; }

signals:
    void signalAddbtnClicked();
    void signalSwitchTab(int direction);
    void signalTabCloseRequested(int closeFileId, int activateFileId);

public slots:
    void onBtnPreviousClicked();
    void onBtnLatterClicked();
    void onSignalSkinChanged(QColor color);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void BuildForm();
    QPushButton *CreatePageButton();
    int TabsTotalWidth() const;
    int StripX() const;
    void FinishAddTab(MyTabButton *tab, int width);
    void DropClosedTab(MyTabButton *tab);

    QHBoxLayout *horizontalLayout = nullptr;
    AnimationWidget *btnWidget = nullptr;
    AnimationWidget *strip = nullptr;
    QHBoxLayout *layoutBtn = nullptr;
    QPushButton *addBtn = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *previousButton = nullptr;
    bool pageButtonGlyphsSet = false;
    QAbstractButton *homeButton = nullptr;
    QButtonGroup *buttonGroup = nullptr;
    QList<MyTabButton *> tabs;
    int tabWidth = 0;
    int visibleWidth = 0;
    int scrollTarget = 0;
};

#endif // PAGETABBAR_H
