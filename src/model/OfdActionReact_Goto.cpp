/*
 * Reads a Goto action's Dest and, when run, converts its millimetre coordinates to pixels and asks
 * the callback to jump there.
 */
#include "OfdActionReact_Goto.h"

#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/OfdActionCallback.h"
#include "model/OfdActionDest.h"

namespace {

double NumberOf(const QString &text)
{
    return ParseNumberFastChars(text.size(), text.constData());
}

} // namespace

void OfdActionReact_Goto::ParseXml(const QSharedPointer<XmlNode> &node)
{
    if (!node)
        return;
    // Each Dest child replaces the previous one, so the last Dest element wins.
    for (const QSharedPointer<XmlNode> &child : node->GetChildren()) {
        if (child->GetName() != OfdXmlVocabulary::Dest)
            continue;
        Dest.reset(new OfdActionDest);
        Dest->ParseXml(child);
    }
}

void OfdActionReact_Goto::Execute(const QSharedPointer<OfdActionTrigger> &, OfdActionCallback *callback)
{
    if (!callback || !Dest || Dest->Type != QLatin1String("XYZ"))
        return;
    // Left and Top are scaled from millimetres to pixels while Zoom is passed unscaled. For
    // example, Left 10 with PixelsPerMm() of 4 gives an x of 40.
    callback->GotoPageDest(TextToInt(Dest->PageID), NumberOf(Dest->Left) * PixelsPerMm(),
                           NumberOf(Dest->Top) * PixelsPerMm(), NumberOf(Dest->Zoom));
}
