/*
 * Keeps one DocFontEntry per font file path in a hash guarded by a mutex, filled by the first
 * family or data request for that path. A family request runs RegisterFont on the calling thread
 * when it is the GUI thread or no QGuiApplication exists. Otherwise it runs through a blocking
 * call onto the GUI thread, or not at all inside a PoolBuildScope, which only notes the path. The
 * destructor removes the application fonts the entries added.
 */
#include "DocFontRegistry.h"

#include "core/GuiThread.h"
#include "fonts/AppFontMatcher.h"
#include "fonts/FreeTypeFace.h"
#include "model/DocFontEntry.h"
#include "model/OfdFileManageBase.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// Null both without an application and under a plain QCoreApplication, which keeps every font
// database call out when there is no GUI.
QGuiApplication *GuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}

thread_local DocFontRegistry::PoolBuildScope *currentPoolBuild = nullptr;

// Trimmed family names of the font's name table, each once regardless of letter case.
QStringList FamilyNames(const QByteArray &bytes)
{
    QStringList names;
    FreeTypeFace face;
    if (!face.LoadFromData(bytes))
        return names;
    for (const QString &name : face.GetFamilyNames()) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !names.contains(trimmed, Qt::CaseInsensitive))
            names.append(trimmed);
    }
    return names;
}

void RemoveApplicationFonts(const QList<int> &ids)
{
    for (int id : ids)
        QFontDatabase::removeApplicationFont(id);
    AppFontMatcher::Instance()->ClearCaches();
}

} // namespace

DocFontRegistry::DocFontRegistry() = default;

// -1 and NotAttempted are both below zero, so only fonts this registry added are removed. Off the
// GUI thread the ids are copied into a queued call, which may run after the registry is gone.
DocFontRegistry::~DocFontRegistry()
{
    QList<int> ids;
    for (const QSharedPointer<DocFontEntry> &entry : qAsConst(fonts)) {
        if (entry->AppFontId >= 0)
            ids.append(entry->AppFontId);
    }
    QGuiApplication *application = GuiApplication();
    if (ids.isEmpty() || !application)
        return;
    if (IsGuiThread())
        RemoveApplicationFonts(ids);
    else
        QMetaObject::invokeMethod(application, [ids] { RemoveApplicationFonts(ids); }, Qt::QueuedConnection);
}

void DocFontRegistry::SetOwner(OfdFileManageBase *document)
{
    owner = document;
}

QSharedPointer<DocFontEntry> DocFontRegistry::FindEntry(const QString &fontFilePath)
{
    std::lock_guard<std::mutex> lock(mutex);
    return fonts.value(fontFilePath);
}

DocFontRegistry::PoolBuildScope::PoolBuildScope()
    : outer(currentPoolBuild)
{
    currentPoolBuild = this;
}

DocFontRegistry::PoolBuildScope::~PoolBuildScope()
{
    currentPoolBuild = outer;
}

QString DocFontRegistry::GetFontFamily(const QString &fontFilePath)
{
    const QSharedPointer<DocFontEntry> entry = FindEntry(fontFilePath);
    QGuiApplication *application = GuiApplication();
    const bool offGuiThread = application && !IsGuiThread();
    // Only a path with no entry yet is deferred, and each path is noted once per scope.
    if (offGuiThread && currentPoolBuild && !entry) {
        currentPoolBuild->guiThreadNeeded = true;
        if (!currentPoolBuild->wantedFonts.contains(fontFilePath))
            currentPoolBuild->wantedFonts.append(fontFilePath);
        return QString();
    }
    if (entry)
        return entry->Family;
    if (offGuiThread) {
        // The font database expects the GUI thread; the caller waits for the answer.
        QString family;
        // Capturing family by reference holds because the blocking connection returns only after
        // the lambda has run.
        QMetaObject::invokeMethod(
            application, [&] { family = RegisterOnGuiThread(fontFilePath); }, Qt::BlockingQueuedConnection);
        return family;
    }
    return RegisterOnGuiThread(fontFilePath);
}

QString DocFontRegistry::RegisterOnGuiThread(const QString &fontFilePath)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The lock spans creation and registration, so FindEntry on another thread sees either no
    // entry or a finished one, and each path is registered once.
    QSharedPointer<DocFontEntry> &entry = fonts[fontFilePath];
    if (!entry) {
        entry = QSharedPointer<DocFontEntry>::create();
        RegisterFont(fontFilePath, *entry);
    }
    return entry->Family;
}

QByteArray DocFontRegistry::GetFontData(const QString &fontFilePath)
{
    std::lock_guard<std::mutex> lock(mutex);
    QSharedPointer<DocFontEntry> &entry = fonts[fontFilePath];
    if (!entry) {
        entry = QSharedPointer<DocFontEntry>::create();
        // A later family request finds this entry and neither registers the font nor learns a
        // family for it.
        entry->AppFontId = DocFontEntry::NotAttempted;
        entry->Data = owner ? owner->ReadFile(fontFilePath) : QByteArray();
    }
    return entry->Data;
}

bool DocFontRegistry::RegisterFont(const QString &fontFilePath, DocFontEntry &entry)
{
    entry.AppFontId = -1;
    const QByteArray bytes = owner ? owner->ReadFile(fontFilePath) : QByteArray();
    if (bytes.isEmpty())
        return false;
    entry.Data = bytes;
    const QStringList names = FamilyNames(bytes);
    AppFontMatcher *matcher = AppFontMatcher::Instance();
    // For example, with family names "A" and "B" where only "B" is already available, nothing is
    // registered and Family is "A". With neither available, the font is added and Family is Qt's
    // first family for it.
    const bool available = std::any_of(names.cbegin(), names.cend(),
                                       [matcher](const QString &name) { return matcher->IsFamilyAvailable(name); });
    if (!available && GuiApplication()) {
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) {
            entry.AppFontId = id;
            entry.Family = families.first();
            matcher->ClearCaches();
            return true;
        }
        // An id that yields no family is removed at once, and the name table's first family is
        // used instead.
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    }
    if (!names.isEmpty())
        entry.Family = names.first();
    return true;
}
