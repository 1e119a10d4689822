#ifndef EDITTEXTSELECTION_H
#define EDITTEXTSELECTION_H

#include "edit/EditCharInfo.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class EditTextBlock;
class EditTextLine;
class QPainter;
struct EditDragRange;

using EditCharRun = QSharedPointer<EditCharList>;

// The selected characters of one text block, one run per line it touches, with the
// highlight rectangles the block paints over them.
class EditTextSelection
{
public:
    // The selected characters of one line.
    struct LineGroup
    {
        QSharedPointer<EditTextLine> line;
        EditCharList chars;
    };

    EditTextSelection();

    void SetOwner(EditTextBlock *block) { owner = block; }
    bool IsEmpty() const { return chars.isEmpty(); }
    EditCharList GetChars() const { return chars; }
    QVector<EditCharRun> GetRuns() const { return runs; }
    QList<QRectF> GetRects() const { return rects; }
    static QString RunText(const EditCharList &run);
    // The runs' texts, CR LF between a run and the text before it.
    QString GetText() const;

    bool Select(const EditDragRange &range, bool all);
    bool SelectByRange(const EditDragRange &range);
    bool SelectAll();
    bool Clear();
    void RebuildRects();
    void Paint(QPainter *painter) const;

    bool SetColor(const QColor &color);
    bool SetFontFamily(const QFont &font);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    bool IsAllBold() const;
    bool IsNoneBold() const;
    bool IsAllItalic() const;
    QColor GetColor() const;
    QFont GetFont() const;
    QVector<LineGroup> GroupByLine() const;
    QVector<QSharedPointer<EditTextLine>> GetLines() const;
    void SetFontSize(double size);
    void SetLineSpacing(double factor);
    static QSharedPointer<EditCharInfo> FirstOf(const EditCharList &run);

private:
    QVector<EditCharRun> ComputeRuns(const EditDragRange &range, bool all) const;
    static QRectF RunRect(const EditCharList &run);

    QSharedPointer<QBrush> highlightBrush;
    EditTextBlock *owner = nullptr;
    QVector<EditCharRun> runs;
    EditCharList chars;
    QList<QRectF> rects;
};

#endif // EDITTEXTSELECTION_H
