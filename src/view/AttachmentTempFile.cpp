/*
 * Writes attachment bytes into a fresh temporary folder owned by a QObject, and classifies
 * attachments. SanitizedName reduces a package path to a bare file name. KindOf judges program,
 * document or unknown by suffix and leading bytes. Write creates one object per file, parented to
 * owner, so the folder's lifetime follows owner.
 */
#include "view/AttachmentTempFile.h"

#include "core/OfdCommon.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
// The name is capped at 180 characters; the right-hand end is kept, so the suffix survives.
const int MaxNameLength = 180;

bool IsUnsafeChar(QChar c)
{
    // Path separators and colons are removed, so the name cannot point outside the temporary
    // folder.
    return IsHiddenNameChar(c) || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
}

bool IsTrimmedChar(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

QString SuffixOf(const QString &name)
{
    return QFileInfo(name).suffix().toLower();
}

// Documents and pictures that viewers show without running anything in them; pages, vector
// pictures with scripts and macro documents are left out on purpose.
bool HasDocumentSuffix(const QString &name)
{
    static const QSet<QString> suffixes = {
        QStringLiteral("ofd"),  QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("csv"),
        QStringLiteral("rtf"),  QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("ppt"),  QStringLiteral("pptx"), QStringLiteral("odt"),
        QStringLiteral("ods"),  QStringLiteral("odp"),  QStringLiteral("wps"),  QStringLiteral("et"),
        QStringLiteral("dps"),  QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"),
    };
    return suffixes.contains(SuffixOf(name));
}

bool HasProgramSuffix(const QString &name)
{
    static const QSet<QString> suffixes = {
        QStringLiteral("exe"),      QStringLiteral("sh"),   QStringLiteral("desktop"), QStringLiteral("bat"),
        QStringLiteral("cmd"),      QStringLiteral("com"),  QStringLiteral("msi"),     QStringLiteral("jar"),
        QStringLiteral("py"),       QStringLiteral("run"),  QStringLiteral("bin"),     QStringLiteral("appimage"),
        QStringLiteral("scr"),      QStringLiteral("pif"),  QStringLiteral("ps1"),     QStringLiteral("vbs"),
        QStringLiteral("vbe"),      QStringLiteral("js"),   QStringLiteral("jse"),     QStringLiteral("wsf"),
        QStringLiteral("hta"),      QStringLiteral("lnk"),  QStringLiteral("reg"),     QStringLiteral("cpl"),
        QStringLiteral("dll"),      QStringLiteral("so"),   QStringLiteral("pl"),      QStringLiteral("rb"),
        QStringLiteral("command"),  QStringLiteral("apk"),  QStringLiteral("deb"),     QStringLiteral("rpm"),
        QStringLiteral("csh"),      QStringLiteral("bash"), QStringLiteral("zsh"),     QStringLiteral("ksh"),
    };
    return suffixes.contains(SuffixOf(name));
}

bool HasProgramContent(const QByteArray &bytes)
{
    // ELF and PE programs and scripts with an interpreter line.
    return bytes.startsWith("\x7f" "ELF") || bytes.startsWith("MZ") || bytes.startsWith("#!");
}
} // namespace

AttachmentTempFile::AttachmentTempFile(QObject *owner)
    : QObject(owner)
    , folder(QDir::tempPath() + QLatin1String("/pelmora-attach-XXXXXX"))
{
}

QString AttachmentTempFile::Write(QObject *owner, const QString &name, const QByteArray &bytes)
{
    // Each file gets its own object and folder. On any failure the object is deleted at once, so
    // no empty folder stays attached to owner.
    auto *file = new AttachmentTempFile(owner);
    if (!file->folder.isValid()) {
        qCWarning(lcView) << "[AttachmentTempFile::Write] no temporary folder:" << file->folder.errorString();
        delete file;
        return QString();
    }
    // The name is cleaned again here, so any name passed in ends as a bare file name.
    const QString path = file->folder.filePath(SanitizedName(name));
    QFile out(path);
    // A short write counts as a failure, just like a failed open or flush.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        qCWarning(lcView) << "[AttachmentTempFile::Write] cannot write" << path << out.errorString();
        out.close();
        delete file;
        return QString();
    }
    // Only the owner may read or write the copy.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QString AttachmentTempFile::SanitizedName(const QString &packagePath)
{
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole name.
    // "dir\\a..exe" becomes "a..exe" here.
    QString name = packagePath.mid(packagePath.lastIndexOf(QRegExp(QStringLiteral("[/\\\\]"))) + 1);
    // Characters are removed from the end backwards, so indices not yet visited stay valid.
    for (int i = name.size() - 1; i >= 0; --i) {
        if (IsUnsafeChar(name.at(i)))
            name.remove(i, 1);
    }
    // The replacement repeats because a single pass turns "..." into "..". The loop ends with one
    // dot, as in "a..exe" becoming "a.exe".
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    int begin = 0;
    // Leading and trailing dots and spaces are trimmed, so " .hidden. " becomes "hidden".
    while (begin < name.size() && IsTrimmedChar(name.at(begin)))
        ++begin;
    int end = name.size();
    while (end > begin && IsTrimmedChar(name.at(end - 1)))
        --end;
    name = name.mid(begin, end - begin).right(MaxNameLength);
    // A name that cleans down to nothing becomes "attachment".
    return name.isEmpty() ? QStringLiteral("attachment") : name;
}

AttachmentTempFile::Kind AttachmentTempFile::KindOf(const QString &name, const QByteArray &bytes)
{
    // The program test comes first and wins, so "report.pdf" whose bytes start with "MZ" is a
    // program.
    if (HasProgramSuffix(name) || HasProgramContent(bytes))
        return Kind_Program;
    return HasDocumentSuffix(name) ? Kind_Document : Kind_Unknown;
}
