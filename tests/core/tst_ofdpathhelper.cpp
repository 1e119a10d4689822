/*
 * Table-driven tests for OfdPathHelper, which turns paths inside an OFD package into normalized,
 * root-relative form. Small slash helpers are checked first, then folder extraction and joining.
 * Further cases cover normalization that drops ".", empty and ".." segments, and IsSafePath, which
 * rejects ".." segments. Last comes resolving a reference against the part that holds it,
 * optionally through a base location. Each resolved result is also checked to be relative and to
 * pass IsSafePath.
 */
#include "core/OfdPathHelper.h"
#include "support/TestMain.h"

class TestOfdPathHelper : public QObject
{
    Q_OBJECT
private slots:
    void SlashHelpers()
    {
        QVERIFY(OfdPathHelper::IsAbsolute("/a"));
        QVERIFY(!OfdPathHelper::IsAbsolute("a/"));
        // Only one slash is removed at each end, so "//a" and "a/b//" each keep one.
        QCOMPARE(OfdPathHelper::StripLeadingSlash("//a"), QString("/a"));
        QCOMPARE(OfdPathHelper::StripLeadingSlash("a"), QString("a"));
        QCOMPARE(OfdPathHelper::EnsureLeadingSlash("/a"), QString("/a"));
        QCOMPARE(OfdPathHelper::EnsureLeadingSlash("a"), QString("/a"));
        QCOMPARE(OfdPathHelper::StripTrailingSlash("a/b//"), QString("a/b/"));
        QCOMPARE(OfdPathHelper::StripTrailingSlash(""), QString(""));
    }

    void Folders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dirName");
        QTest::addColumn<QString>("parentDir");
        QTest::newRow("part in folder") << "a/b/c.xml" << "a/b" << "a/b";
        QTest::newRow("part in root") << "c.xml" << "" << "";
        // DirName keeps a leading slash while ParentDir drops it, and a part at the root has an
        // empty folder for both.
        QTest::newRow("absolute part") << "/a/c.xml" << "/a" << "a";
        // A trailing slash marks the path itself as the folder, so only the slash is cut, not the
        // last name.
        QTest::newRow("folder") << "/a/b/" << "/a/b" << "a/b";
        QTest::newRow("empty") << "" << "" << "";
    }
    void Folders()
    {
        QFETCH(QString, path);
        QFETCH(QString, dirName);
        QFETCH(QString, parentDir);
        QCOMPARE(OfdPathHelper::DirName(path), dirName);
        QCOMPARE(OfdPathHelper::ParentDir(path), parentDir);
    }

    void Join_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("joined");
        QTest::newRow("plain") << "a" << "b" << "a/b";
        QTest::newRow("folder with slash") << "a/" << "b" << "a/b";
        QTest::newRow("absolute folder") << "/a" << "b" << "a/b";
        // An empty folder yields a leading slash, unlike the other rows. An absolute relative part
        // ignores the folder and loses its slash.
        QTest::newRow("empty folder") << "" << "b" << "/b";
        QTest::newRow("absolute relative") << "a" << "/b/c" << "b/c";
    }
    void Join()
    {
        QFETCH(QString, folder);
        QFETCH(QString, relative);
        QFETCH(QString, joined);
        QCOMPARE(OfdPathHelper::Join(folder, relative), joined);
    }

    void Normalize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("dots and empty segments") << "a/./b//c/../d" << "a/b/d";
        // ".." segments that would climb above the root are discarded, so "../../a" becomes "a".
        QTest::newRow("above the root") << "../../a" << "a";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("slashes only") << "///" << "";
        QTest::newRow("leading and trailing slash") << "/a/b/" << "a/b";
        // In "a/b/../../../c", the first two ".." pop b and a, and the third has nothing to pop
        // and is dropped, leaving "c".
        QTest::newRow("climbs back down") << "a/b/../../../c" << "c";
        // Only segments that are exactly "." or ".." are special. Names that merely contain dots
        // survive unchanged.
        QTest::newRow("dotted names kept") << "a/..b/.../c." << "a/..b/.../c.";
    }
    void Normalize()
    {
        QFETCH(QString, path);
        QFETCH(QString, normalized);
        QCOMPARE(OfdPathHelper::Normalize(path), normalized);
    }

    void IsSafePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        // Any segment equal to "..", wherever it sits, makes the path unsafe, while names
        // containing dots stay acceptable.
        QTest::newRow("parent segment") << "a/../b" << false;
        QTest::newRow("leading parent") << "../b" << false;
        QTest::newRow("trailing parent") << "a/.." << false;
        QTest::newRow("dots in a name") << "a/..b/c" << true;
        QTest::newRow("three dots") << "a/.../b" << true;
        QTest::newRow("plain") << "Doc_0/Document.xml" << true;
    }
    void IsSafePath()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        QCOMPARE(OfdPathHelper::IsSafePath(path), safe);
    }

    void Resolve_data()
    {
        QTest::addColumn<QString>("partPath");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("resolved");
        // An empty part path means the reference is taken from the package root.
        QTest::newRow("root part") << "" << "Doc_0/Document.xml" << "Doc_0/Document.xml";
        QTest::newRow("relative") << "Doc_0/Document.xml" << "Pages/Page_0/Content.xml"
                                  << "Doc_0/Pages/Page_0/Content.xml";
        // Relative references start from the part's folder: from Doc_0/Pages/Page_0/Content.xml
        // the folder is Doc_0/Pages/Page_0. Two ".." steps reach Doc_0, and then Res/image_1.png
        // is appended.
        QTest::newRow("parent") << "Doc_0/Pages/Page_0/Content.xml" << "../../Res/image_1.png"
                                << "Doc_0/Res/image_1.png";
        // A reference starting with a slash is taken from the package root, ignoring the part's
        // folder, and comes back without the slash.
        QTest::newRow("absolute") << "Doc_0/Pages/Page_0/Content.xml" << "/Doc_0/Signs/Sign_0/Signature.xml"
                                  << "Doc_0/Signs/Sign_0/Signature.xml";
        QTest::newRow("current folder") << "Doc_0/Document.xml" << "./Annots/Annotations.xml"
                                        << "Doc_0/Annots/Annotations.xml";
        QTest::newRow("climbs above the root") << "Doc_0/Document.xml" << "../../../x.xml" << "x.xml";
        QTest::newRow("part in the root") << "Document.xml" << "Pages/Page_0/Content.xml"
                                          << "Pages/Page_0/Content.xml";
        QTest::newRow("root part, current folder") << "" << "./OFD.xml" << "OFD.xml";
        QTest::newRow("root part, parent") << "" << "../x.xml" << "x.xml";
        QTest::newRow("dot dot inside the reference") << "Doc_0/Document.xml" << "Res/../../../../x.xml"
                                                      << "x.xml";
        // Absolute references are normalized too, so ".." above the root is dropped and the result
        // stays inside the package.
        QTest::newRow("absolute with dot dot") << "Doc_0/Document.xml" << "/../../etc/passwd" << "etc/passwd";
        QTest::newRow("absolute part path") << "/Doc_0/Document.xml" << "Res/a.png" << "Doc_0/Res/a.png";
    }
    void Resolve()
    {
        QFETCH(QString, partPath);
        QFETCH(QString, reference);
        QFETCH(QString, resolved);
        const QString result = OfdPathHelper::Resolve(partPath, reference);
        QCOMPARE(result, resolved);
        // Every resolved path, whatever the input, must be root-relative and free of ".."
        // segments.
        QVERIFY(!result.startsWith('/'));
        QVERIFY(OfdPathHelper::IsSafePath(result));
    }

    void ResolveWithBaseLoc_data()
    {
        QTest::addColumn<QString>("partPath");
        QTest::addColumn<QString>("baseLoc");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("resolved");
        // The base location is applied to the part's folder first and the reference to that, so
        // Doc_0 + Res + font_1.ttf gives Doc_0/Res/font_1.ttf.
        QTest::newRow("relative base") << "Doc_0/DocumentRes.xml" << "Res" << "font_1.ttf" << "Doc_0/Res/font_1.ttf";
        QTest::newRow("absolute base") << "Doc_0/DocumentRes.xml" << "/Doc_0/Res" << "font_1.ttf"
                                       << "Doc_0/Res/font_1.ttf";
        QTest::newRow("base with slash") << "Doc_0/DocumentRes.xml" << "Res/" << "a.png" << "Doc_0/Res/a.png";
        // An empty base location falls back to the part's own folder.
        QTest::newRow("no base") << "Doc_0/DocumentRes.xml" << "" << "a.png" << "Doc_0/a.png";
        // An absolute reference bypasses both the part's folder and the base location.
        QTest::newRow("absolute reference") << "Doc_0/DocumentRes.xml" << "Res" << "/Doc_1/a.png" << "Doc_1/a.png";
        // Here ".." climbs from Doc_0/Res back to Doc_0, so it counts against the base location,
        // not the part's folder.
        QTest::newRow("reference climbs out of the base") << "Doc_0/PublicRes.xml" << "Res" << "../a.png"
                                                          << "Doc_0/a.png";
    }
    void ResolveWithBaseLoc()
    {
        QFETCH(QString, partPath);
        QFETCH(QString, baseLoc);
        QFETCH(QString, reference);
        QFETCH(QString, resolved);
        QCOMPARE(OfdPathHelper::ResolveWithBaseLoc(partPath, baseLoc, reference), resolved);
    }
};

OFD_TEST_MAIN(TestOfdPathHelper)
#include "tst_ofdpathhelper.moc"
