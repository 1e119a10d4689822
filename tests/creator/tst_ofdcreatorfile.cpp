/*
 * Checks OfdCreatorFile's path helpers as plain functions of their input: SetPath with the folder
 * getters, the static JoinPath and StripLeadingSlash, and ResolvePath. ResolvePath turns a
 * reference written inside a part into a package path relative to that part's folder, or into a
 * null string with a warning. Data-driven slots pair each input with its expected result.
 */
#include "creator/OfdCreatorFile.h"
#include "support/TestMain.h"

#include <QtTest>

// The path rules every part writer shares, with paths that would leave the package refused.
class TstOfdCreatorFile : public QObject
{
    Q_OBJECT

private slots:
    void pathsGainOneLeadingSlash();
    void foldersAndTopFolders_data();
    void foldersAndTopFolders();
    void joinPath_data();
    void joinPath();
    void resolvePath_data();
    void resolvePath();
};

void TstOfdCreatorFile::pathsGainOneLeadingSlash()
{
    OfdCreatorFile file;
    file.SetPath(QStringLiteral("OFD.xml"));
    // A path without a leading slash gains one; a path that already has one is kept as given.
    QCOMPARE(file.GetPath(), QStringLiteral("/OFD.xml"));
    file.SetPath(QStringLiteral("/Doc_0/Document.xml"));
    QCOMPARE(file.GetPath(), QStringLiteral("/Doc_0/Document.xml"));
    // StripLeadingSlash removes exactly one slash, so "//a" keeps one.
    QCOMPARE(OfdCreatorFile::StripLeadingSlash(QStringLiteral("//a")), QStringLiteral("/a"));
}

void TstOfdCreatorFile::foldersAndTopFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("top");
    QTest::newRow("document") << "/Doc_0/Document.xml" << "/Doc_0" << "/Doc_0";
    // A part at the package root has an empty folder and an empty top folder, not "/".
    QTest::newRow("root part") << "/OFD.xml" << "" << "";
    // The top folder is the first path segment, however deep the part lies.
    QTest::newRow("signature") << "/Doc_0/Signs/Signatures.xml" << "/Doc_0/Signs" << "/Doc_0";
}

void TstOfdCreatorFile::foldersAndTopFolders()
{
    QFETCH(QString, path);
    OfdCreatorFile file;
    file.SetPath(path);
    QTEST(file.GetDir(), "dir");
    QTEST(file.GetTopFolder(), "top");
}

void TstOfdCreatorFile::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("joined");
    QTest::newRow("plain") << "/Doc_0" << "Pages/Page_0/Content.xml" << "/Doc_0/Pages/Page_0/Content.xml";
    // An empty folder still yields a path that starts with a slash.
    QTest::newRow("empty folder") << "" << "Doc_0/Document.xml" << "/Doc_0/Document.xml";
    QTest::newRow("absolute relative") << "/Doc_0" << "/x" << "/Doc_0/x";
    // The folder is not given a leading slash, and the two slashes meeting at the join collapse to
    // one.
    QTest::newRow("folder with slash") << "Res/" << "/a.png" << "Res/a.png";
}

void TstOfdCreatorFile::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, relative);
    QTEST(OfdCreatorFile::JoinPath(folder, relative), "joined");
}

void TstOfdCreatorFile::resolvePath_data()
{
    QTest::addColumn<QString>("partPath");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("absolute kept") << "/Doc_0/Document.xml" << "/Doc_0/Res/image_3.png" << "/Doc_0/Res/image_3.png";
    QTest::newRow("dot slash") << "/Doc_0/Document.xml" << "./Res/image_3.png" << "/Doc_0/Res/image_3.png";
    QTest::newRow("relative") << "/Doc_0/Document.xml" << "Res/image_3.png" << "/Doc_0/Res/image_3.png";
    QTest::newRow("from the root part") << "/OFD.xml" << "Doc_0/Document.xml" << "/Doc_0/Document.xml";
    // From /Doc_0/Pages/Page_0 each ".." climbs one folder, reaching /Doc_0 before Res/a.png is
    // added.
    QTest::newRow("parent inside") << "/Doc_0/Pages/Page_0/Content.xml" << "../../Res/a.png" << "/Doc_0/Res/a.png";
    QTest::newRow("dots and doubled slashes") << "/Doc_0/Document.xml" << "Res//./a.png" << "/Doc_0/Res/a.png";
    // An empty reference resolves to the part's own folder with a trailing slash.
    QTest::newRow("empty reference") << "/Doc_0/Document.xml" << "" << "/Doc_0/";
    // Two levels up from /Doc_0 would rise above the root, so the path is refused and the result
    // is null.
    QTest::newRow("leaves the package") << "/Doc_0/Document.xml" << "../../x" << QString();
    QTest::newRow("absolute leaving") << "/Doc_0/Document.xml" << "/../etc/passwd" << QString();
}

void TstOfdCreatorFile::resolvePath()
{
    QFETCH(QString, partPath);
    QFETCH(QString, reference);
    QFETCH(QString, resolved);
    OfdCreatorFile file;
    file.SetPath(partPath);
    // A refusal logs a warning, which is expected only for rows whose result is null.
    if (resolved.isNull())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdCreatorFile::ResolvePath\\] refused")));
    const QString actual = file.ResolvePath(reference);
    QCOMPARE(actual, resolved);
    // QCOMPARE treats null and empty QStrings as equal, so null-ness is compared separately.
    QCOMPARE(actual.isNull(), resolved.isNull());
}

OFD_TEST_MAIN(TstOfdCreatorFile)
#include "tst_ofdcreatorfile.moc"
