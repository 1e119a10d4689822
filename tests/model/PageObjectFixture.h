/*
 * ResourceDocument answers resource lookups from hash tables a test fills in code, and counts
 * draw-parameter and font lookups with atomics. ReadLayerStream and ReadLayerTree parse the same
 * layer XML into an OfdXmlPageBlock by the streaming path and the tree path, so tests can compare
 * the two. Layer wraps content in a namespaced layer root. PngBytes and SolidPng make image bytes
 * for AddMedia.
 */
#ifndef PAGEOBJECTFIXTURE_H
#define PAGEOBJECTFIXTURE_H

#include "core/XmlParseWrite.h"
#include "fonts/AppFontmanage.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlPageBlock.h"
#include "support/FakeFileManage.h"
#include "support/PngHeaderOnly.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QXmlStreamReader>
#include <QtEndian>

#include <atomic>

// A document whose resources are set up in code. Lookups only read the tables, so
// several threads may ask at once once the test has filled them.
class ResourceDocument : public FakeFileManage
{
public:
    // Unknown paths give an empty byte array.
    QByteArray ReadFile(const QString &path) override { return files.value(path); }
    // The second argument is ignored. An unknown ID gives a null pointer but still counts as a
    // lookup.
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int) override
    {
        ++drawParamLookups;
        return drawParams.value(id);
    }
    QSharedPointer<OfdTypeFont> GetFont(int id) override
    {
        ++fontLookups;
        return fonts.value(id);
    }
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int) override { return media.value(id); }
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int) override { return units.value(id); }
    QSharedPointer<AppFontmanage> GetAppFontmanage() override { return fontService; }

    // The record is keyed by the ID it parsed, so the XML must carry one; a repeated ID replaces
    // the earlier record.
    void AddDrawParam(const QString &xml)
    {
        const auto drawParam = QSharedPointer<OfdTypeDrawParam>::create();
        drawParam->Parse(ParseXml(xml.toUtf8()));
        drawParams.insert(drawParam->ID, drawParam);
    }

    // The file is stored under the same synthesized MediaFile path the record names, so ReadFile
    // of that path returns the given bytes.
    void AddMedia(int id, const QString &format, const QByteArray &bytes)
    {
        const auto record = QSharedPointer<OfdTypeMultiMedia>::create();
        record->ID = id;
        record->Format = format;
        record->MediaFile = QStringLiteral("Doc_0/Res/media_%1").arg(id);
        media.insert(id, record);
        files.insert(record->MediaFile, bytes);
    }

    // A CompositeGraphicUnit whose Content holds the given XML.
    void AddUnit(int id, const QString &content)
    {
        // Width and Height are fixed at 10, and content is inserted unescaped.
        units.insert(id, ParseXml(QStringLiteral("<CompositeGraphicUnit ID=\"%1\" Width=\"10\" Height=\"10\">"
                                                 "<Content>%2</Content></CompositeGraphicUnit>")
                                      .arg(id)
                                      .arg(content)
                                      .toUtf8()));
    }

    QHash<QString, QByteArray> files;
    QHash<int, QSharedPointer<OfdTypeDrawParam>> drawParams;
    QHash<int, QSharedPointer<OfdTypeFont>> fonts;
    QHash<int, QSharedPointer<OfdTypeMultiMedia>> media;
    QHash<int, XmlNodePtr> units;
    // Null unless the test assigns a font service.
    QSharedPointer<AppFontmanage> fontService;
    std::atomic<int> drawParamLookups{0};
    std::atomic<int> fontLookups{0};
};

// Layer content read the way the page part reads it: every element directly inside
// the root goes to the block's stream reader, which consumes it whole.
inline QSharedPointer<OfdXmlPageBlock> ReadLayerStream(const QByteArray &layerXml,
                                                      const QSharedPointer<OfdFileManageBase> &document)
{
    // The first start element is the layer root: it is skipped and only sets inLayer. Every later
    // start element this loop sees goes to ParseStreamElement, which reads it through its end, so
    // nested elements never reach the loop.
    const QSharedPointer<OfdXmlPageBlock> block = OfdXmlPageBlock::Create();
    block->SetFileManage(document);
    QXmlStreamReader reader(layerXml);
    bool inLayer = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (inLayer)
            block->ParseStreamElement(reader, reader.name());
        inLayer = true;
    }
    return block;
}

inline QSharedPointer<OfdXmlPageBlock> ReadLayerTree(const QByteArray &layerXml,
                                                    const QSharedPointer<OfdFileManageBase> &document)
{
    const QSharedPointer<OfdXmlPageBlock> block = OfdXmlPageBlock::Create();
    block->SetFileManage(document);
    // The tree path parses the whole layer as a node and passes an empty second argument.
    block->ParseXml(ParseXml(layerXml), {});
    return block;
}

inline QByteArray Layer(const QString &content)
{
    return QStringLiteral("<ofd:Layer xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Layer>").arg(content).toUtf8();
}

inline QByteArray PngBytes(const QImage &image)
{
    // The image is written into bytes through the buffer; if saving fails, the result is empty.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray SolidPng(int width, int height, QColor color)
{
    // ARGB32 keeps the colour's alpha in the PNG.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return PngBytes(image);
}

#endif // PAGEOBJECTFIXTURE_H
