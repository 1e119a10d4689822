/*
 * Builds each page's plain text from the document model. The page and then each of its templates
 * are parsed. Their visible text objects become character rectangles in millimetres, which a
 * collector puts into reading order. Without a successful ParseOfdData there is no document, and
 * every query gives no pages and empty text.
 */
#include "OfdTextExtractor.h"

#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlPageBlock.h"
#include "print/PrintLog.h"
#include "view/OfdCopyTextCollector.h"

#include <QDebug>
#include <QtMath>

namespace {

// Every character of a text object with its rectangle on the page in millimetres:
// the em box above the baseline, through the object's CTM, at the Boundary's origin.
void CollectTextObject(OfdPageItemText &text, OfdCopyTextCollector &collector)
{
    if (!text.Visible || !text.TextCodes)
        return;
    // A negative size is made positive so every box has a positive height.
    const double size = qAbs(double(text.Size));
    QTransform toPage = text.CTM.MmMatrix();
    // Qt composes left to right, so a glyph position goes through the CTM first and is then moved
    // by the Boundary's origin.
    toPage *= QTransform::fromTranslate(text.Boundary.x(), text.Boundary.y());
    const int count = text.TextCodes->GetCharCount();
    for (int index = 0; index < count; ++index) {
        uint code = 0;
        double x = 0;
        double y = 0;
        // Characters that cannot be read, and code 0, are skipped.
        if (!text.TextCodes->GetCharInfo(index, code, x, y) || code == 0)
            continue;
        const auto copyChar = QSharedPointer<OfdCopyTextChar>::create();
        copyChar->ch = QString::fromUcs4(&code, 1);
        // The box rises from the baseline by the size, and its width is scaled by HScale. For
        // example, size 10 and HScale 0.5 at (2, 20) give (2, 10, 5, 10) before mapping.
        copyChar->rect = toPage.mapRect(QRectF(x, y - size, size * text.HScale, size));
        collector.Add(copyChar);
    }
}

void CollectPageItems(const QSharedPointer<OfdXmlPage> &page, OfdCopyTextCollector &collector)
{
    if (!page)
        return;
    // The page is parsed before its items are listed.
    page->EnsureParsed();
    const QSharedPointer<OfdPageObjectList> items = page->GetAllPageItems();
    if (!items)
        return;
    for (const QSharedPointer<OfdPageItem> &item : qAsConst(*items)) {
        // Only text items add characters.
        if (item && item->GetType() == OfdPageItem::TypeText)
            CollectTextObject(static_cast<OfdPageItemText &>(*item), collector);
    }
}

} // namespace

bool OfdTextExtractor::ParseOfdData(const QByteArray &data)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(data)) {
        qCDebug(lcPrint) << "[OfdTextExtractor::ParseOfdData] package cannot be opened";
        return false;
    }
    document = OfdFileManage::OpenParsed(reader, 0);
    // A failed open leaves document null, and the getters then report no pages.
    return !document.isNull();
}

int OfdTextExtractor::GetPageCount() const
{
    return document ? document->GetPageCount() : 0;
}

QString OfdTextExtractor::GetPageText(int pageIndex) const
{
    if (!document)
        return QString();
    const int pageId = document->GetPageIdAt(pageIndex);
    // An index with no page id gives empty text.
    if (pageId < 0)
        return QString();
    OfdCopyTextCollector collector;
    // The page first: its full parse is what lists its templates. The collector
    // orders by position, so stacking does not matter.
    CollectPageItems(document->GetPage(pageId), collector);
    if (const QSharedPointer<OfdPageTemplateList> templates = document->GetPageTemplates(pageId)) {
        for (const QSharedPointer<OfdPageTemplate> &pageTemplate : templates->GetItems())
            CollectPageItems(document->GetTemplatePage(pageTemplate->GetTemplateID()), collector);
    }
    return collector.BuildText();
}

QSharedPointer<PageTextInfo> OfdTextExtractor::GetPageTextInfo(int pageIndex) const
{
    // An info always comes back, with empty text for a bad index.
    const auto info = QSharedPointer<PageTextInfo>::create();
    info->pageIndex = pageIndex;
    info->text = GetPageText(pageIndex);
    return info;
}

QSharedPointer<QVector<QSharedPointer<PageTextInfo>>> OfdTextExtractor::GetAllPageText() const
{
    const auto all = QSharedPointer<QVector<QSharedPointer<PageTextInfo>>>::create();
    const int count = GetPageCount();
    // Pages are extracted one after another, each parsed in full.
    for (int index = 0; index < count; ++index)
        all->append(GetPageTextInfo(index));
    return all;
}
