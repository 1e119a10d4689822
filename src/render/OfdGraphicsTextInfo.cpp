/*
 * Reaches a character record's text item through its QPointer for font, scale, colour and repaint
 * queries. When the item is gone, or the pointer holds something other than an OfdGraphicsText,
 * each query logs a stale warning naming its caller and the character index, then returns a
 * neutral value: a default font, scale 1.0 or an invalid colour.
 */
#include "render/OfdGraphicsTextInfo.h"

#include "render/OfdGraphicsText.h"
#include "render/RenderLog.h"

#include <QDebug>

OfdGraphicsText *OfdGraphicsTextInfo::GetLiveText(const char *callerName) const
{
    // QPointer becomes null once its object is destroyed, so the cast gives null both for a
    // deleted item and for an object of another type.
    auto *item = dynamic_cast<OfdGraphicsText *>(textItem.data());
    if (!item) {
        qCWarning(lcRender).noquote() << "OfdGraphicsTextInfo::" << callerName << "- stale GraphicsText, charIndex=" << charIndex;
    }
    return item;
}

QFont OfdGraphicsTextInfo::GetFont() const
{
    OfdGraphicsText *item = GetLiveText("GetFont");
    return item ? item->GetScaledFont() : QFont();
}

double OfdGraphicsTextInfo::TextCtmScale() const
{
    OfdGraphicsText *item = GetLiveText("TextCtmScale");
    return item ? item->GetCtmScale() : 1.0;
}

QColor OfdGraphicsTextInfo::GetTextColor() const
{
    OfdGraphicsText *item = GetLiveText("GetTextColor");
    return item ? item->GetTextColor() : QColor();
}

OfdGraphicsText *OfdGraphicsTextInfo::GetGraphicsTextPtr() const
{
    return GetLiveText("GetGraphicsTextPtr");
}

void OfdGraphicsTextInfo::SetCurrentText(bool on)
{
    // The flag is stored even when the item is gone; only the repaint needs a live item.
    current = on;
    if (OfdGraphicsText *item = GetLiveText("SetCurrentText"))
        item->update();
}
