#include "fonts/FontFileFaces.h"
#include "fonts/SfntFaceTables.h"
#include "fonts/SystemFontSearch.h"
#include "support/FontFixtures.h"
#include "support/TestMain.h"

#include <QDirIterator>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace FontFixtures;

namespace {

// Everything the walk keeps of a face, written out so that two readings compare as text.
QString Describe(const QVector<FontFileFace> &faces)
{
    QStringList lines;
    for (const FontFileFace &face : faces) {
        lines << QStringLiteral("face %1 bold %2 italic %3 sc %4 families [%5]")
                     .arg(face.faceIndex)
                     .arg(face.bold)
                     .arg(face.italic)
                     .arg(face.simplifiedChinese)
                     .arg(face.familyNames.join(QLatin1Char('|')));
        for (const QSharedPointer<FontNameRecord> &record : face.nameRecords)
            lines << QStringLiteral("  %1 %2 %3 %4 %5 '%6'")
                         .arg(record->platformId)
                         .arg(record->encodingId)
                         .arg(record->languageId)
                         .arg(record->nameId)
                         .arg(record->text.isNull())
                         .arg(record->text);
    }
    return lines.join(QLatin1Char('\n'));
}

struct Library
{
    FT_Library handle = nullptr;
    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }
};

} // namespace

// The walk reads plain OpenType and TrueType files from their tables, not through FreeType,
// and must know of each face exactly what FreeType would tell: the same style, families
// (FreeType's own family name first) and name entries.
class TestFontFileFaces : public QObject
{
    Q_OBJECT

private:
    Library library;

private slots:
    void tableReaderAnswersAsFreeType_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readFromTables");
        QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
        // Entries in every decoding; faces with WWS and typographic families; names FreeType
        // picks from Windows, Macintosh and Unicode entries, with an empty entry and one outside
        // its table; no OS/2 table, which FreeType reads its own way.
        for (const char *file : {"names.ttf", "wws_collection.ttc", "name_picks.ttf", "outlines.ttf"})
            QTest::newRow(file) << GeneratedPath(QLatin1String(file)) << true;
        QTest::newRow("no_os2.ttf") << GeneratedPath(QStringLiteral("no_os2.ttf")) << false;
        // The installed fonts: the CJK collections, Type 1 files and the rest.
        for (const QString &folder : GetFontSearchDirectories()) {
            QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                if (IsListedFontFileName(path))
                    QTest::newRow(qPrintable(path)) << path << IsFontFileName(path);
            }
        }
    }

    void tableReaderAnswersAsFreeType()
    {
        QFETCH(QString, path);
        QFETCH(bool, readFromTables);
        QVERIFY(library.handle);
        QVector<SfntFaceTables> tables;
        QCOMPARE(ReadSfntFaceTables(path, tables), readFromTables);
        const QVector<FontFileFace> freeType = ReadFreeTypeFileFaces(library.handle, path);
        QVERIFY(!freeType.isEmpty());
        QCOMPARE(Describe(ReadFontFileFaces(library.handle, path)), Describe(freeType));
    }

    void theFixturesShowWhatFreeTypePicks()
    {
        QVector<SfntFaceTables> faces;
        QVERIFY(ReadSfntFaceTables(GeneratedPath(QStringLiteral("wws_collection.ttc")), faces));
        QCOMPARE(faces.size(), 2);
        QCOMPARE(faces.at(0).familyName, QStringLiteral("Fixture WWS"));
        QVERIFY(faces.at(0).bold && faces.at(0).italic);
        QCOMPARE(faces.at(1).familyName, QStringLiteral("Fixture Typo Two"));
        QVERIFY(!faces.at(1).bold && faces.at(1).italic);
        QVERIFY(ReadSfntFaceTables(GeneratedPath(QStringLiteral("name_picks.ttf")), faces));
        QCOMPARE(faces.size(), 1);
        // The English Macintosh name over the Chinese Windows one, in FreeType's ASCII form.
        QCOMPARE(faces.at(0).familyName, QStringLiteral("Fixture Mac?"));
        // The entry outside its table is dropped; the empty one too.
        for (const SfntNameEntry &entry : faces.at(0).names)
            QVERIFY(entry.nameId != 9 && entry.nameId != 7);
    }

    // Not a font, cut short, or a collection that claims more faces than the file holds.
    void otherFilesGoToFreeType_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray font = GeneratedFont(QStringLiteral("names.ttf"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("%!PS-AdobeFont-1.0: Fixture\n");
        QTest::newRow("cut in its tables") << font.left(font.size() / 2);
        QTest::newRow("collection of too many faces")
            << QByteArray("ttcf\x00\x01\x00\x00\x7f\xff\xff\xff", 12) + QByteArray(64, '\0');
    }

    void otherFilesGoToFreeType()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("font.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QVector<SfntFaceTables> faces;
        QVERIFY(!ReadSfntFaceTables(path, faces));
        QCOMPARE(Describe(ReadFontFileFaces(library.handle, path)),
                 Describe(ReadFreeTypeFileFaces(library.handle, path)));
    }
};

OFD_TEST_MAIN(TestFontFileFaces)
#include "tst_fontfilefaces.moc"
