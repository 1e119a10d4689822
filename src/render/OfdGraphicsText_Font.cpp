/*
 * Builds the item's Qt font from the text object and its font resource, finds the document's font
 * service and installed faces, and measures the ascent. CreateQtFont hands off to
 * CreateQtFontFromEmbedFile when the resource names a FontFile; otherwise it resolves a family
 * name through AppFontMatcher and sets style hint, weight, slant, point size and hinting. Both
 * paths pin the attributes they leave unset, so a painter's device font cannot add to them.
 * ApplyQtFont creates the font on first use, and GetAscent caches its first result for the item's
 * life.
 */
#include "render/OfdGraphicsText.h"

#include "core/OfdUnits.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontMatcher.h"
#include "fonts/AppFontmanage.h"
#include "fonts/FontFamilyNames.h"
#include "fonts/SystemFontLCD.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeFont.h"
#include "render/OfdPageSceneContext.h"
#include "render/RenderLog.h"
#include "render/TextFontResolution.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QPainter>

namespace {

double PointSizeOf(float sizeMm)
{
    // Millimetres become pixels, then points; qAbs makes a negative Size give the same point size
    // as a positive one.
    return qAbs(PxToPt(double(sizeMm) * PixelsPerMm()));
}

void SetPointSize(QFont &font, double points)
{
    // A size that is not a positive number cannot make a usable font; Qt keeps its default.
    if (qIsFinite(points) && points > 0)
        font.setPointSizeF(points);
}

void SetTypeWriterHint(QFont &font)
{
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
}

void SetHinting(QFont &font, const QString &name, const QString &resolved)
{
    font.setHintingPreference(IsLatinRendering(name, resolved, QString()) ? QFont::PreferDefaultHinting
                                                                          : QFont::PreferNoHinting);
}

// A page's text is drawn as its document says in every painter: a painter fills what a font
// leaves unset from its device's font, and a widget's font carries its style sheet's weight,
// families and underline, so the view drew the page bold where tiles and pictures did not.
void KeepFromDeviceFonts(QFont &font)
{
    // resolve() is the mask of attributes set explicitly, so only unset ones are pinned: a Bold
    // weight set earlier is kept.
    const uint set = font.resolve();
    if (!(set & QFont::WeightResolved))
        font.setWeight(QFont::Normal);
    if (!(set & QFont::FamiliesResolved))
        font.setFamilies(QStringList());
    if (!(set & QFont::UnderlineResolved))
        font.setUnderline(false);
    if (!(set & QFont::OverlineResolved))
        font.setOverline(false);
    if (!(set & QFont::StrikeOutResolved))
        font.setStrikeOut(false);
}

} // namespace

bool OfdGraphicsText::CreateQtFont()
{
    // A zero Size makes no font, and ApplyQtFont then returns false.
    if (!textObject || textObject->Size == 0)
        return false;
    const QSharedPointer<OfdTypeFont> font = textObject->GetFont();
    if (font && !font->FontFile.isEmpty())
        return CreateQtFontFromEmbedFile(font->FontFile, textObject->Size);

    // Without a resource the name is SimSun; otherwise FontName is used, or FamilyName when
    // FontName is empty.
    const QString name = !font ? QStringLiteral("SimSun") : !font->FontName.isEmpty() ? font->FontName : font->FamilyName;
    const QString resolved = AppFontMatcher::Instance()->ResolveFamilyName(name);
    const FontStyleFlags style = ParseFontStyleName(name);
    const bool monospace = style.isMonospace || IsMonospaceFamilyName(name);
    const bool fontBold = font && font->Bold;

    auto made = QSharedPointer<QFont>::create();
    made->setFamily(resolved);
    // boldRequested, which also counts Weight 600 and above, is used only for the XiaoBiaoSong
    // families; in the other cases bold comes from the resource flag or the name's style, else
    // Weight goes through ApplyOfdWeight.
    const bool boldRequested = fontBold || style.isBold || textObject->Weight > 599;
    // A fixed-width or monospace match takes the typewriter hint before the resource's Serif flag
    // is considered.
    if ((font && font->FixedWidth) || monospace || IsLatinMonospaceFamily(resolved))
        SetTypeWriterHint(*made);
    else if (font && font->Serif)
        made->setStyleHint(QFont::Serif, QFont::PreferDefault);
    if (IsXiaoBiaoSongFamily(name) || IsXiaoBiaoSongFamily(resolved))
        made->setWeight(XiaoBiaoSongWeight(resolved, boldRequested));
    else if (fontBold || style.isBold)
        made->setWeight(QFont::Bold);
    else
        ApplyOfdWeight(*made, textObject->Weight);
    made->setItalic((font && font->Italic) || textObject->Italic || style.isItalic);
    SetPointSize(*made, PointSizeOf(textObject->Size));
    SetHinting(*made, name, resolved);
    KeepFromDeviceFonts(*made);
    qtFont = made;
    // GetAscent of a text object with a font resource needs the installed face: it opens
    // while Qt matches the font.
    if (font)
        AppFontmanage::PrepareInstalledFamily(resolved);
    return true;
}

bool OfdGraphicsText::CreateQtFontFromEmbedFile(const QString &fontFile, float size)
{
    const QSharedPointer<OfdFileManageBase> document = textObject ? textObject->GetFileManage() : nullptr;
    if (!document) {
        qCWarning(lcRender) << "[CreateQtFontFromEmbedFile] FileManage is NULL! FontFile:" << fontFile;
        return false;
    }
    const QSharedPointer<OfdTypeFont> font = textObject->GetFont();
    // The family is the one the document gives the font file, else the resource's FontName, else
    // SimSun.
    QString family = document->GetDocumentFontFamily(fontFile);
    if (family.isEmpty()) {
        if (font && !font->FontName.isEmpty()) {
            family = font->FontName;
        } else {
            qCWarning(lcRender).noquote() << "  → No FontName available, using SimSun as last resort";
            family = QStringLiteral("SimSun");
        }
    }
    auto made = QSharedPointer<QFont>::create();
    const QString resolved = AppFontMatcher::Instance()->ResolveFamilyName(family);
    const FontStyleFlags style = ParseFontStyleName(family);
    made->setFamily(resolved);
    if (style.isMonospace || IsMonospaceFamilyName(family) || IsLatinMonospaceFamily(resolved))
        SetTypeWriterHint(*made);
    // This path sets bold only for the resource flag, the name's style or Weight 700 and above;
    // lighter weights keep Qt's default.
    if ((font && font->Bold) || textObject->Weight > 699 || style.isBold)
        made->setWeight(QFont::Bold);
    made->setItalic((font && font->Italic) || textObject->Italic || style.isItalic);
    SetPointSize(*made, PointSizeOf(size));
    SetHinting(*made, family, resolved);
    KeepFromDeviceFonts(*made);
    qtFont = made;
    return true;
}

bool OfdGraphicsText::ApplyQtFont(QPainter *painter)
{
    if (!qtFont && !CreateQtFont())
        return false;
    if (!qtFont)
        return false;
    painter->setFont(*qtFont);
    return true;
}

QSharedPointer<AppFontmanage> OfdGraphicsText::GetFontManage() const
{
    // Set up once per item; every character of a pass asks again.
    if (fontService)
        return fontService;
    // The scene context's document comes before the page item's own; the result is not stored, so
    // each call repeats the lookup while fontService is unset.
    if (const OfdPageSceneContext *context = GetSceneContext()) {
        if (const QSharedPointer<OfdFileManage> document = context->GetOfdFileManage())
            return document->GetAppFontmanage();
    }
    const QSharedPointer<OfdPageItem> object = GetPageItem();
    const QSharedPointer<OfdFileManageBase> document = object ? object->GetFileManage() : nullptr;
    return document ? document->GetAppFontmanage() : nullptr;
}

const OfdTypeFont *OfdGraphicsText::PeekFontResource() const
{
    return textObject ? textObject->GetFont().data() : nullptr;
}

AppFontmanage *OfdGraphicsText::PeekFontManage() const
{
    return fontService ? fontService.data() : GetFontManage().data();
}

QString OfdGraphicsText::FindFontFile(const QString &family) const
{
    return SystemFontLCD::Instance()->FindFontFile(family);
}

SystemFontLocation OfdGraphicsText::FindFontFace(const QString &family, InstalledFaceWeight weight) const
{
    return SystemFontLCD::Instance()->FindWeightedFace(family, weight);
}

float OfdGraphicsText::GetAscent()
{
    if (ascentKnown)
        return ascent;
    // The flag is set before measuring, so the first result, even 0, is the one every later call
    // returns.
    ascentKnown = true;
    const QSharedPointer<OfdTypeFont> font = GetFontResource();
    if (font) {
        // The pixel size comes from the absolute Size, as in PointSizeOf.
        const float pixels = float(qAbs(textObject->Size) * PixelsPerMm());
        const QSharedPointer<AppFontmanage> fonts = GetFontManage();
        float measured = 0;
        // Embedded bytes are measured by the font service; otherwise the installed face that the
        // Qt font resolves to is opened and measured.
        if (!font->FontBytes.isEmpty()) {
            if (fonts)
                measured = fonts->GetAscent(font->FontFile, font->FontBytes, pixels);
        } else if (qtFont) {
            // Collections hold one face per language: the ascent is read from the face that draws.
            const SystemFontLocation location = FindFontFace(ResolvedFontFamily(*qtFont));
            AppFontEngine *engine =
                location.IsEmpty() || !fonts ? nullptr : fonts->GetEngineByFace(location);
            if (engine)
                measured = engine->GetAscent(pixels);
        }
        // A measurement that is not positive falls back to Qt's metrics of the item font, and to 0
        // when there is no font.
        if (measured > 0) {
            ascent = measured;
            return ascent;
        }
    }
    ascent = qtFont ? float(QFontMetricsF(*qtFont).ascent()) : 0.0f;
    return ascent;
}

float OfdGraphicsText::GetAscentForSize(double size)
{
    if (!ascentKnown) {
        ascentKnown = true;
        // The ascent is taken as the full size in pixels, e.g. 3.5 mm becomes 3.5 times
        // PixelsPerMm; once the ascent is known, later sizes are ignored.
        ascent = float(size * PixelsPerMm());
    }
    return ascent;
}
