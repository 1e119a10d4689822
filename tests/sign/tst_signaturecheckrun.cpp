#include "core/OfdFileReader.h"
#include "model/OfdXmlSignature.h"
#include "support/BlockingFileManage.h"
#include "support/CorpusFiles.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "sign/SignatureCheckRun.h"

#include <QFile>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QThreadPool>

#include <memory>

#include <stdexcept>

namespace {

QByteArray CorpusBytes(const QString &name)
{
    QFile file(InTreeCorpusFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every read on a worker fails as the worst of libraries might: by throwing. Pages
// built on the GUI thread meanwhile read nothing.
class ThrowingDocument : public FakeFileManage
{
public:
    QByteArray ReadFile(const QString &path) override
    {
        if (QThread::currentThread() != qApp->thread())
            throw std::runtime_error("read failed");
        return FakeFileManage::ReadFile(path);
    }
};

QList<RecordingNotifier::Message> &Messages()
{
    return RecordingNotifier::Current()->messages;
}

// Runs the check to its end and answers the one box it showed.
QString CheckResult(FormPageManage &view)
{
    Messages().clear();
    SignatureCheckRun *run = SignatureCheckRun::Of(&view);
    run->DealCheckSign();
    if (!run->IsSignCheckRunning())
        return Messages().size() == 1 ? Messages().first().text : QString();
    if (!QTest::qWaitFor([run] { return !run->IsSignCheckRunning(); }, 20000))
        return QStringLiteral("still running");
    return Messages().size() == 1 ? Messages().first().text : QString();
}

} // namespace

class TestSignatureCheckRun : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    void UnsignedDocumentIsToldAtOnce()
    {
        ShownPageView shown(ShownPageView::Open(OfdPackageBuilder::Minimal().Build()));
        QCOMPARE(CheckResult(shown.view), QStringLiteral("文件中没有签章信息！"));
        QCOMPARE(Messages().first().title, QStringLiteral("验证结果"));
        QVERIFY(shown.view.findChildren<QProgressDialog *>().isEmpty());
    }

    // A second request while the check runs brings the busy dialog back and starts
    // nothing; the verdict comes once and says what a pass does not prove.
    void SealedDocumentPassesBehindTheBusyDialog()
    {
        ShownPageView shown(ShownPageView::Open(CorpusBytes("ofdrw_converter_999.ofd")));
        FormPageManage &view = shown.view;
        Messages().clear();
        SignatureCheckRun *run = SignatureCheckRun::Of(&view);
        run->DealCheckSign();
        QVERIFY(run->IsSignCheckRunning());
        QList<QProgressDialog *> dialogs = view.findChildren<QProgressDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first()->windowTitle(), QStringLiteral("验证结果"));
        QCOMPARE(dialogs.first()->labelText(), QStringLiteral("正在验证电子印章，请稍候..."));
        QCOMPARE(dialogs.first()->windowModality(), Qt::WindowModal);
        run->DealCheckSign();
        QCOMPARE(view.findChildren<QProgressDialog *>(), dialogs);
        QTRY_VERIFY_WITH_TIMEOUT(!run->IsSignCheckRunning(), 20000);
        QCOMPARE(Messages().size(), 1);
        QVERIFY(Messages().first().text.startsWith(QStringLiteral("验证成功！")));
        QVERIFY(Messages().first().text.contains(QStringLiteral("未与受信任的证书列表核对")));
        QTRY_VERIFY(view.findChildren<QProgressDialog *>().isEmpty());
    }

    void ChangedDocumentFailsWithItsReason()
    {
        const QByteArray package = CorpusBytes("ofdrw_converter_999.ofd");
        OfdFileReader reader;
        reader.Open(package);
        ShownPageView shown(ShownPageView::Open(package));
        shown.document->GetFileReader()->SetEntryData(
            "Doc_0/Pages/Page_1/Content.xml", reader.GetFileContent("Doc_0/Pages/Page_1/Content.xml") + " ");
        QCOMPARE(CheckResult(shown.view),
                 QStringLiteral("验证失败！\n第1个签章：文件在签名后被修改：/Doc_0/Pages/Page_1/Content.xml"));
    }

    // A page view that goes while its check is held in a read of a signed file stops the
    // check there; nothing waits for it.
    void DeletedViewStopsItsCheck()
    {
        const QSharedPointer<OfdFileManage> document = ShownPageView::Open(CorpusBytes("ofdrw_converter_999.ofd"));
        QVERIFY(document);
        const auto blocking = BlockingFileManage::HoldSignatureReads(document);
        QVERIFY(blocking);
        const auto release = qScopeGuard([&] {
            blocking->Release();
            QThreadPool::globalInstance()->waitForDone();
        });
        auto shown = std::make_unique<ShownPageView>(document);
        Messages().clear();
        SignatureCheckRun::Of(&shown->view)->DealCheckSign();
        QVERIFY(blocking->WaitHeld(20000));
        shown.reset();
        blocking->Release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCOMPARE(blocking->GetWorkerReads(), 1);
        QVERIFY(Messages().isEmpty());
    }

    // Whatever throws inside the check ends as a failed check on the GUI thread.
    void ExceptionInTheCheckIsAFailure()
    {
        ShownPageView shown(ShownPageView::Open(CorpusBytes("ofdrw_converter_h.ofd")));
        const auto thrower = FakeFileManage::Create<ThrowingDocument>();
        OfdSignatureList signatures;
        shown.document->GetSignatures(signatures);
        for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures))
            signature->SetFileManage(thrower);
        QCOMPARE(CheckResult(shown.view), QStringLiteral("验证失败！"));
    }
};

OFD_TEST_MAIN(TestSignatureCheckRun)
#include "tst_signaturecheckrun.moc"
