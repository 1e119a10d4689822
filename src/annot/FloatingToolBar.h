#ifndef FLOATINGTOOLBAR_H
#define FLOATINGTOOLBAR_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class FloatingGroupButton;
class QButtonGroup;
class QFrame;
class QToolButton;
class QVBoxLayout;

// The narrow panel of annotation tools floating over a document window's pages: five group
// buttons, each opening the list of its tools, and the colour, fill and width buttons of the
// tools that use them. It holds only the tool and its style per tool, and says what the user
// chose; the window carries it out. Dragged by its background inside its parent. GUI thread only.
class FloatingToolBar : public QWidget
{
    Q_OBJECT

public:
    // The window's tool-to-view-type table is indexed by these values: keep them.
    enum ToolType : int {
        ToolSelect = 0,
        ToolHand = 1,
        // 2 to 5 belong to no group; the bar never offers them.
        ToolReviewMemo = 2,
        ToolTextComment = 3,
        ToolReviewReplace = 4,
        ToolReviewInsert = 5,
        ToolTextBox = 6,
        ToolHighlight = 7,
        ToolUnderline = 8,
        ToolStrikeOut = 9,
        ToolSquiggly = 10,
        ToolCrossMark = 11,
        ToolCheckMark = 12,
        ToolDotMark = 13,
        ToolPen = 14,
        ToolHighlighterPen = 15,
        ToolEraser = 16,
        ToolLine = 17,
        ToolArrow = 18,
        ToolRectangle = 19,
        ToolEllipse = 20,
        ToolPolygon = 21,
        ToolCloud = 22,
        ToolLink = 23,
    };
    Q_ENUM(ToolType)

    explicit FloatingToolBar(QWidget *parent = nullptr);
    ~FloatingToolBar() override;

    // The tooltip and list text of a tool; empty for the tools no group holds.
    static QString ToolText(ToolType tool);
    // The tools of each group, top to bottom, in list order.
    static QList<QList<ToolType>> ToolGroups();

    ToolType GetCurrentTool() const { return currentTool; }
    // Makes the tool current without toolChanged; a styled tool still sends its style.
    void SetCurrentTool(ToolType tool);
    // True while the style of a tool just made current is sent: the user chose a tool, not a style.
    bool IsApplyingToolStyle() const { return applyingToolStyle; }
    QList<FloatingGroupButton *> GetGroupButtons() const { return groupButtons; }
    QToolButton *GetLineColorButton() const { return lineColorButton; }
    QToolButton *GetFillButton() const { return fillButton; }
    QToolButton *GetWidthButton() const { return widthButton; }

    void ShowColorPopup(bool forFill);
    void ShowThicknessPopup();

signals:
    void toolChanged(FloatingToolBar::ToolType tool);
    void colorWidthChanged(QColor color, float width);
    void fillColorChanged(QColor color);
    // The user chose the tool the bar already shows: it still ends what another control
    // started, such as a picture being placed while the bar shows "选择".
    void toolChosenAgain(FloatingToolBar::ToolType tool);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void InitUi();
    void AddGroupButton(const QList<ToolType> &tools);
    void InitStyleButtons();
    QToolButton *AddStyleButton(const QString &toolTip);
    void OnToolSelected(ToolType tool);
    void ApplyToolStyle(ToolType tool);
    void LoadToolStyle(ToolType tool);
    void RedrawColorIcons();
    void FitHeight();
    void PickColor(const QColor &picked, bool forFill);
    // Places a style popup to the right of its anchor, centred on it, and shows it.
    void OpenPopup(QWidget *popup, QWidget *anchor, int gap);
    // The bar, its popups and its tool lists: presses there are never taken as replayed.
    bool IsBarPart(QWidget *widget) const;
    // The shadowed rounded frame the bar's controls sit on, at the size.
    static QPixmap DrawFrame(const QSize &size, qreal ratio);

    QVBoxLayout *layout = nullptr;
    QButtonGroup *buttonGroup = nullptr;
    QFrame *separator = nullptr;
    QToolButton *lineColorButton = nullptr;
    QToolButton *fillButton = nullptr;
    QToolButton *widthButton = nullptr;
    QColor color = QColor(255, 255, 0);
    QColor fill = Qt::transparent;
    float lineWidth = 1.0f;
    QMap<ToolType, QColor> colorStore;
    QMap<ToolType, QColor> fillStore;
    QMap<ToolType, float> widthStore;
    QList<FloatingGroupButton *> groupButtons;
    QPoint dragStart;
    bool dragging = false;
    bool applyingToolStyle = false;
    ToolType currentTool = ToolSelect;
    QPixmap framePicture;
};

#endif // FLOATINGTOOLBAR_H
