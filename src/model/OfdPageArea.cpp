/*
 * Reads a page's Area into rectangles and answers box queries with fallbacks. Parse notes which
 * optional boxes were present, and GetBox uses those flags to choose a box.
 */
#include "OfdPageArea.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"

namespace {

const QString ApplicationBoxName = QStringLiteral("ApplicationBox");
const QString ContentBoxName = QStringLiteral("ContentBox");
const QString BleedBoxName = QStringLiteral("BleedBox");

} // namespace

void OfdPageArea::Parse(const XmlNodePtr &area)
{
    if (!area)
        return;
    // Unknown children are ignored, and a repeated box name overwrites the earlier value, so the
    // last one wins.
    for (const XmlNodePtr &child : area->GetChildren()) {
        const QString &name = child->GetName();
        if (name == OfdXmlVocabulary::PhysicalBox) {
            PhysicalBox = ParseRect(child->GetText());
        } else if (name == ApplicationBoxName) {
            ApplicationBox = ParseRect(child->GetText());
            HasApplicationBox = true;
        } else if (name == ContentBoxName) {
            ContentBox = ParseRect(child->GetText());
            HasContentBox = true;
        } else if (name == BleedBoxName) {
            BleedBox = ParseRect(child->GetText());
            HasBleedBox = true;
        }
    }
}

QRectF OfdPageArea::GetBox(int boxType) const
{
    switch (boxType) {
    case 1:
        return HasApplicationBox ? ApplicationBox : PhysicalBox;
    case 2:
        // Example: with neither a ContentBox nor an ApplicationBox, type 2 goes to GetBox(1),
        // which returns PhysicalBox.
        return HasContentBox ? ContentBox : GetBox(1);
    case 3:
        return HasBleedBox ? BleedBox : PhysicalBox;
    default:
        return PhysicalBox;
    }
}
