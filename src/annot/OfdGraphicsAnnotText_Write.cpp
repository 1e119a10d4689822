#include "annot/OfdGraphicsAnnotText.h"

#include "annot/AnnotXmlWriter.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "annot/TextLineLayout.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "view/OfdPageScene.h"

#include <QFontMetricsF>
#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The appearance starts this far right of the box, as the editor's text does.
const double TextInsetMm = 0.6;
const double BaselineExtraMm = 0.1;

bool IsTab(QChar unit)
{
    return unit == QLatin1Char('\t');
}

// Every character of the text the font draws itself (blanks and tabs need no glyph).
bool Covers(const QRawFont &font, const QString &text)
{
    if (!font.isValid())
        return false;
    for (const uint code : text.toUcs4()) {
        if (!QChar::isSpace(code) && !font.supportsCharacter(code))
            return false;
    }
    return true;
}

// The family the text is written in: the box's own when it has every character, else the
// family the text engine takes the missing characters from, so that the page shows them too.
QString WrittenFamily(const QString &text, const QFont &font, const QString &chosen)
{
    if (Covers(QRawFont::fromFont(font), text))
        return chosen;
    QTextLayout probe(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), font);
    probe.beginLayout();
    probe.createLine();
    probe.endLayout();
    QString most;
    int mostGlyphs = 0;
    for (const QGlyphRun &run : probe.glyphRuns()) {
        if (Covers(run.rawFont(), text))
            return run.rawFont().familyName();
        if (run.glyphIndexes().size() > mostGlyphs) {
            mostGlyphs = run.glyphIndexes().size();
            most = run.rawFont().familyName();
        }
    }
    return most.isEmpty() ? chosen : most;
}

// One line as the editor shows it: its characters (a code point each, tabs left out) and
// where each one starts, in millimetres from the text's left.
struct ShownLine
{
    QStringList characters;
    QList<double> xs;
};

// The lines as the editor shows them, a wrapped paragraph as its wrapped lines, each
// character where the editor draws it: the positions come from the editor's layout, with
// its fonts' own advances, its alignment and its tab stops.
QList<ShownLine> ShownLines(const QTextDocument &document)
{
    const double margin = document.documentMargin();
    // Laid out in full, as shown, also before the box was painted.
    document.documentLayout()->documentSize();
    QList<ShownLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QString text = block.text();
        for (int l = 0; layout && l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            const double left = layout->position().x() - margin;
            ShownLine shown;
            const int end = line.textStart() + line.textLength();
            for (int i = line.textStart(); i < end; ++i) {
                const QChar unit = text.at(i);
                if (unit.isLowSurrogate() || IsTab(unit) || unit == QChar::LineSeparator)
                    continue;
                const int next = unit.isHighSurrogate() && i + 1 < end ? i + 2 : i + 1;
                shown.characters.append(text.mid(i, next - i));
                shown.xs.append((left + line.cursorToX(i)) * MmPerPixel());
            }
            lines.append(shown);
        }
    }
    return lines;
}

// The steps between the starts of the characters first to last - 1, equal ones grouped.
QString DeltaX(const QList<double> &xs, int first, int last)
{
    QList<double> steps;
    for (int i = first + 1; i < last; ++i)
        steps.append(std::round((xs.at(i) - xs.at(i - 1)) * 1000) / 1000);
    QString text;
    for (int i = 0; i < steps.size();) {
        int j = i;
        while (j < steps.size() && steps.at(j) == steps.at(i))
            ++j;
        AppendDeltaXRun(text, j - i, steps.at(i));
        i = j;
    }
    return text;
}

} // namespace

XmlNodePtr OfdGraphicsAnnotText::CreateAnnotNode() const
{
    if (GetText().isEmpty())
        return XmlNodePtr();
    AnnotXmlWriter writer(*this);
    const QPointF start = PxToMm(ToScenePoint(startPoint));
    const QPointF end = PxToMm(ToScenePoint(endPoint));
    const QRectF box = QRectF(start, end).normalized();
    writer.SetBoundary(QRectF(box.x() + TextInsetMm, box.y(), box.width(), box.height()));
    XmlNodePtr appearance;
    const XmlNodePtr root = writer.BuildEnvelope(appearance);

    const double sizeMm = PtToMm(editor->GetFontSize());
    const QFontMetricsF metrics(editor->font());
    const double baseline = (metrics.ascent() + metrics.leading() * 0.5) * MmPerPixel() + BaselineExtraMm;
    const double pitch = metrics.lineSpacing() * MmPerPixel();
    // The box's font writes the characters it has; the rest are written in the family the
    // editor drew them with, as one text object per run of characters of one font.
    const QRawFont own = QRawFont::fromFont(editor->font());
    const QSharedPointer<OfdTypeFont> ownFont = GetFontRecord();
    const QSharedPointer<OfdTypeFont> otherFont = GetFontRecord();
    otherFont->FontName = WrittenFamily(editor->toPlainText(), editor->font(), ownFont->FontName);
    otherFont->FamilyName = otherFont->FontName;
    const QSharedPointer<OfdFileManage> document = pageScene ? pageScene->GetOfdFileManage() : nullptr;
    const auto fontIdOf = [&writer, &document](const QSharedPointer<OfdTypeFont> &font) {
        font->ID = writer.NewObjectId();
        return document ? document->AddFont(font) : font->ID;
    };
    int ownId = -1;
    int otherId = -1;
    const QString colorValue = AnnotXmlWriter::ColorValue(editor->GetTextColor());

    const auto isOwn = [&own](const QString &character) {
        const uint code = character.toUcs4().value(0);
        return QChar::isSpace(code) || (own.isValid() && own.supportsCharacter(code));
    };
    const QList<ShownLine> lines = ShownLines(*editor->document());
    for (int i = 0; i < lines.size(); ++i) {
        const ShownLine &line = lines.at(i);
        for (int first = 0; first < line.characters.size();) {
            const bool ownRun = isOwn(line.characters.at(first));
            int last = first + 1;
            while (last < line.characters.size() && (isOwn(line.characters.at(last)) == ownRun || line.characters.at(last).at(0).isSpace()))
                ++last;
            int &fontId = ownRun ? ownId : otherId;
            if (fontId < 0)
                fontId = fontIdOf(ownRun ? ownFont : otherFont);
            const XmlNodePtr object = AnnotXmlWriter::AppendElement(appearance, QStringLiteral("TextObject"));
            object->AddAttribute(QStringLiteral("ID"), QString::number(writer.NewObjectId()));
            object->AddAttribute(QStringLiteral("Boundary"), QStringLiteral("0 %1 %2 %3")
                                                                 .arg(AnnotXmlWriter::Number(i * pitch),
                                                                      AnnotXmlWriter::Number(box.width()),
                                                                      AnnotXmlWriter::Number(pitch)));
            object->AddAttribute(QStringLiteral("Font"), QString::number(fontId));
            object->AddAttribute(QStringLiteral("Size"), AnnotXmlWriter::Number(sizeMm));
            AnnotXmlWriter::AppendElement(object, QStringLiteral("FillColor"))
                ->AddAttribute(QStringLiteral("Value"), colorValue);
            const XmlNodePtr code = AnnotXmlWriter::AppendElement(object, QStringLiteral("TextCode"));
            code->AddAttribute(QStringLiteral("X"), AnnotXmlWriter::Number(line.xs.at(first)));
            code->AddAttribute(QStringLiteral("Y"), AnnotXmlWriter::Number(baseline));
            code->AddAttribute(QStringLiteral("DeltaX"), DeltaX(line.xs, first, last));
            code->SetText(line.characters.mid(first, last - first).join(QString()));
            first = last;
        }
    }
    return root;
}
