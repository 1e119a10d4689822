/*
 * Reads the DocInfo block of the DocBody chosen by the document index and copies its nine text
 * fields into members.
 */
#include "OfdXmlDocInfo.h"

#include "core/OfdXmlVocabulary.h"

#include <utility>

namespace Vocabulary = OfdXmlVocabulary;

bool OfdXmlDocInfo::PasrseXml(const QByteArray &bytes)
{
    // The bound counts all root children, not only DocBody elements. ReadDocInfo indexes DocBody
    // elements alone and checks its own bound.
    return OfdXml::PasrseXml(bytes) && GetDocIndex() >= 0 && GetDocIndex() < ParsedRoot()->GetChildren().size();
}

void OfdXmlDocInfo::ReadDocInfo()
{
    if (!ParsedRoot())
        return;
    const XmlNodeList bodies = ParsedRoot()->GetChildrenByName(Vocabulary::DocBody);
    const int index = GetDocIndex();
    const XmlNodePtr docInfo = index >= 0 && index < bodies.size() ? bodies.at(index)->GetChild(Vocabulary::DocInfo)
                                                                   : XmlNodePtr();
    if (!docInfo)
        return;
    // Each vocabulary name is paired with a reference to the member it fills, so the loop writes
    // the members in place.
    const std::pair<const QString &, QString &> fields[] = {
        {Vocabulary::DocID, DocID},       {Vocabulary::Title, Title},
        {Vocabulary::Subject, Subject},   {Vocabulary::Abstract, Abstract},
        {Vocabulary::Author, Author},     {Vocabulary::ModDate, ModDate},
        {Vocabulary::DocUsage, DocUsage}, {Vocabulary::CreationDate, CreationDate},
        {Vocabulary::Creator, Creator},
    };
    for (const auto &field : fields) {
        if (const XmlNodePtr child = docInfo->GetChild(field.first))
            field.second = child->GetText();
    }
}
