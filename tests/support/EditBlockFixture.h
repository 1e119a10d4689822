#ifndef EDITBLOCKFIXTURE_H
#define EDITBLOCKFIXTURE_H

#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class EditCharInfo;
class EditCursorInfo;
class EditTextBlock;
class EditTextLine;

// Text blocks with exact geometry for the text editing tests, made of FakeEditChar
// characters, whose box alone gives their width and line height.
namespace EditBlockFixture {

QSharedPointer<EditCursorInfo> MakeCaret(double x = 0, double y = 0, double height = 0);
// The text's characters on one row: each box width x height, the next one pitch further right.
QSharedPointer<EditTextLine> MakeRow(const QString &text, double x, double y, int width, int height,
                                     double pitch);
// A block at rect holding the lines (a selection object included), as the builder leaves it.
QSharedPointer<EditTextBlock> MakeBlock(const QRectF &rect, const QVector<QSharedPointer<EditTextLine>> &lines);
// The block's text, lines in block order joined by "|".
QString BlockText(const EditTextBlock &block);
QString LineText(const EditTextLine &line);
// The x of every character of the line.
QVector<double> LineXs(const EditTextLine &line);

} // namespace EditBlockFixture

#endif // EDITBLOCKFIXTURE_H
