/*
 * Keeps the user's watermark templates in memory and mirrors them to one JSON file per template in
 * a folder. The constructor reads every "*.json" file and moves unparsable ones aside with
 * KeepAside, then makes the folder. Add and RemoveById change only the list; nothing reaches disk
 * until Save or SaveAll. _ownedFiles records each file read or written, so SaveAll deletes only
 * files this store knows and leaves anything else in the folder alone. One process-wide store
 * lives in a function-local slot reached through Instance and ResetInstance.
 */
#include "watermark/WatermarkTemplateManage.h"

#include "core/OfdCommon.h"
#include "watermark/WatermarkLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

namespace {
// Used as spelled: renaming it would leave templates saved under this name unread.
const char FolderName[] = "wartermark";
// Kept-aside names end in this suffix, or in it plus "-n", not in ".json", so ListTemplateFiles
// never lists them again.
const char AsideSuffix[] = ".unreadable";
// Numbered names tried for a file kept aside before giving up.
const int MaxAsideNumber = 999;

// A function-local static, so the slot exists before the first Instance or ResetInstance call,
// whatever the order of static initialisation.
std::unique_ptr<WatermarkTemplateManage> &InstanceSlot()
{
    static std::unique_ptr<WatermarkTemplateManage> slot;
    return slot;
}
} // namespace

WatermarkTemplateManage *WatermarkTemplateManage::Instance()
{
    std::unique_ptr<WatermarkTemplateManage> &slot = InstanceSlot();
    if (!slot)
        slot = std::make_unique<WatermarkTemplateManage>(DefaultFolder());
    return slot.get();
}

void WatermarkTemplateManage::ResetInstance(const QString &folder)
{
    // The previous store is destroyed here, so a pointer returned by an earlier Instance call must
    // not be used afterwards; the new store loads its folder in its constructor.
    InstanceSlot() = std::make_unique<WatermarkTemplateManage>(folder);
}

QString WatermarkTemplateManage::DefaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty result leaves the store without a folder: nothing is then listed, loaded or saved.
    return base.isEmpty() ? QString() : QDir(base).absoluteFilePath(QLatin1String(FolderName));
}

bool WatermarkTemplateManage::IsValidId(const QString &id)
{
    // Static, so it is compiled once. Anchored at both ends, so an ID such as "../x" or "…-….json"
    // is refused and every path from FilePathForId lies directly in the folder.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(id).hasMatch();
}

WatermarkTemplateManage::WatermarkTemplateManage(const QString &folder)
    : _folder(folder.isEmpty() ? QString() : QDir(folder).absolutePath())
{
    // Loading comes first; when the folder is missing, ListTemplateFiles returns nothing, and
    // EnsureFolder then creates it for later saves.
    LoadAll();
    EnsureFolder();
}

QString WatermarkTemplateManage::FilePathForId(const QString &id) const
{
    if (_folder.isEmpty() || !IsValidId(id))
        return QString();
    return QDir(_folder).absoluteFilePath(id + QLatin1String(".json"));
}

QStringList WatermarkTemplateManage::ListTemplateFiles() const
{
    if (_folder.isEmpty())
        return {};
    QDir folder(_folder);
    if (!folder.exists())
        return {};
    folder.setNameFilters({QStringLiteral("*.json")});
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Unsorted);
    QStringList paths;
    for (const QFileInfo &info : folder.entryInfoList())
        paths.append(info.absoluteFilePath());
    return paths;
}

void WatermarkTemplateManage::LoadAll()
{
    for (const QString &path : ListTemplateFiles()) {
        const QSharedPointer<WatermarkTemplate> watermark = WatermarkTemplate::FromJson(ReadFileBytes(path));
        if (!watermark || !IsValidId(watermark->WatermarkId)) {
            qCWarning(lcWatermark) << "[WatermarkTemplateManage::LoadAll] no usable template in" << path;
            KeepAside(path);
            continue;
        }
        // A later file with an ID already loaded replaces the earlier template in the list, and
        // both paths stay owned. For example, "copy.json" holding ID X: at the next SaveAll, X is
        // written to "X.json" and "copy.json" is deleted.
        RemoveById(watermark->WatermarkId);
        _templates.append(watermark);
        _ownedFiles.insert(path);
    }
}

bool WatermarkTemplateManage::EnsureFolder() const
{
    if (_folder.isEmpty() || !MakePath(_folder)) {
        qCWarning(lcWatermark) << "[WatermarkTemplateManage::EnsureFolder] cannot make" << _folder;
        return false;
    }
    qCDebug(lcWatermark) << "watermark fullpath:" << _folder;
    return true;
}

bool WatermarkTemplateManage::Save(const QSharedPointer<WatermarkTemplate> &watermark)
{
    const QString path = watermark ? FilePathForId(watermark->WatermarkId) : QString();
    if (path.isEmpty()) {
        qCWarning(lcWatermark) << "[WatermarkTemplateManage::Save] refused template ID"
                               << (watermark ? watermark->WatermarkId : QString());
        return false;
    }
    // WriteFileBytes replaces the file only once every byte reached the new one.
    if (!MakePath(_folder) || !WriteFileBytes(path, watermark->ToJson())) {
        qCWarning(lcWatermark) << "[WatermarkTemplateManage::Save] not written" << path;
        return false;
    }
    _ownedFiles.insert(path);
    return true;
}

bool WatermarkTemplateManage::SaveAll()
{
    bool allDone = true;
    QSet<QString> current;
    for (const QSharedPointer<WatermarkTemplate> &watermark : _templates) {
        // Save comes before && so that every template is still attempted after one fails.
        allDone = Save(watermark) && allDone;
        // Collects each template's own file; a refused ID adds an empty string, which matches no
        // listed path.
        current.insert(FilePathForId(watermark->WatermarkId));
    }
    for (const QString &path : ListTemplateFiles()) {
        // Deleted only when owned and no current template maps to it; files this store never read
        // or wrote stay.
        if (current.contains(path) || !_ownedFiles.contains(path))
            continue;
        if (RemoveFile(path)) {
            _ownedFiles.remove(path);
        } else {
            qCWarning(lcWatermark) << "[WatermarkTemplateManage::SaveAll] not deleted" << path;
            allDone = false;
        }
    }
    return allDone;
}

bool WatermarkTemplateManage::RemoveById(const QString &id)
{
    for (int i = 0; i < _templates.size(); ++i) {
        if (_templates.at(i)->WatermarkId == id) {
            _templates.removeAt(i);
            return true;
        }
    }
    return false;
}

bool WatermarkTemplateManage::Add(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark || !IsValidId(watermark->WatermarkId)) {
        qCWarning(lcWatermark) << "[WatermarkTemplateManage::Add] refused template ID"
                               << (watermark ? watermark->WatermarkId : QString());
        return false;
    }
    RemoveById(watermark->WatermarkId);
    _templates.append(watermark);
    return true;
}

void WatermarkTemplateManage::KeepAside(const QString &path) const
{
    // Tries "<path>.unreadable", then "<path>.unreadable-1" up to "-999", skipping names already
    // taken.
    for (int number = 0; number <= MaxAsideNumber; ++number) {
        QString aside = path + QLatin1String(AsideSuffix);
        if (number > 0)
            aside += QLatin1Char('-') + QString::number(number);
        if (QFileInfo::exists(aside))
            continue;
        if (QFile::rename(path, aside)) {
            qCWarning(lcWatermark) << "[WatermarkTemplateManage::KeepAside] kept as" << aside;
            return;
        }
        // A failed rename ends the search instead of trying the next number. The file keeps its
        // ".json" name and is read again on the next load.
        break;
    }
    qCWarning(lcWatermark) << "[WatermarkTemplateManage::KeepAside] cannot move aside" << path;
}
