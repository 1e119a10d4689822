#include "annot/OfdGraphicsAnnotText.h"

#include "annot/AnnotXmlWriter.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "annot/TextLineLayout.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "view/OfdPageScene.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// The appearance starts this far right of the box, as the editor's text does.
const double TextInsetMm = 0.6;
const double BaselineExtraMm = 0.1;

// The lines as the editor shows them: a paragraph wrapped at the box width is written as
// its wrapped lines, not as one line running past the box.
QString ShownLines(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines.append(block.text());
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Centred and right-aligned lines keep their place in the box.
double AlignedX(const TextLineLayout &line, double width, Qt::Alignment alignment)
{
    const double room = std::max(0.0, width - line.xOffset - line.width);
    if (alignment & Qt::AlignHCenter)
        return line.xOffset + room * 0.5;
    if (alignment & Qt::AlignRight)
        return line.xOffset + room;
    return line.xOffset;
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
    const QSharedPointer<OfdTypeFont> font = GetFontRecord();
    font->ID = writer.NewObjectId();
    const QSharedPointer<OfdFileManage> document = pageScene ? pageScene->GetOfdFileManage() : nullptr;
    const int fontId = document ? document->AddFont(font) : font->ID;
    const QString colorValue = AnnotXmlWriter::ColorValue(editor->GetTextColor());

    const QList<TextLineLayout> lines = LayoutTextLines(ShownLines(*editor->document()), sizeMm);
    for (int i = 0; i < lines.size(); ++i) {
        const TextLineLayout &line = lines.at(i);
        if (line.text.isEmpty())
            continue;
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
        code->AddAttribute(QStringLiteral("X"),
                           AnnotXmlWriter::Number(AlignedX(line, box.width(), editor->GetAlignment())));
        code->AddAttribute(QStringLiteral("Y"), AnnotXmlWriter::Number(baseline));
        code->AddAttribute(QStringLiteral("DeltaX"), line.deltaX);
        code->SetText(line.text);
    }
    return root;
}
