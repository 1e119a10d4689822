/*
 * Reads a colour space resource and answers which family it names by exact comparison of its Type
 * string. It also scales components whose bit width is not 8 onto the 0..255 range that the colour
 * conversion expects.
 */
#include "OfdTypeColorSpace.h"

#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

void OfdTypeColorSpace::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    ID = element->GetAttributeInt(OfdXmlVocabulary::ID, 0);
    Type = element->GetAttribute(OfdXmlVocabulary::Type);
    BitsPerComponent = element->GetAttributeInt(OfdXmlVocabulary::BitsPerComponent, 0);
    // Both a missing attribute and an explicit 0 become 8 bits.
    if (BitsPerComponent == 0)
        BitsPerComponent = 8;
}

bool OfdTypeColorSpace::IsRgb() const
{
    return Type == OfdXmlVocabulary::RGB;
}

bool OfdTypeColorSpace::IsGray() const
{
    return Type == OfdXmlVocabulary::GRAY;
}

bool OfdTypeColorSpace::IsCmyk() const
{
    return Type == OfdXmlVocabulary::CMYK;
}

bool OfdTypeColorSpace::NeedsNormalization() const
{
    return BitsPerComponent == 1 || BitsPerComponent == 2 || BitsPerComponent == 4
           || BitsPerComponent == 16;
}

QVector<float> OfdTypeColorSpace::NormalizeComponents(const QVector<float> &components) const
{
    float factor = 1;
    // Each factor maps the largest code to 255: 1 × 255, 3 × 85, 15 × 17 and 65535 × 255/65535.
    // Other widths keep a factor of 1, so the components come back as a copy.
    switch (BitsPerComponent) {
    case 1:
        factor = 255;
        break;
    case 2:
        factor = 85;
        break;
    case 4:
        factor = 17;
        break;
    case 16:
        factor = 255.0f / 65535.0f;
        break;
    default:
        break;
    }
    QVector<float> normalized;
    normalized.reserve(components.size());
    for (float component : components)
        normalized.append(component * factor);
    return normalized;
}
