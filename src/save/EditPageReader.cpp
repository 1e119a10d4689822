/*
 * Writes the page editor's edits into copies of page content for the package rebuild.
 * TakePageContent clones a page's XML and records its objects that have no ID. FinishPageContent
 * then applies whatever the setters stored for that page: object edits from its PageObjectIndex,
 * typed characters, new images and new paths. Existing objects are found either by the ID the
 * target gave them in the rebuilt package or by their place among the unnamed objects of their
 * kind. New object IDs, image resources and the RGB colour space all come from the EditPageTarget.
 * A page's edits must be set before its content is finished, and each page must be taken and
 * finished before the next one is taken.
 */
#include "save/EditPageReader.h"

#include "core/OfdUnits.h"
#include "edit/EditCharInfo.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlPage.h"
#include "render/EditImageInfo.h"
#include "render/EditPathInfo.h"
#include "save/EditPageTarget.h"
#include "save/MediaFormat.h"
#include "view/PageObjectIndex.h"
#include "save/PathExtent.h"
#include "save/SaveLog.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>

namespace {
// Full opacity on the 0 to 255 scale; an Alpha attribute is written only below it.
const int OpaqueAlpha = 255;
const QString AlphaName = QStringLiteral("Alpha");
const QString IdName = QStringLiteral("ID");
const QString TextObjectName = QStringLiteral("TextObject");
const QString ImageObjectName = QStringLiteral("ImageObject");
const QString PathObjectName = QStringLiteral("PathObject");
} // namespace

EditPageReader::EditPageReader(EditPageTarget *target, const QSharedPointer<OfdFileManage> &document)
    : target(target)
    , document(document)
{
}

EditPageReader::~EditPageReader() = default;

void EditPageReader::SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index)
{
    indexes.insert(pageId, index);
}

XmlNodePtr EditPageReader::TakePageContent(const QSharedPointer<OfdPageEntry> &entry)
{
    // The page ID comes from the entry's text; text that is not a number gives 0.
    const int pageId = entry->ID.toInt();
    const QSharedPointer<OfdXmlPage> page = document->GetPage(pageId);
    const XmlNodePtr root = page ? page->GetRootNode() : XmlNodePtr();
    if (!root) {
        qCWarning(lcSave) << "[EditPageReader::SavePage] nodePage is null, cannot save page" << pageId;
        return XmlNodePtr();
    }
    // A copy: the opened document keeps showing its own pages.
    const XmlNodePtr content = root->DeepClone();
    // The unnamed objects are noted on the copy, so FindObject's place indexes point into the
    // content that will be written.
    NoteObjectsWithoutId(content);
    return content;
}

void EditPageReader::NoteObjectsWithoutId(const XmlNodePtr &content)
{
    // Cleared on every take: only the most recently taken page's unnamed objects are known.
    unnamedObjects.clear();
    // Pre-order walk, so place 0 of a kind is the first such object in document order.
    const std::function<void(const XmlNodePtr &)> walk = [&](const XmlNodePtr &element) {
        const QString &name = element->GetName();
        if ((name == TextObjectName || name == ImageObjectName || name == PathObjectName)
            && element->GetAttributeInt(IdName, 0) <= 0)
            unnamedObjects[name].append(element);
        for (const XmlNodePtr &child : element->GetChildren())
            walk(child);
    };
    walk(content);
}

void EditPageReader::SetNewChars(int pageId, const NewCharList &chars)
{
    newChars.insert(pageId, chars);
}

// The page editor's records read its page items, which live on the GUI thread: a page with
// edits is written there while the rebuild waits.
void EditPageReader::FinishPageContent(const QSharedPointer<OfdPageEntry> &entry, const XmlNodePtr &content)
{
    const int pageId = entry->ID.toInt();
    QCoreApplication *application = QCoreApplication::instance();
    // Only pages with edits cross threads. The blocking queued call waits for the GUI thread,
    // which keeps the captured references valid, and the thread check avoids blocking the GUI
    // thread on itself. Without an application object the edits are written directly.
    if (HasEdits(pageId) && application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(application, [&] { WritePageEdits(pageId, content); }, Qt::BlockingQueuedConnection);
        return;
    }
    WritePageEdits(pageId, content);
}

bool EditPageReader::HasEdits(int pageId) const
{
    return indexes.contains(pageId) || newChars.contains(pageId) || newImages.contains(pageId) || newPaths.contains(pageId);
}

void EditPageReader::WritePageEdits(int pageId, const XmlNodePtr &content)
{
    // A page with only new items has no index; WriteNewChars then receives a null index.
    const QSharedPointer<PageObjectIndex> index = indexes.value(pageId);
    if (index)
        WriteObjectEdits(content, *index);
    WriteNewChars(content, newChars.value(pageId), index.data());
    WriteNewImages(content, newImages.value(pageId));
    WriteNewPaths(content, newPaths.value(pageId));
}

void EditPageReader::WriteObjectEdits(const XmlNodePtr &content, const PageObjectIndex &index)
{
    // Objects the index lists but the content no longer holds are skipped.
    for (int oldId : index.TextIds()) {
        if (const XmlNodePtr element = FindObject(content, TextObjectName, oldId))
            SaveTextObject(element, index.FindText(oldId));
    }
    for (int oldId : index.ImageIds()) {
        if (const XmlNodePtr element = FindObject(content, ImageObjectName, oldId))
            WriteEditedImage(element, *index.FindImage(oldId));
    }
    for (int oldId : index.PathIds()) {
        if (const XmlNodePtr element = FindObject(content, PathObjectName, oldId))
            WriteEditedPath(element, *index.FindPath(oldId));
    }
}

XmlNodePtr EditPageReader::FindObject(const XmlNodePtr &content, const QString &name, int oldId) const
{
    // The model names an object stored without an ID by its place among those of its kind.
    if (oldId < 0)
        return unnamedObjects.value(name).value(-oldId - 1);
    // A positive ID is translated through the IDs the target wrote. When there is no new ID the
    // object is not searched, and the search uses the rebuilt ID, so the content must already
    // carry renumbered IDs.
    const int newId = target->WrittenObjectId(oldId);
    return newId > 0 ? content->FindDescendantById(name, QString::number(newId)) : XmlNodePtr();
}

void EditPageReader::WriteEditedImage(const XmlNodePtr &element, const EditImageInfo &image)
{
    if (image.IsDeleted()) {
        element->RemoveFromParent();
        return;
    }
    // The clip belonged to the old placement.
    element->RemoveChild(QStringLiteral("Clips"));
    WriteImagePlacement(element, image);
}

void EditPageReader::WriteNewImages(const XmlNodePtr &page, const QVector<QSharedPointer<EditImageInfo>> &images)
{
    for (const QSharedPointer<EditImageInfo> &image : images) {
        if (!image || image->IsDeleted())
            continue;
        // Each new image is added to the page's body layer with a fresh ID from the target.
        const XmlNodePtr element = GetBodyLayer(page)->CreateChild(ImageObjectName);
        element->SetAttributeInt(IdName, target->NextId());
        WriteImagePlacement(element, *image);
    }
}

void EditPageReader::WriteImagePlacement(const XmlNodePtr &element, const EditImageInfo &image)
{
    // A picture whose bytes stay as stored keeps its resource; another one gets a resource of
    // its own, named by its real format: other objects may still show the stored picture under
    // the old resource.
    const QString resourceName = QStringLiteral("ResourceID");
    const QByteArray bytes = image.GetSaveData();
    // A new resource is made when the object has none or the bytes to save differ from the stored
    // ones; an image that was only moved or scaled keeps the same bytes and its ResourceID.
    if (element->GetAttributeInt(resourceName, 0) <= 0 || bytes != image.GetImageData()) {
        auto media = QSharedPointer<OfdTypeMultiMedia>::create();
        media->Type = QStringLiteral("Image");
        media->MediaBytes = bytes;
        // The format is detected from the bytes themselves, and the target returns the resource ID
        // written as ResourceID.
        media->Format = MediaFormat::FormatName(media->MediaBytes);
        media->MediaFile = QStringLiteral("Image.%1").arg(MediaFormat::FileSuffix(media->Format));
        element->SetAttributeInt(resourceName, target->AddMultiMedia(media));
    }
    // Alpha in 0..1 is scaled to 0..255: 0.5 gives qRound(127.5) = 128.
    if (image.GetAlpha() < 1)
        element->SetAttributeInt(AlphaName, qRound(image.GetAlpha() * OpaqueAlpha));
    else
        element->RemoveAttribute(AlphaName);
    // The picture is painted as a one-millimetre square carried by the transform (pixels).
    const QTransform transform = image.GetTransform();
    // A square one millimetre wide in pixels, mapped through the transform, gives the image's box
    // in pixels; the Boundary is that box converted to millimetres.
    const double side = PixelsPerMm();
    const QRectF box = transform.mapRect(QRectF(0, 0, side, side));
    const double mm = MmPerPixel();
    element->SetAttribute(QStringLiteral("Boundary"),
                          RectText(QRectF(box.x() * mm, box.y() * mm, box.width() * mm, box.height() * mm)));
    // The CTM is the transform shifted by the box's top-left corner, since the Boundary already
    // holds that offset. For example, a scale of 50 plus a move of (10, 20) pixels gives a box at
    // (10, 20), and the CTM keeps only the scale.
    element->SetAttribute(QStringLiteral("CTM"), CtmTextMm(transform * QTransform::fromTranslate(-box.x(), -box.y()), 0, 0));
}

void EditPageReader::WriteNewPaths(const XmlNodePtr &page, const QVector<QSharedPointer<EditPathInfo>> &paths)
{
    for (const QSharedPointer<EditPathInfo> &path : paths) {
        if (!path || path->IsDeleted())
            continue;
        const XmlNodePtr element = GetBodyLayer(page)->CreateChild(PathObjectName);
        element->SetAttributeInt(IdName, target->NextId());
        WriteEditedPath(element, *path);
    }
}

void EditPageReader::WriteEditedPath(const XmlNodePtr &element, const EditPathInfo &path)
{
    if (path.IsDeleted()) {
        element->RemoveFromParent();
        return;
    }
    const QSharedPointer<QPen> pen = path.GetPen();
    // The pen width is converted from pixels to millimetres; a path without a pen is given zero
    // width for its extent.
    const double lineWidthMm = pen ? pen->widthF() * MmPerPixel() : 0;
    const QRectF box = PathExtent::PageBox(path.GetPathData(), path.GetTransform(), lineWidthMm);
    element->SetAttribute(QStringLiteral("Boundary"), RectText(box));
    // The path's own coordinates are relative to the box.
    element->SetAttribute(QStringLiteral("CTM"), CtmTextMm(path.GetTransform(), -box.x(), -box.y()));
    // The path's own alpha replaces the alpha of both the pen colour and the brush colour.
    const auto withAlpha = [&path](QColor color) {
        color.setAlpha(path.GetAlpha());
        return color;
    };
    if (pen) {
        element->SetAttributeDouble(QStringLiteral("LineWidth"), -1, lineWidthMm);
        WriteColor(element, QStringLiteral("StrokeColor"), withAlpha(pen->color()));
    } else {
        // Without a pen the stroke colour is removed and stroking is switched off.
        element->RemoveChild(QStringLiteral("StrokeColor"));
        element->SetAttribute(QStringLiteral("Stroke"), QStringLiteral("false"));
    }
    const QSharedPointer<QBrush> brush = path.GetBrush();
    // A brush of style NoBrush is treated as no brush at all.
    if (brush && brush->style() != Qt::NoBrush) {
        WriteColor(element, QStringLiteral("FillColor"), withAlpha(brush->color()));
    } else {
        element->RemoveChild(QStringLiteral("FillColor"));
        element->SetAttribute(QStringLiteral("Fill"), QStringLiteral("false"));
    }
    // The AbbreviatedData child is created if missing and its text replaced by the edited path
    // data.
    element->GetOrCreateChild(QStringLiteral("AbbreviatedData"))->SetText(path.GetPathData());
}

void EditPageReader::WriteColor(const XmlNodePtr &element, const QString &name, const QColor &color)
{
    const XmlNodePtr node = element->GetOrCreateChild(name);
    // A colour written anew has no shading or pattern left of the old one.
    for (const XmlNodePtr &child : node->GetChildren())
        child->RemoveFromParent();
    // The target supplies the RGB colour space ID each time a colour is written; a non-positive ID
    // leaves the colour without a ColorSpace attribute.
    const int colorSpace = DefaultColorSpaceId();
    if (colorSpace > 0)
        node->SetAttributeInt(QStringLiteral("ColorSpace"), colorSpace);
    else
        node->RemoveAttribute(QStringLiteral("ColorSpace"));
    // Channels are written in 0 to 255 as "r g b", so pure red is "255 0 0".
    node->SetAttribute(QStringLiteral("Value"),
                       QStringLiteral("%1 %2 %3").arg(color.red()).arg(color.green()).arg(color.blue()));
    if (color.alpha() == OpaqueAlpha)
        node->RemoveAttribute(AlphaName);
    else
        node->SetAttributeInt(AlphaName, color.alpha());
}

void EditPageReader::WriteFillColor(const XmlNodePtr &element, const QColor &color)
{
    // No colour to write: the element keeps its own.
    if (!color.isValid())
        return;
    element->RemoveChild(QStringLiteral("FillColor"));
    // Black leaves the element with no FillColor child at all.
    if (color == QColor(Qt::black))
        return;
    // A fill colour stands before the stroke colour.
    const XmlNodePtr stroke = element->GetChild(QStringLiteral("StrokeColor"));
    // An empty FillColor is placed before the StrokeColor, and WriteColor's GetOrCreateChild then
    // fills that node in place instead of appending a new one.
    if (stroke)
        element->InsertChild(stroke, XmlNode::Create(QStringLiteral("FillColor")));
    WriteColor(element, QStringLiteral("FillColor"), color);
}

int EditPageReader::DefaultColorSpaceId()
{
    auto rgb = QSharedPointer<OfdTypeColorSpace>::create();
    rgb->Type = QStringLiteral("RGB");
    return target->AddColorSpace(rgb);
}

void EditPageReader::SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images)
{
    // A later call for the same page replaces its list; the same holds for the paths, characters
    // and indexes.
    newImages.insert(pageId, images);
}

void EditPageReader::SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths)
{
    newPaths.insert(pageId, paths);
}
