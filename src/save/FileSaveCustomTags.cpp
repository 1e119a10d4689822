/*
 * Builds the custom tags index of a rebuilt package. Each entry is a copy of the source CustomTag
 * whose FileLoc and SchemaLoc are replaced by names numbered from the part's counter, and the tag
 * and schema bytes are queued under those names. GetFiles puts the queued files before the index's
 * own entries.
 */
#include "save/FileSaveCustomTags.h"

#include "core/OfdCommon.h"

namespace {
const QString FileLocName = QStringLiteral("FileLoc");
const QString SchemaLocName = QStringLiteral("SchemaLoc");
} // namespace

FileSaveCustomTags::~FileSaveCustomTags() = default;

void FileSaveCustomTags::Init()
{
    root->SetName(QStringLiteral("CustomTags"));
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

void FileSaveCustomTags::AddCustomTag(const XmlNodePtr &sourceEntry, const QByteArray &tagBytes,
                                      const QByteArray &schemaBytes)
{
    const XmlNodePtr entry = sourceEntry->DeepClone();
    const QString schemaName = entry->GetChild(SchemaLocName)
                                   ? FileNameOf(entry->GetChild(SchemaLocName)->GetText())
                                   : QString();
    // The old locations are removed so that only the new names written below remain.
    entry->RemoveChildren(FileLocName);
    entry->RemoveChildren(SchemaLocName);
    root->AppendChild(entry);
    const int number = tagCount++;
    // The schema file keeps its own name after the number. With no schema bytes or no name, the
    // entry gets no SchemaLoc.
    if (!schemaBytes.isEmpty() && !schemaName.isEmpty()) {
        const QString name = QStringLiteral("CustomTag_%1_%2").arg(number).arg(schemaName);
        entry->CreateChildWithText(SchemaLocName, name);
        files.append(MakeEntry(ResolvePath(name), schemaBytes));
    }
    const QString name = QStringLiteral("CustomTag_%1.xml").arg(number);
    entry->CreateChildWithText(FileLocName, name);
    files.append(MakeEntry(ResolvePath(name), tagBytes));
}

PackageEntryList FileSaveCustomTags::GetFiles()
{
    return files + OfdCreatorFile::GetFiles();
}
