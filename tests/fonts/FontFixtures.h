#ifndef FONTFIXTURES_H
#define FONTFIXTURES_H

#include "core/OfdCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Small fonts made for the tests by make_fixture_fonts.py (python3-fonttools), once per
// test process, and the Debian fonts the tests rely on.
namespace FontFixtures {

inline QString NotoSansCjkPath()
{
    return QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

inline QString DejaVuSansPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// Face 2 of Debian's Noto Sans CJK collection is the Simplified Chinese one.
const int kNotoSansCjkScFace = 2;

inline QString GeneratedFolder()
{
    static QTemporaryDir folder;
    static bool generated = false;
    if (!generated) {
        const QString script = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/make_fixture_fonts.py");
        // Debian's interpreter carries python3-fonttools; another python3 earlier on PATH may not.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        QProcess process;
        process.start(python, {script, folder.path()});
        process.waitForFinished(120000);
        generated = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!generated)
            qWarning().noquote() << "[FontFixtures] make_fixture_fonts.py failed:" << process.readAllStandardError();
    }
    return generated ? folder.path() : QString();
}

inline QString GeneratedPath(const QString &fileName)
{
    return GeneratedFolder() + QLatin1Char('/') + fileName;
}

inline QByteArray GeneratedFont(const QString &fileName)
{
    return ReadFileBytes(GeneratedPath(fileName));
}

} // namespace FontFixtures

#endif // FONTFIXTURES_H
