/*
 * Reads a ZIP package from memory through QuaZip and checks it three ways: Info-ZIP unzip on the
 * archive, xmllint on every XML entry written to a temporary folder, and a walk of every XML part
 * for IDs. Each public reader opens its own Archive over its own QByteArray, so calls share no
 * state and may come in any order.
 */
#include "CreatedPackageCheck.h"

#include "core/XmlParseWrite.h"

#include <QBuffer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace CreatedPackageCheck {

namespace {

// Members are declared in the order they must be built: the bytes before the buffer that points at
// them, the buffer before the QuaZip that reads it.
struct Archive
{
    explicit Archive(const QByteArray &zip)
        : bytes(zip)
    {
        buffer.setBuffer(&bytes);
        // open is false when the bytes are no ZIP archive; every reader then answers empty.
        open = archive.open(QuaZip::mdUnzip);
    }

    QByteArray bytes;
    QBuffer buffer;
    QuaZip archive{&buffer};
    bool open = false;
};

QString WriteTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write gives an empty path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to a minute; a tool that cannot be started also lands here, as waitForFinished then
    // returns false.
    if (!process.waitForFinished(60000))
        return program + QStringLiteral(" did not finish");
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QString::fromUtf8(process.readAll());
}

// Attributes that name a resource, with the kinds of definition that may answer them.
const QHash<QString, QStringList> &ReferenceKinds()
{
    static const QHash<QString, QStringList> kinds = {
        {QStringLiteral("Font"), {QStringLiteral("Font")}},
        {QStringLiteral("ColorSpace"), {QStringLiteral("ColorSpace")}},
        {QStringLiteral("DrawParam"), {QStringLiteral("DrawParam")}},
        {QStringLiteral("ResourceID"), {QStringLiteral("MultiMedia"), QStringLiteral("CompositeGraphicUnit")}},
        {QStringLiteral("ImageMask"), {QStringLiteral("MultiMedia")}},
        {QStringLiteral("TemplateID"), {QStringLiteral("TemplatePage")}},
    };
    return kinds;
}

void Walk(const XmlNodePtr &root, const std::function<void(const XmlNodePtr &)> &visit)
{
    // Depth-first with a stack: children are pushed in order and popped last first, so siblings
    // are visited in reverse, which decides only which of two same IDs a problem names first.
    XmlNodeList pending{root};
    while (!pending.isEmpty()) {
        const XmlNodePtr node = pending.takeLast();
        visit(node);
        for (const XmlNodePtr &child : node->GetChildren())
            pending.append(child);
    }
}

} // namespace

QStringList EntryNames(const QByteArray &zip)
{
    Archive archive(zip);
    return archive.open ? archive.archive.getFileNameList() : QStringList();
}

QByteArray Entry(const QByteArray &zip, const QString &name)
{
    Archive archive(zip);
    if (!archive.open || !archive.archive.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&archive.archive);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

XmlNodePtr EntryTree(const QByteArray &zip, const QString &name)
{
    return ParseXml(Entry(zip, name));
}

QList<int> EntryMethods(const QByteArray &zip)
{
    Archive archive(zip);
    QList<int> methods;
    if (!archive.open)
        return methods;
    for (const QuaZipFileInfo64 &info : archive.archive.getFileInfoList64())
        methods.append(info.method);
    return methods;
}

QString UnzipTestProblems(const QByteArray &zip)
{
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("package.zip"), zip);
    // The temporary folder and its file are removed when dir goes out of scope, after unzip has
    // run.
    return path.isEmpty() ? QStringLiteral("cannot write the archive") : RunTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
}

QString XmllintProblems(const QByteArray &zip)
{
    QTemporaryDir dir;
    QStringList files;
    int index = 0;
    for (const QString &name : EntryNames(zip)) {
        if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            files.append(WriteTemp(dir, QStringLiteral("part%1.xml").arg(index++), Entry(zip, name)));
    }
    if (files.isEmpty())
        return QStringLiteral("no XML entries");
    return RunTool(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
}

QStringList IdProblems(const QByteArray &zip)
{
    QStringList problems;
    QHash<QString, QString> definedKind; // ID -> element name
    QList<QPair<QString, QString>> references; // attribute, value
    int maxUnitId = -1;
    for (const QString &name : EntryNames(zip)) {
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        const XmlNodePtr root = EntryTree(zip, name);
        if (!root) {
            problems << name + QStringLiteral(" is not well-formed");
            continue;
        }
        Walk(root, [&](const XmlNodePtr &node) {
            // The last MaxUnitID met wins; with none, maxUnitId stays -1 and every ID is reported
            // below.
            if (node->GetName() == QLatin1String("MaxUnitID"))
                maxUnitId = node->GetText().toInt();
            // Signature IDs ("s001") and the signatures' own elements are no object IDs.
            const QString id = node->GetAttribute(QStringLiteral("ID"));
            if (!id.isNull() && node->GetName() != QLatin1String("Signature")) {
                if (definedKind.contains(id))
                    problems << QStringLiteral("ID %1 used by %2 and %3 (%4)").arg(id, definedKind.value(id), node->GetName(), name);
                // A repeated ID is reported and the later element's name replaces the earlier one
                // in definedKind.
                definedKind.insert(id, node->GetName());
            }
            // Every node is checked for every reference attribute, so one node can add several
            // references.
            for (auto it = ReferenceKinds().cbegin(); it != ReferenceKinds().cend(); ++it) {
                const QString value = node->GetAttribute(it.key());
                if (!value.isEmpty())
                    references.append({it.key(), value});
            }
        });
    }
    for (const auto &reference : qAsConst(references)) {
        // A value no element defines gives an empty kind, which no list holds, so it is reported
        // as naming nothing.
        const QString kind = definedKind.value(reference.second);
        if (!ReferenceKinds().value(reference.first).contains(kind))
            problems << QStringLiteral("%1=\"%2\" names no %3").arg(reference.first, reference.second,
                                                                   ReferenceKinds().value(reference.first).join('/'));
    }
    for (auto it = definedKind.cbegin(); it != definedKind.cend(); ++it) {
        // A non-numeric ID reads as 0, so it passes whenever MaxUnitID is above 0. With MaxUnitID
        // 20, ID 20 is reported and 19 is not.
        if (it.key().toInt() >= maxUnitId)
            problems << QStringLiteral("ID %1 is not below MaxUnitID %2").arg(it.key()).arg(maxUnitId);
    }
    return problems;
}

} // namespace CreatedPackageCheck
