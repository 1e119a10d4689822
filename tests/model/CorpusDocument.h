/*
 * A file manager for tests built over a real package: Open parses the parts in order and gives
 * null if the root or document part fails. After that, the overrides answer page and resource
 * queries from the parsed Document.xml and from an OfdXmlResManage filled by AddResParts. ReadPage
 * parses any content part on its own, hands each Layer inside Content to OfdPageLayer, and records
 * whether the stream ended without an error.
 */
#ifndef CORPUSDOCUMENT_H
#define CORPUSDOCUMENT_H

#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageLayer.h"
#include "model/OfdXml.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlRes.h"
#include "model/OfdXmlResManage.h"
#include "model/OfdXmlRoot.h"
#include "support/FakeFileManage.h"

#include <QXmlStreamReader>

// A document opened the way the real one opens: OFD.xml, the first DocBody's
// Document.xml, then its public and document resources into a resource manager that
// answers the resource queries. Page content is read on request, layer by layer,
// through the streaming road of the page-block reader.
class CorpusDocument : public FakeFileManage
{
public:
    using FakeFileManage::FakeFileManage;

    // Null when the package, OFD.xml or Document.xml cannot be read.
    static QSharedPointer<CorpusDocument> Open(const QSharedPointer<OfdFileReader> &reader)
    {
        const auto document = FakeFileManage::Create<CorpusDocument>(reader);
        // Callers get either a document whose root and Document.xml parsed, or null.
        return document->ParseParts() ? document : QSharedPointer<CorpusDocument>();
    }

    static QSharedPointer<CorpusDocument> Open(const QByteArray &packageBytes)
    {
        const auto reader = QSharedPointer<OfdFileReader>::create();
        // Bytes that do not open as a package give null without any part being read.
        return reader->Open(packageBytes) ? Open(reader) : QSharedPointer<CorpusDocument>();
    }

    QSharedPointer<OfdXmlRoot> GetXmlRoot() override { return root; }
    QSharedPointer<OfdXmlDocument> GetXmlDocument() override { return xmlDocument; }
    // These overrides rely on xmlDocument being set, which Open guarantees for any document it
    // returns.
    int GetPageCount() override { return xmlDocument->GetPageCount(); }
    QSharedPointer<OfdPageEntry> GetPageEntry(int index) override { return xmlDocument->GetPageEntry(index); }
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) override { return resources->GetColorSpace(id); }
    QSharedPointer<OfdTypeFont> GetFont(int id) override { return resources->GetFont(id); }
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) override
    {
        // Draw parameters, multimedia and composite units pass the page ID on to the manager,
        // while colour spaces and fonts are looked up by ID alone.
        return resources->GetDrawParam(id, pageId);
    }
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) override
    {
        return resources->GetMultiMedia(id, pageId);
    }
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) override
    {
        return resources->GetCompositeGraphicUnit(id, pageId);
    }

    QSharedPointer<OfdXmlResManage> GetResManage() const { return resources; }
    // Counts resource parts that had bytes and were added, not every path the document lists.
    int GetResPartCount() const { return resPartCount; }

    // One content part read from the XML stream, layer by layer.
    struct Page
    {
        // Layers hold their page weakly: the page is kept here.
        QSharedPointer<OfdXml> part;
        QVector<QSharedPointer<OfdPageLayer>> layers;
        // False when the stream reported an error; layers read before the error are still kept.
        bool wellFormed = false;

        int ObjectCount() const
        {
            int count = 0;
            for (const auto &layer : layers)
                count += layer->GetPageItems() ? layer->GetPageItems()->size() : 0;
            return count;
        }
    };

    Page ReadPage(const QString &contentPath) { return ReadPage(contentPath, ReadFile(contentPath)); }

    Page ReadPage(const QString &contentPath, const QByteArray &bytes)
    {
        Page page;
        page.part = QSharedPointer<OfdXml>::create();
        page.part->SetPath(contentPath);
        page.part->SetFileManage(GetSelf());
        QXmlStreamReader reader;
        InitOfdXmlReader(reader, bytes);
        // Counts open Content elements, so a Layer is read only when it is inside at least one
        // Content; a Layer anywhere else is skipped.
        int contentDepth = 0;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Content")) {
                ++contentDepth;
            } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("Content")) {
                --contentDepth;
            } else if (token == QXmlStreamReader::StartElement && contentDepth > 0
                       && reader.name() == QLatin1String("Layer")) {
                // ReadLayer reads on from here up to an end element, and this loop then carries on
                // after it.
                page.layers.append(ReadLayer(reader, page.part));
            }
        }
        page.wellFormed = !reader.hasError();
        return page;
    }

private:
    bool ParseParts()
    {
        // The root must parse first, because the document path comes from its first DocBody entry.
        root = QSharedPointer<OfdXmlRoot>::create();
        root->SetPath(QStringLiteral("OFD.xml"));
        root->SetFileManage(GetSelf());
        if (!root->PasrseXml(ReadFile(root->GetPath())))
            return false;
        xmlDocument = QSharedPointer<OfdXmlDocument>::create();
        xmlDocument->SetPath(root->GetDocRootPath(0));
        xmlDocument->SetFileManage(GetSelf());
        if (!xmlDocument->PasrseXml(ReadFile(xmlDocument->GetPath())))
            return false;
        // Public parts first, then document parts, each in the order listed.
        AddResParts(xmlDocument->GetPublicResPaths(), 0);
        // Kind 0 marks public parts and 1 document parts; parts are added in this order.
        AddResParts(xmlDocument->GetDocumentResPaths(), 1);
        return true;
    }

    void AddResParts(const QStringList &paths, int kind)
    {
        for (const QString &path : paths) {
            const QByteArray bytes = ReadFile(path);
            // A missing or empty part is skipped and not counted.
            if (bytes.isEmpty())
                continue;
            const auto part = QSharedPointer<OfdXmlRes>::create();
            part->SetKind(kind);
            part->SetPath(path);
            part->SetFileManage(GetSelf());
            // The part is added to the manager whatever this parse returns.
            part->PasrseXml(bytes);
            resources->AddRes(part);
            ++resPartCount;
        }
    }

    static QSharedPointer<OfdPageLayer> ReadLayer(QXmlStreamReader &reader, const QSharedPointer<OfdXml> &page)
    {
        const auto layer = QSharedPointer<OfdPageLayer>::create();
        layer->SetWeakSelf(layer);
        layer->SetPage(page);
        layer->ReadAttributes(reader.attributes());
        // Each child start element is handed to the layer, and the loop stops at the first end
        // element it reads itself, which is the Layer's own only if ReadElement reads each child
        // through to its end.
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement)
                layer->ReadElement(reader, reader.name());
            else if (token == QXmlStreamReader::EndElement)
                break;
        }
        return layer;
    }

    QSharedPointer<OfdXmlRoot> root;
    QSharedPointer<OfdXmlDocument> xmlDocument;
    // Created with the document, so GetResManage never returns null, even when no resource parts
    // were added.
    QSharedPointer<OfdXmlResManage> resources = QSharedPointer<OfdXmlResManage>::create();
    int resPartCount = 0;
};

#endif // CORPUSDOCUMENT_H
