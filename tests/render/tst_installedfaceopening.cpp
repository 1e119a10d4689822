/*
 * Checks that rendering opens an installed font face only when a page's text uses that family. No
 * face is open before any page is drawn. Drawing page 1 opens exactly one face, and it is not
 * DejaVu Sans. Drawing page 2 adds exactly the file found for DejaVu Sans. DejaVu Serif is
 * declared but used by no page, so it never appears in the list of opened faces.
 */
#include "core/DpiScope.h"
#include "fonts/FontEngineRegistry.h"
#include "fonts/SystemFontLCD.h"
#include "print/OfdToImage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QtTest>

// Installed faces are opened when text in their family is drawn: a page opens the faces
// of the families its text names, and no others.
namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

QString TextPage(int objectId, int fontId, const QString &text)
{
    // The layer gets objectId and the text object gets objectId + 1, so each page's two IDs
    // differ.
    return OfdPackageBuilder::Part(QStringLiteral("Page"),
                QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">"
                               "<ofd:TextObject ID=\"%2\" Boundary=\"20 20 150 12\" Font=\"%3\" Size=\"8\">"
                               "<ofd:TextCode X=\"0\" Y=\"8\">%4</ofd:TextCode></ofd:TextObject>"
                               "</ofd:Layer></ofd:Content>")
                    .arg(objectId)
                    .arg(objectId + 1)
                    .arg(fontId)
                    .arg(text));
}

// Page 1 names 楷体, page 2 DejaVu Sans; the resources declare a third family no page names.
QByteArray TwoFamilyDocument()
{
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"),
                OfdPackageBuilder::Part(QStringLiteral("Res"),
                     QStringLiteral("<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"楷体\"/>"
                                    "<ofd:Font ID=\"3\" FontName=\"DejaVu Sans\"/>"
                                    "<ofd:Font ID=\"4\" FontName=\"DejaVu Serif\"/></ofd:Fonts>")))
        .SetDocumentXml(100, OfdPackageBuilder::PageEntry(10, 0) + OfdPackageBuilder::PageEntry(11, 1))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), TextPage(20, 2, QStringLiteral("楷体文字")))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), TextPage(30, 3, QStringLiteral("Latin text")))
        .Build();
}

QStringList OpenedFiles()
{
    QStringList files;
    // Lists the file path of every face the registry has opened so far, in the registry's order.
    for (const SystemFontLocation &face : FontEngineRegistry::Instance().OpenedFileFaces())
        files.append(face.filePath);
    return files;
}

} // namespace

class TestInstalledFaceOpening : public QObject
{
    Q_OBJECT

private slots:
    void pagesOpenTheFacesOfTheFamiliesTheyName()
    {
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(TwoFamilyDocument(), 0));
        QCOMPARE(toImage.GetPageCount(), 2);
        // Parsing the document alone opens no face.
        QVERIFY(OpenedFiles().isEmpty());
        // Renders at a fixed 96 dpi.
        DpiScope scope(96);

        QVERIFY(!toImage.GetPageImage(0, 1.0f).isNull());
        const QStringList afterFirst = OpenedFiles();
        QCOMPARE(afterFirst.size(), 1);
        // The face opened for 楷体 is a different file from DejaVu Sans.
        QVERIFY(QFileInfo(afterFirst.first()).canonicalFilePath() != kDejaVuSans);

        QVERIFY(!toImage.GetPageImage(1, 1.0f).isNull());
        QStringList afterSecond = OpenedFiles();
        // Both lists are sorted because the registry's order is not part of what is checked.
        afterSecond.sort();
        // The second page adds exactly one file, the one found for DejaVu Sans, and opens no
        // other.
        QStringList expected = afterFirst + QStringList{SystemFontLCD::Instance()->FindFontFile(QStringLiteral("DejaVu Sans"))};
        expected.sort();
        QCOMPARE(afterSecond, expected);
        // The tests find the installed fonts through links to them (tests/TestFonts.cmake).
        const QString dejaVu = SystemFontLCD::Instance()->FindFontFile(QStringLiteral("DejaVu Sans"));
        QCOMPARE(QFileInfo(dejaVu).canonicalFilePath(), kDejaVuSans);
    }
};

OFD_TEST_MAIN(TestInstalledFaceOpening)
#include "tst_installedfaceopening.moc"
