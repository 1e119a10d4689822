#ifndef DOCFONTREGISTRY_H
#define DOCFONTREGISTRY_H

#include <QByteArray>
#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <mutex>

class DocFontEntry;
class OfdFileManageBase;

// The font files embedded in one document: each is read once and, when its family is
// not available yet, registered with Qt's font database for the document's lifetime.
// Any thread may ask; the font database itself is only touched on the GUI thread, and
// not at all without a QGuiApplication. A pool thread's first family request for a file
// waits for the GUI thread, so the GUI thread must not be waiting for that pool thread,
// unless the request comes within a PoolBuildScope.
class DocFontRegistry
{
public:
    // While one lives on a pool thread, a font file not registered yet is not waited for:
    // the request comes back empty and the scope remembers it, so that the page goes to the
    // GUI thread, which registers the font for the pages after it.
    class PoolBuildScope
    {
    public:
        PoolBuildScope();
        ~PoolBuildScope();
        PoolBuildScope(const PoolBuildScope &) = delete;
        PoolBuildScope &operator=(const PoolBuildScope &) = delete;

        bool NeedsGuiThread() const { return guiThreadNeeded; }
        // The font files left unregistered, each once.
        QStringList WantedFonts() const { return wantedFonts; }

    private:
        friend class DocFontRegistry;
        PoolBuildScope *outer;
        bool guiThreadNeeded = false;
        QStringList wantedFonts;
    };

    DocFontRegistry();
    ~DocFontRegistry();
    DocFontRegistry(const DocFontRegistry &) = delete;
    DocFontRegistry &operator=(const DocFontRegistry &) = delete;

    // The owner reads the font files and outlives the registry.
    void SetOwner(OfdFileManageBase *document);

    // Empty when no family is known for the file.
    QString GetFontFamily(const QString &fontFilePath);
    QByteArray GetFontData(const QString &fontFilePath);

private:
    QSharedPointer<DocFontEntry> FindEntry(const QString &fontFilePath);
    QString RegisterOnGuiThread(const QString &fontFilePath);
    bool RegisterFont(const QString &fontFilePath, DocFontEntry &entry);

    OfdFileManageBase *owner = nullptr;
    std::mutex mutex;
    QHash<QString, QSharedPointer<DocFontEntry>> fonts;
};

#endif // DOCFONTREGISTRY_H
