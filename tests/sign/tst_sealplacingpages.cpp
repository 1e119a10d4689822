/*
 * Tests how SealPlacingPages turns seals waiting on a shown page view into a signed file. Before
 * each test, init writes a three-page package to a temporary folder, and each test opens that file
 * as the window would and places seals. The real signing is swapped for a fake maker that records
 * what it was given and returns fixed bytes or an error. WriteSignedFile is then judged by what it
 * passed to the maker, whether the file on disk was replaced and reread, the written signal, the
 * warning boxes caught by RecordingNotifier, and that doc.ofd stays the only file in the folder.
 */
#include "support/FixtureTextPages.h"
#include "support/ReadOnlyFolder.h"
#include "support/SealPlacementFixture.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "view/FormOfdPage.h"
#include "sign/SealPlacingPages.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace SealPlacementFixture;

namespace {

// Builds a package with one page per text, each page holding one text line in its layer; {"AB",
// "BA", "A"} gives three pages, and a fourth text gives a package whose bytes differ from the
// three-page one.
QByteArray Pages(const QStringList &texts)
{
    QStringList contents;
    for (const QString &text : texts)
        contents.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                       "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
                            .arg(FixtureTextPages::Line(101, 10, 30, text)));
    return FixtureTextPages::Package(contents);
}

// The document read from its file, as the window opens one.
QSharedPointer<OfdFileManage> OpenFromFile(const QString &path)
{
    // A path the reader cannot open yields a null document instead of a half-read one.
    auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(path) ? OfdFileManage::OpenParsed(reader, 0) : nullptr;
}

// What the fake signing saw.
struct MakerCall
{
    int calls = 0;
    QVector<QSharedPointer<SealPlacement>> placements;
    QString password;
    QString readerPath;
};

// The returned maker writes into *call, which must outlive it. An empty result means failure and
// hands error back through errorText when one is given; any other result is taken as the signed
// package.
SealPlacingPages::SignedPackageMaker FakeMaker(MakerCall *call, const QByteArray &result, const QString &error)
{
    return [call, result, error](const QVector<QSharedPointer<SealPlacement>> &placements,
                                 const QSharedPointer<OfdFileReader> &reader, const QString &password,
                                 QString *errorText) {
        ++call->calls;
        call->placements = placements;
        call->password = password;
        call->readerPath = reader ? reader->GetPath() : QString();
        // A successful maker leaves errorText untouched, so only the failing test gets a message
        // from it.
        if (result.isEmpty() && errorText)
            *errorText = error;
        return result;
    };
}

} // namespace

class TestSealPlacingPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void signedPackageReplacesTheFileAndIsReopened();
    void nothingWaitingSignsNothing();
    void signingFailureLeavesTheFile();
    void writeFailureLeavesTheFile();

private:
    // One folder serves every test of the object; init rewrites doc.ofd in it before each test, so
    // each test starts from the original bytes whatever the one before did.
    QTemporaryDir folder;
    QString path;
    QByteArray original;
};

void TestSealPlacingPages::init()
{
    // Cleared here so each test counts only the boxes it caused itself.
    RecordingNotifier::Current()->messages.clear();
    path = folder.filePath(QStringLiteral("doc.ofd"));
    original = Pages({"AB", "BA", "A"});
    QVERIFY(WriteFileBytes(path, original));
}

void TestSealPlacingPages::signedPackageReplacesTheFileAndIsReopened()
{
    ShownPageView shown(OpenFromFile(path));
    SealPlacingPages::Of(&shown.view)->SetSealPassword(QStringLiteral("123456"));
    // Seals are placed on page 3 and then page 1, yet the maker is expected to get them ordered by
    // page number, 1 then 3.
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 3));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    MakerCall call;
    const QByteArray signedBytes = Pages({"AB", "BA", "A", "B"});
    SealPlacingPages::Of(&shown.view)->SetSignedPackageMaker(FakeMaker(&call, signedBytes, QString()));
    QSignalSpy written(SealPlacingPages::Of(&shown.view), &SealPlacingPages::SignalSignedFileWritten);

    SealPlacingPages::Of(&shown.view)->WriteSignedFile();

    QCOMPARE(call.calls, 1);
    QCOMPARE(call.placements.size(), 2);
    QCOMPARE(call.placements.at(0)->Config->PageNumber, 1);
    QCOMPARE(call.placements.at(1)->Config->PageNumber, 3);
    QCOMPARE(call.password, QStringLiteral("123456"));
    QCOMPARE(call.readerPath, path);
    QCOMPARE(ReadFileBytes(path), signedBytes);
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.first().first().toString(), path);
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    // The reader reads the signed file now, not the one it replaced.
    QCOMPARE(shown.document->GetFileReader()->ReadPackageBytes(), signedBytes);
    // After the replace, no temporary or backup file is left beside doc.ofd.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"doc.ofd"});
}

void TestSealPlacingPages::nothingWaitingSignsNothing()
{
    ShownPageView shown(OpenFromFile(path));
    MakerCall call;
    SealPlacingPages::Of(&shown.view)->SetSignedPackageMaker(FakeMaker(&call, "bytes", QString()));
    SealPlacingPages::Of(&shown.view)->WriteSignedFile();
    // With nothing placed, WriteSignedFile returns before calling the maker and the file keeps its
    // bytes.
    QCOMPARE(call.calls, 0);
    QCOMPARE(ReadFileBytes(path), original);
}

void TestSealPlacingPages::signingFailureLeavesTheFile()
{
    ShownPageView shown(OpenFromFile(path));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    MakerCall call;
    // The maker returns no bytes, so its error text must reach the user unchanged as the only
    // warning.
    SealPlacingPages::Of(&shown.view)->SetSignedPackageMaker(FakeMaker(&call, QByteArray(), QStringLiteral("签章服务未登录")));
    QSignalSpy written(SealPlacingPages::Of(&shown.view), &SealPlacingPages::SignalSignedFileWritten);
    SealPlacingPages::Of(&shown.view)->WriteSignedFile();
    QCOMPARE(call.calls, 1);
    QCOMPARE(ReadFileBytes(path), original);
    QCOMPARE(written.count(), 0);
    const auto &messages = RecordingNotifier::Current()->messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("警告"));
    QCOMPARE(messages.first().text, QStringLiteral("签章服务未登录"));
}

void TestSealPlacingPages::writeFailureLeavesTheFile()
{
    ShownPageView shown(OpenFromFile(path));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 2));
    MakerCall call;
    SealPlacingPages::Of(&shown.view)->SetSignedPackageMaker(FakeMaker(&call, Pages({"B"}), QString()));
    QSignalSpy written(SealPlacingPages::Of(&shown.view), &SealPlacingPages::SignalSignedFileWritten);
    {
        // The maker succeeds here but the folder cannot be written while readOnly is in scope; the
        // scope closes before the checks, which expect the path in the first line and the reason
        // in the second.
        ReadOnlyFolder readOnly(folder.path());
        QVERIFY(readOnly.IsActive());
        SealPlacingPages::Of(&shown.view)->WriteSignedFile();
    }
    QCOMPARE(ReadFileBytes(path), original);
    QCOMPARE(written.count(), 0);
    const auto &messages = RecordingNotifier::Current()->messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("警告"));
    const QStringList lines = messages.first().text.split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("写入签章文件失败！%1").arg(path));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("原因：")) && lines.value(1).contains(QStringLiteral("没有写入权限")),
             qPrintable(lines.value(1)));
    // A failed write leaves no partial or temporary file behind either.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"doc.ofd"});
}

OFD_TEST_MAIN(TestSealPlacingPages)
#include "tst_sealplacingpages.moc"
