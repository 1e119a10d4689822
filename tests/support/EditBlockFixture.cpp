/*
 * Builds carets, lines and blocks out of fake characters with exact boxes, and reads text and
 * character positions back for assertions. MakeRow places the characters, MakeBlock gives each
 * line the block's origin and appends it, and the readers walk lines and characters in their
 * stored order.
 */
#include "EditBlockFixture.h"

#include "edit/EditCursorInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "support/EditCharRows.h"
#include "support/FakeEditChar.h"

#include <QStringList>

namespace EditBlockFixture {

QSharedPointer<EditCursorInfo> MakeCaret(double x, double y, double height)
{
    auto caret = QSharedPointer<EditCursorInfo>::create();
    caret->SetPos(x, y);
    caret->SetHeight(height);
    return caret;
}

QSharedPointer<EditTextLine> MakeRow(const QString &text, double x, double y, int width, int height, double pitch)
{
    auto line = QSharedPointer<EditTextLine>::create();
    // toUcs4 gives one code per character even outside the BMP, so a surrogate pair becomes one
    // fake character. "ab" at x 10 with pitch 12 puts the characters at x 10 and 22.
    for (char32_t code : text.toUcs4()) {
        line->Append(FakeEditChar::Make(x, y, width, height, code));
        x += pitch;
    }
    return line;
}

QSharedPointer<EditTextBlock> MakeBlock(const QRectF &rect, const QVector<QSharedPointer<EditTextLine>> &lines)
{
    auto block = QSharedPointer<EditTextBlock>::create();
    block->InitSelection();
    block->SetBlockRect(rect);
    for (const auto &line : lines) {
        // Each line's characters take the block rect's top-left as their origin before the line
        // joins the block.
        line->SetCharsOrigin(rect.x(), rect.y());
        block->AppendLine(line);
    }
    return block;
}

QString LineText(const EditTextLine &line)
{
    return EditCharsText(line.GetChars());
}

QString BlockText(const EditTextBlock &block)
{
    QStringList lines;
    for (const auto &line : block.GetLines())
        lines << LineText(*line);
    // Joining with "|" lets a test compare a whole block as one string, such as "ab|cd"; a block
    // without lines gives an empty string.
    return lines.join(QLatin1Char('|'));
}

QVector<double> LineXs(const EditTextLine &line)
{
    QVector<double> xs;
    for (const auto &ch : line.GetChars())
        xs << ch->GetX();
    return xs;
}

} // namespace EditBlockFixture
