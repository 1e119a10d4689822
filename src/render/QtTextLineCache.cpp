#include "render/QtTextLineCache.h"

#include "render/TextFontResolution.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

namespace {

// A page shows a few hundred different characters; the bound keeps odd documents in check.
constexpr int MaxLines = 1024;
constexpr int MaxTextLength = 16;
// drawText's line width for text that does not wrap.
constexpr qreal UnwrappedWidth = 0x01000000;

struct LaidOutText
{
    std::unique_ptr<QTextLayout> layout;
    QSizeF size;
};

// What drawText's layout depends on: the font (as QFont compares it), the text, the
// device's resolution and the painter's direction.
struct LineKey
{
    QFont font;
    QString text;
    int dpi = 0;
    int direction = 0;

    bool operator==(const LineKey &other) const
    {
        return dpi == other.dpi && direction == other.direction && text == other.text && font == other.font;
    }
};

uint qHash(const LineKey &key, uint seed = 0)
{
    return qHash(key.font, seed) ^ qHash(key.text, seed) ^ uint(key.dpi * 31 + key.direction);
}

struct ThreadLines
{
    int generation = -1;
    QHash<LineKey, std::shared_ptr<LaidOutText>> lines;
};

bool IsPlainText(const QString &text)
{
    if (text.isEmpty() || text.size() > MaxTextLength)
        return false;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || c == QChar::ObjectReplacementCharacter)
            return false;
    }
    return true;
}

bool IsCacheable(const QPainter *painter, const QString &text)
{
    const QFont &font = painter->font();
    return painter->device() && painter->layoutDirection() != Qt::RightToLeft && font.pixelSize() > 0
        && !font.underline() && !font.overline() && !font.strikeOut() && IsPlainText(text);
}

LineKey KeyOf(const QPainter *painter, const QString &text)
{
    return {painter->font(), text, painter->device()->logicalDpiY(), int(painter->layoutDirection())};
}

// The line as drawText lays it out for a rectangle it does not wrap in: text without
// separators makes one line, at the top.
std::shared_ptr<LaidOutText> LayOut(const QPainter *painter, const QString &text)
{
    auto laidOut = std::make_shared<LaidOutText>();
    laidOut->layout = std::make_unique<QTextLayout>(text, painter->font());
    QTextLayout &layout = *laidOut->layout;
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(painter->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(UnwrappedWidth);
    line.setPosition(QPointF(0, 0));
    laidOut->size = QSizeF(line.naturalTextWidth(), line.height());
    layout.endLayout();
    return laidOut;
}

} // namespace

bool QtTextLineCache::Draw(QPainter *painter, const QRectF &rect, const QString &text, QRectF *bounds)
{
    if (!painter || !IsCacheable(painter, text))
        return false;
    static thread_local ThreadLines cache;
    const int generation = FontDatabaseGeneration();
    if (cache.generation != generation || cache.lines.size() >= MaxLines) {
        cache.lines.clear();
        cache.generation = generation;
    }
    const LineKey key = KeyOf(painter, text);
    std::shared_ptr<LaidOutText> &laidOut = cache.lines[key];
    if (!laidOut)
        laidOut = LayOut(painter, text);
    // drawText clips text that leaves its rectangle; here the text lies within it.
    const QRectF drawn(rect.topLeft(), laidOut->size);
    if (!rect.contains(drawn))
        return false;
    laidOut->layout->lineAt(0).draw(painter, rect.topLeft());
    if (bounds)
        *bounds = drawn;
    return true;
}
