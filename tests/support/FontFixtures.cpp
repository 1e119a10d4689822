/*
 * Gives tests the paths of installed system fonts and of fonts that a fixture script generates,
 * along with helpers that lay out font folders. The generated fonts come from RunFixtureScript, so
 * the script runs once per process and every GeneratedPath call shares its folder. SettleFolders
 * and Scramble change folder times and file contents in place.
 */
#include "FontFixtures.h"

#include "FixtureScript.h"
#include "TestSourcePath.h"
#include "core/OfdCommon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <ctime>

#include <sys/time.h>

namespace FontFixtures {

QString NotoSansCjkPath()
{
    return QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

QString DejaVuSansPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QString ScriptFolder(const QString &script)
{
    return RunFixtureScript(TestSourcePath(script), QStringLiteral("[FontFixtures]"));
}

QString GeneratedFolder()
{
    return ScriptFolder(QStringLiteral("fonts/make_fixture_fonts.py"));
}

QString GeneratedPath(const QString &fileName)
{
    // When the script failed the folder is empty, so the path becomes "/" followed by the name.
    return GeneratedFolder() + QLatin1Char('/') + fileName;
}

QByteArray GeneratedFont(const QString &fileName)
{
    return ReadFileBytes(GeneratedPath(fileName));
}

bool CopyInto(const QString &source, const QString &target)
{
    // The result of mkpath is ignored, so a failure there shows up as a failed copy; QFile::copy
    // also fails when the target already exists.
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(source, target);
}

bool LinkInto(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::link(source, target);
}

bool SettleFolders(const QString &folder)
{
    QStringList folders{folder};
    // Collects the folder and every folder below it, at any depth, before changing any times.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    // Sets both access and modification times to one hour before now; the first utimes call that
    // fails stops the walk and answers false.
    const time_t past = std::time(nullptr) - 3600;
    const timeval times[2] = {{past, 0}, {past, 0}};
    for (const QString &path : qAsConst(folders)) {
        if (::utimes(QFile::encodeName(path).constData(), times) != 0)
            return false;
    }
    return true;
}

bool Scramble(const QString &path)
{
    QFile file(path);
    // ReadWrite opens the file without truncating it, so only the first 64 bytes become "x" and
    // the size stays the same; a file shorter than 64 bytes grows to 64.
    return file.open(QIODevice::ReadWrite) && file.write(QByteArray(64, 'x')) == 64;
}

} // namespace FontFixtures
