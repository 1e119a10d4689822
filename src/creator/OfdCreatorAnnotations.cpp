/*
 * Builds the Annotations index part and one annotation file per page record added. Each record
 * gets a Page entry with its PageID and file location, and its own tree is written to that
 * location when files are collected. Nothing at all is written while no record has been added.
 */
#include "creator/OfdCreatorAnnotations.h"

OfdCreatorAnnotations::~OfdCreatorAnnotations() = default;

void OfdCreatorAnnotations::Init()
{
    root->SetName(QStringLiteral("Annotations"));
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

void OfdCreatorAnnotations::AddPageAnnotations(const QSharedPointer<CreatorPageAnnotationsRecord> &record)
{
    record->path = AddPageEntry(QString::number(record->pageId));
    pages.append(record);
}

QString OfdCreatorAnnotations::AddPageEntry(const QString &pageIdText)
{
    // The file is numbered by the count before the record is appended, so the first one is
    // Annotation0.xml, placed under the part's top folder.
    const QString name = QStringLiteral("Annots/Annotation%1.xml").arg(pages.size());
    const QString filePath = JoinPath(GetTopFolder(), name);
    const XmlNodePtr page = root->CreateChild(QStringLiteral("Page"), true);
    page->AddAttribute(QStringLiteral("PageID"), pageIdText);
    page->CreateChildWithText(QStringLiteral("FileLoc"), filePath, true);
    return filePath;
}

PackageEntryList OfdCreatorAnnotations::GetFiles()
{
    if (pages.isEmpty())
        return {};
    PackageEntryList files = OfdCreatorFile::GetFiles();
    for (const QSharedPointer<CreatorPageAnnotationsRecord> &record : qAsConst(pages))
        files.append(MakeEntry(record->path, XmlBytes(record->root)));
    return files;
}
