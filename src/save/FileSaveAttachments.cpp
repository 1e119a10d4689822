/*
 * Builds the attachments index of a rebuilt package. Init names the root and gives it the OFD
 * namespace. Each AddAttachment then appends an Attachment element under an ID drawn from the
 * owner's counter and queues the attached bytes under a file name led by that ID.
 */
#include "save/FileSaveAttachments.h"

#include "core/OfdCommon.h"
#include "creator/OfdCreator.h"
#include "model/OfdXmlAttachment.h"

namespace {
const QString IdName = QStringLiteral("ID");
} // namespace

FileSaveAttachments::~FileSaveAttachments() = default;

void FileSaveAttachments::Init()
{
    root->SetName(QStringLiteral("Attachments"));
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

void FileSaveAttachments::AddAttachment(const OfdXmlAttachment &attachment, const QByteArray &bytes)
{
    const XmlNodePtr element = root->CreateChild(QStringLiteral("Attachment"));
    const int id = owner->NextId();
    for (const XmlAttribute &attribute : attachment.GetAttributes())
        element->SetAttribute(attribute.first, attribute.first == IdName ? QString::number(id) : attribute.second);
    // A source without an ID attribute gets one here, so each entry carries the new ID.
    if (element->GetAttribute(IdName).isNull())
        element->SetAttributeInt(IdName, id);
    // The suffix stays: readers decide by it how to show the file.
    const QString name = QStringLiteral("%1_%2").arg(id).arg(FileNameOf(attachment.GetFileLoc()));
    element->CreateChildWithText(QStringLiteral("FileLoc"), name);
    files.append(MakeEntry(ResolvePath(name), bytes));
}

PackageEntryList FileSaveAttachments::GetFiles()
{
    return OfdCreatorFile::GetFiles() + files;
}
