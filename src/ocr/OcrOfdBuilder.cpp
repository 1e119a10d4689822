/*
 * Turns recognition answers into a new OFD package: each answer is matched to its page of the
 * source document, a page of the same area is written, the picture optionally laid over it, and
 * every recognised character placed as a text object scaled from picture pixels to page units.
 * BuildTanzhiOfd and BuildHanwangOfd each start a fresh creator and page count, drop results
 * lacking request or answer, stable-sort the rest by first page index and write them one by one.
 * SetSourceDocument and the result setters must therefore come before a build. The free helpers
 * turn the two answer shapes, an eight-number quadrilateral or a four-number box, into left, top,
 * width and height.
 */
#include "ocr/OcrOfdBuilder.h"

#include "core/RarEvuzurConfig.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorPage.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace {

// The recognised box is shrunk to this share and moved in by a fifth of the shrunken size.
const double BoxShare = 0.8;
// With a page scale of 1, a box 50 wide at x 100 becomes 40 wide and starts at x 108.
const double BoxShift = 0.2;
// The engine server's boxes are enlarged to this share and raised by a tenth of that.
const double HanwangBoxShare = 1.2;
// With a page scale of 1, a box 20 high at y 200 becomes 24 high and starts at y 197.6.
const double HanwangRaise = 0.1;

// Callers must have checked HasRequest first: a result with no request or no images has no first
// picture.
int FirstPageIndex(const QSharedPointer<TanzhiResult> &result)
{
    return result->request->images.first()->pageIndex;
}

bool HasRequest(const QSharedPointer<TanzhiResult> &result)
{
    return result && result->request && !result->request->images.isEmpty();
}

// Reads the size from the picture's header; when the format cannot be read the size is invalid,
// with negative sides.
QSizeF DecodedSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.size();
}

} // namespace

OcrOfdBuilder::OcrOfdBuilder() = default;
OcrOfdBuilder::~OcrOfdBuilder() = default;

QByteArray OcrOfdBuilder::BuildTanzhiOfd()
{
    // A fresh creator and page count for each build, so building twice does not stack the pages of
    // the earlier build.
    creator = QSharedPointer<OfdCreator>::create();
    creator->SetCreateNew(1);
    writtenPages = 0;
    TanzhiResultList sorted;
    for (const QSharedPointer<TanzhiResult> &result : qAsConst(tanzhiResults)) {
        if (HasRequest(result))
            sorted.append(result);
    }
    // The stable sort keeps results for the same first page in the order they were given; each
    // still writes its own page.
    std::stable_sort(sorted.begin(), sorted.end(), TanzhiResultBefore);
    for (const QSharedPointer<TanzhiResult> &result : qAsConst(sorted))
        AddTanzhiPage(result);
    return creator->SaveToBuffer();
}

void OcrOfdBuilder::AddTanzhiPage(const QSharedPointer<TanzhiResult> &result)
{
    QSharedPointer<TanzhiReply> reply;
    // An answer with anything but exactly one result item is treated as unreadable and gives no
    // page.
    if (!ParseTanzhiReply(result->text, reply) || reply->result.size() != 1) {
        qWarning("[OcrOfdBuilder::AddTanzhiPage] the answer for page %d is unreadable", FirstPageIndex(result) + 1);
        return;
    }
    const QSharedPointer<TanzhiImage> image = result->request->images.first();
    // The request carries the picture as base64 text; the decoded bytes go both over the page and
    // to the size fallback.
    const QByteArray bytes = QByteArray::fromBase64(image->imageContent.toUtf8());
    WriteTanzhiPage(image->pageIndex, bytes, QFileInfo(image->mediaFile).fileName(), reply->result.first());
}

QSharedPointer<OfdCreatorPage> OcrOfdBuilder::AddPageFrame(int pageIndex, const QByteArray &bytes,
                                                          const QString &format, QSizeF &pageSize)
{
    // Without a source document, or without that page in it, nothing is written and writtenPages
    // stays as it was.
    const QSharedPointer<OfdPageEntry> entry =
        sourceDocument ? sourceDocument->GetPageEntry(pageIndex) : QSharedPointer<OfdPageEntry>();
    if (!entry)
        return nullptr;
    // The new page copies the source page's area, so the text positions below are in the same
    // units.
    const QRectF area = sourceDocument->GetPageArea(entry->ID.toInt(), 0);
    pageSize = area.size();
    const QSharedPointer<OfdCreatorPage> page = creator->AddPage();
    page->SetPageArea(area);
    // Counted as soon as the frame exists, even when no text is added afterwards.
    ++writtenPages;
    if (RarEvuzurConfig::Instance()->IsOcrShowImage())
        page->AddImage(bytes, format, 0, 0, pageSize.width(), pageSize.height());
    return page;
}

QSizeF OcrOfdBuilder::UsableImageSize(const QSizeF &answered, const QByteArray &bytes, int pageIndex)
{
    // Both sides must be positive; TanzhiImageSize gives (-1, -1) when the answer carried no size.
    if (answered.width() > 0 && answered.height() > 0)
        return answered;
    // A size the answer left out would divide by zero or put the text off the page.
    const QSizeF own = DecodedSize(bytes);
    qWarning("[OcrOfdBuilder::UsableImageSize] page %d: no picture size in the answer; the picture's own is %dx%d",
             pageIndex + 1, int(own.width()), int(own.height()));
    // An empty QSizeF makes the caller stop after the page frame, so that page keeps no text.
    return own.width() > 0 && own.height() > 0 ? own : QSizeF();
}

void OcrOfdBuilder::WriteTanzhiPage(int pageIndex, const QByteArray &bytes, const QString &name,
                                    const QSharedPointer<TanzhiResultItem> &item)
{
    QSizeF pageSize;
    const QSharedPointer<OfdCreatorPage> page = AddPageFrame(pageIndex, bytes, QFileInfo(name).suffix(), pageSize);
    const QList<QSharedPointer<TanzhiCharInfo>> chars = CollectTanzhiChars(item);
    // The frame is already written here, so a page with no characters stays a picture-only page.
    if (!page || chars.isEmpty())
        return;
    const QSizeF imageSize = UsableImageSize(TanzhiImageSize(item), bytes, pageIndex);
    if (imageSize.isEmpty())
        return;
    const bool visible = RarEvuzurConfig::Instance()->IsOcrShowText();
    for (const QSharedPointer<TanzhiCharInfo> &info : chars) {
        double left = 0, top = 0, width = 0, height = 0;
        // Characters without text or with a location that is not eight numbers are skipped; only
        // the first string of charContent is written.
        if (info->charContent.isEmpty() || !QuadBounds(info->charLocation, left, top, width, height))
            continue;
        const QPointF at = ScaleToPage(imageSize, pageSize, left, top);
        // Example: a 2000 px wide picture on a page 210 wide and a box 50 px wide give w = 0.8 *
        // 50 * 210 / 2000 = 4.2, and the text starts 0.84 right of the scaled left edge.
        const double w = BoxShare * width * pageSize.width() / imageSize.width();
        const double h = BoxShare * height * pageSize.height() / imageSize.height();
        page->AddText(info->charContent.first(), visible, at.x() + BoxShift * w, at.y() + BoxShift * h, w, h);
    }
}

QByteArray OcrOfdBuilder::BuildHanwangOfd()
{
    creator = QSharedPointer<OfdCreator>::create();
    creator->SetCreateNew(1);
    writtenPages = 0;
    HanwangResultList sorted;
    for (const QSharedPointer<HanwangResult> &result : qAsConst(hanwangResults)) {
        // A result needs a request with at least one picture and a parsed response; the first
        // picture is also the sort key.
        if (result && result->request && !result->request->images.isEmpty() && result->response)
            sorted.append(result);
    }
    std::stable_sort(sorted.begin(), sorted.end(), HanwangResultBefore);
    for (const QSharedPointer<HanwangResult> &result : qAsConst(sorted)) {
        // One result may carry several pictures; each one whose page is in the response gives a
        // page, the rest are skipped without a message.
        for (const QSharedPointer<HanwangImage> &image : qAsConst(result->request->images)) {
            if (const QSharedPointer<HanwangPageResult> page = result->response->FindPage(image->pageIndex))
                WriteHanwangPage(image->pageIndex, QByteArray::fromBase64(image->content.toUtf8()), image->format, page);
        }
    }
    return creator->SaveToBuffer();
}

void OcrOfdBuilder::WriteHanwangPage(int pageIndex, const QByteArray &bytes, const QString &format,
                                     const QSharedPointer<HanwangPageResult> &result)
{
    QSizeF pageSize;
    const QSharedPointer<OfdCreatorPage> page = AddPageFrame(pageIndex, bytes, format, pageSize);
    if (!page || result->chars.isEmpty())
        return;
    const QSizeF imageSize = UsableImageSize(QSizeF(result->imageWidth, result->imageHeight), bytes, pageIndex);
    if (imageSize.isEmpty())
        return;
    const bool visible = RarEvuzurConfig::Instance()->IsOcrShowText();
    for (const QSharedPointer<HanwangChar> &ch : qAsConst(result->chars)) {
        double left = 0, top = 0, width = 0, height = 0;
        if (ch->text.isEmpty() || !PositionToRect(ch->position, left, top, width, height))
            continue;
        const QPointF at = ScaleToPage(imageSize, pageSize, left, top);
        // Enlarged and raised by a tenth of the enlarged height.
        const double w = HanwangBoxShare * width * pageSize.width() / imageSize.width();
        const double h = HanwangBoxShare * height * pageSize.height() / imageSize.height();
        // The left edge keeps its scaled place while the width grows, so the box widens only to
        // the right.
        page->AddText(ch->text, visible, at.x(), at.y() - HanwangRaise * h, w, h);
    }
}

bool HanwangResultBefore(const QSharedPointer<HanwangResult> &a, const QSharedPointer<HanwangResult> &b)
{
    // Both results must have at least one request picture; BuildHanwangOfd filters the others out
    // before sorting.
    return a->request->images.first()->pageIndex < b->request->images.first()->pageIndex;
}

bool PositionToRect(const QVector<int> &position, double &left, double &top, double &width, double &height)
{
    if (position.size() != 4)
        return false;
    left = position[0];
    top = position[1];
    // Example: 10, 20, 60, 45 gives left 10, top 20, width 50, height 25; the subtraction is done
    // in double so large ints do not overflow.
    width = double(position[2]) - position[0];
    height = double(position[3]) - position[1];
    return true;
}

bool TanzhiResultBefore(const QSharedPointer<TanzhiResult> &a, const QSharedPointer<TanzhiResult> &b)
{
    return FirstPageIndex(a) < FirstPageIndex(b);
}

bool QuadBounds(const QVector<double> &numbers, double &left, double &top, double &width, double &height)
{
    if (numbers.size() != 8)
        return false;
    // The axis-aligned box around four corners in any order: corners (10,5), (40,8), (38,30),
    // (9,28) give left 9, top 5, width 31, height 25.
    double minX = numbers[0], maxX = numbers[0], minY = numbers[1], maxY = numbers[1];
    for (int i = 2; i < 8; i += 2) {
        minX = std::min(minX, numbers[i]);
        maxX = std::max(maxX, numbers[i]);
        minY = std::min(minY, numbers[i + 1]);
        maxY = std::max(maxY, numbers[i + 1]);
    }
    left = minX;
    top = minY;
    width = maxX - minX;
    height = maxY - minY;
    return true;
}

QPointF ScaleToPage(const QSizeF &imageSize, const QSizeF &pageSize, double x, double y)
{
    // Each axis is scaled on its own, so a picture of another aspect ratio is stretched to the
    // page; x 1000 of a 2000 px picture on a page 210 wide gives 105. The image size must be
    // non-empty, which the callers check.
    return QPointF(x * pageSize.width() / imageSize.width(), y * pageSize.height() / imageSize.height());
}

QSizeF TanzhiImageSize(const QSharedPointer<TanzhiResultItem> &item)
{
    // An entry that does not convert to a number becomes 0, which UsableImageSize then rejects.
    for (const QSharedPointer<TanzhiDocument> &document : qAsConst(item->documents)) {
        if (document->imageSize.size() == 2)
            return QSizeF(document->imageSize.at(0).toDouble(), document->imageSize.at(1).toDouble());
    }
    return QSizeF(-1, -1);
}

QList<QSharedPointer<TanzhiCharInfo>> CollectTanzhiChars(const QSharedPointer<TanzhiResultItem> &item)
{
    QList<QSharedPointer<TanzhiCharInfo>> chars;
    // The characters of every line of every document, in order, in one flat list.
    for (const QSharedPointer<TanzhiDocument> &document : qAsConst(item->documents)) {
        for (const QSharedPointer<TanzhiTextLine> &line : qAsConst(document->text))
            chars.append(line->charInfos);
    }
    return chars;
}
