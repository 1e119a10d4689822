#ifndef FONTFIXTURES_H
#define FONTFIXTURES_H

#include "core/OfdCommon.h"
#include "support/FixtureScript.h"
#include "support/TestSourcePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    return RunFixtureScript(TestSourcePath(QStringLiteral("fonts/make_fixture_fonts.py")),
                            QStringLiteral("[FontFixtures]"));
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
