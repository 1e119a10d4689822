/*
 * Builds OFD.xml, the package's root part. Init names the part and its root element, adds DocType
 * and Version, and assigns node IDs. Init must run first, because each document's DocBody is found
 * or created by a node ID made from the document index. DocRoot, DocInfo and Signatures entries
 * all hang off that DocBody. The folder and path helpers are static, so other writers can name a
 * document's parts without this object.
 */
#include "creator/OfdCreatorRoot.h"

#include "core/OfdPackageNames.h"
#include "core/OfdSchemaOrder.h"

OfdCreatorRoot::~OfdCreatorRoot() = default;

void OfdCreatorRoot::Init()
{
    SetPath(OfdPackageNames::RootPart);
    root->SetName(OfdPackageNames::RootElement);
    SetOfdNamespace(root);
    root->AddAttribute(QStringLiteral("DocType"), QStringLiteral("OFD"));
    root->AddAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    root->AssignNodeIdsFromRoot();
}

QString OfdCreatorRoot::GetDocFolderName(int docIndex)
{
    return QStringLiteral("Doc_%1").arg(docIndex);
}

QString OfdCreatorRoot::GetDocRootPath(int docIndex)
{
    return QStringLiteral("%1/%2").arg(GetDocFolderName(docIndex), OfdPackageNames::DocumentPart);
}

XmlNodePtr OfdCreatorRoot::GetDocBody(int docIndex)
{
    bool created = false;
    // The DocBody is addressed by a node ID built from docIndex. A node that is found but has no
    // name is named DocBody, just as a newly created one is.
    const XmlNodePtr body = root->FindOrCreateByNodeId(QStringLiteral("0:0*1:%1").arg(docIndex), &created);
    if (created || body->GetName().isEmpty())
        body->SetName(QStringLiteral("DocBody"));
    return body;
}

void OfdCreatorRoot::AddDocRoot(int docIndex)
{
    GetDocBody(docIndex)->CreateChildWithText(QStringLiteral("DocRoot"), GetDocRootPath(docIndex));
}

XmlNodePtr OfdCreatorRoot::GetDocInfo(int docIndex)
{
    return OfdSchemaOrder::GetOrCreateChild(GetDocBody(docIndex), QStringLiteral("DocInfo"));
}

void OfdCreatorRoot::AddDocInfoItem(const QString &name, const QString &value, int docIndex)
{
    const XmlNodePtr docInfo = GetDocInfo(docIndex);
    docInfo->CreateChildWithText(name, value);
    // Sorting after every append keeps DocInfo's children in schema order, whatever order the
    // items are added in.
    OfdSchemaOrder::SortChildren(docInfo);
}

QString OfdCreatorRoot::SetSignaturesPath(int docIndex)
{
    // The path is relative to the package root, so docIndex 0 gives Doc_0/Signs/Signatures.xml.
    // GetOrCreateChild makes a second call overwrite the existing Signatures text rather than add
    // a second entry.
    const QString signaturesPath = QStringLiteral("%1/Signs/Signatures.xml").arg(GetDocFolderName(docIndex));
    GetDocBody(docIndex)->GetOrCreateChild(QStringLiteral("Signatures"))->SetText(signaturesPath);
    return signaturesPath;
}
