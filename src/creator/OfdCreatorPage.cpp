/*
 * Builds one drawn page: its Area, one Content layer created on first use, and the image and text
 * objects added to that layer. Each object takes a fresh ID from the owner. Images are entered as
 * multimedia resources through the owner, and text uses one default font registered once per page
 * and cached in fontId.
 */
#include "creator/OfdCreatorPage.h"

#include "creator/OfdCreator.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"

namespace {

// The text size is this share of the box height.
const double TextSizeShare = 0.92;
// Size is written at this share of the computed text size, while the baseline uses the unshared
// size.
const double WrittenSizeShare = 0.9;
// The baseline below the box top, per unit of text size: the ratio the program has always
// written at 96 dpi, fixed so that a file never depends on the screen it was made on.
const double BaselinePerSize = 1.1 * 4.0 * 25.4 / 96.0;
const int SizeDecimals = 3;

QString Number(double value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

OfdCreatorPage::~OfdCreatorPage() = default;

void OfdCreatorPage::Init()
{
    root->SetName(QStringLiteral("Page"));
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

void OfdCreatorPage::SetPageArea(const QRectF &rect)
{
    const XmlNodePtr box = root->GetOrCreateChild(QStringLiteral("Area"))->GetOrCreateChild(QStringLiteral("PhysicalBox"));
    // Only width and height are written, so a 210 by 297 rectangle gives 0 0 210 297 whatever its
    // x and y.
    box->SetText(QStringLiteral("0 0 %1 %2").arg(Number(rect.width()), Number(rect.height())));
}

XmlNodePtr OfdCreatorPage::GetLayer()
{
    bool created = false;
    // Only the first call creates Content and Layer, so every object on the page lands in the same
    // layer.
    const XmlNodePtr layer =
        root->GetOrCreateChild(QStringLiteral("Content"))->GetOrCreateChild(QStringLiteral("Layer"), &created);
    // The schema requires a layer's ID.
    if (created)
        layer->SetAttributeInt(QStringLiteral("ID"), owner->NextId());
    return layer;
}

void OfdCreatorPage::AddImage(const QByteArray &bytes, const QString &format, double x, double y, double width,
                              double height)
{
    auto media = QSharedPointer<OfdTypeMultiMedia>::create();
    media->Type = QStringLiteral("Image");
    media->Format = format.isEmpty() ? QStringLiteral("png") : format;
    media->MediaFile = QStringLiteral("image.%1").arg(media->Format);
    media->MediaBytes = bytes;
    const int resourceId = owner->AddMultiMedia(media);
    const XmlNodePtr image = GetLayer()->CreateChild(QStringLiteral("ImageObject"), true);
    image->SetAttributeInt(QStringLiteral("ID"), owner->NextId());
    image->SetAttributeInt(QStringLiteral("ResourceID"), resourceId);
    // The CTM only scales, by width and height, with no translation; the position is carried by
    // Boundary.
    image->SetAttribute(QStringLiteral("CTM"), QStringLiteral("%1 0 0 %2 0 0").arg(Number(width), Number(height)));
    image->SetAttribute(QStringLiteral("Boundary"),
                        QStringLiteral("%1 %2 %3 %4").arg(Number(x), Number(y), Number(width), Number(height)));
}

int OfdCreatorPage::GetDefaultFontId()
{
    // Zero means no font yet; the first call registers a font with renumber set, and every later
    // text object reuses its ID.
    if (fontId != 0)
        return fontId;
    auto font = QSharedPointer<OfdTypeFont>::create();
    // The family name is fixed and is reused as the font name.
    font->FamilyName = QStringLiteral("宋体");
    font->FontName = font->FamilyName;
    fontId = owner->AddFont(font, true);
    return fontId;
}

void OfdCreatorPage::AddText(const QString &text, bool fill, double x, double y, double width, double height)
{
    const int font = GetDefaultFontId();
    const double size = height * TextSizeShare;
    const XmlNodePtr object = GetLayer()->CreateChild(QStringLiteral("TextObject"), true);
    object->SetAttributeInt(QStringLiteral("ID"), owner->NextId());
    // Worked example: height 10 gives size 9.2, a written Size of 8.28 and a baseline Y of about
    // 10.710.
    object->SetAttributeDouble(QStringLiteral("Size"), SizeDecimals, size * WrittenSizeShare);
    object->SetAttributeInt(QStringLiteral("Font"), font);
    // The boundary is widened from the given box: width 50 and height 10 give x y 110 30.
    object->SetAttribute(QStringLiteral("Boundary"), QStringLiteral("%1 %2 %3 %4")
                                                         .arg(Number(x), Number(y), Number(2 * width + 10),
                                                              Number(2 * height + 10)));
    // Fill is written only to turn filling off.
    if (!fill)
        object->SetAttribute(QStringLiteral("Fill"), QStringLiteral("false"));
    const XmlNodePtr code = object->CreateChild(QStringLiteral("TextCode"), true);
    code->SetAttributeDouble(QStringLiteral("Y"), SizeDecimals, BaselinePerSize * size);
    code->SetText(text);
}
