#include "support/AiSidebarDriver.h"
#include "support/AiStreamServer.h"
#include "support/BenchWorkload.h"
#include "support/TestMain.h"

#include "ai/AiAnswerHtml.h"
#include "ai/AiAssistantSidebar.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTextBrowser>
#include <QtTest>

using namespace AiSidebarDriver;

namespace {

// A page of an official document: a heading, clauses with amounts, dates and parties.
QString PageText(int index)
{
    return QStringLiteral("第%1页 设备采购合同补充条款\n甲方：华东设备有限公司，乙方：某某科技公司。\n"
                          "第%1条 合同金额为人民币%2万元，付款期限为签订后三十日内。\n"
                          "违约责任：逾期付款的，每日按千分之一支付违约金；2024年%3月%4日前完成验收。\n")
               .arg(index + 1)
               .arg(100 + index % 50)
               .arg(1 + index % 12)
               .arg(1 + index % 28)
               .repeated(3);
}

// An answer of the given length with a citation every two hundred characters.
QString AnswerText(int length)
{
    QString answer;
    int page = 1;
    while (answer.size() < length) {
        answer += QStringLiteral("合同约定付款期限为签订后三十日内，逾期按日计收违约金，验收前须完成全部交付");
        if (answer.size() / 200 >= page)
            answer += QStringLiteral("[第%1页]\n").arg(page++);
    }
    return answer.left(length);
}

} // namespace

class BenchAiSidebar : public QObject
{
    Q_OBJECT

private slots:
    // From the last page text handed to the side bar to the ready card in the conversation:
    // digest, kind, key entities, recommended tasks and the card itself.
    void ReadyCardOnLongDocument()
    {
        const int pages = BenchWorkload::Pick(60, 1000);
        QStringList texts;
        for (int i = 0; i < pages; ++i)
            texts.append(PageText(i));
        AiAssistantSidebar sidebar;
        sidebar.setDocumentInfo(QStringLiteral("/tmp/合同.ofd"), QStringLiteral("设备采购合同.ofd"));
        QElapsedTimer clock;
        qint64 elapsed = 0;
        QBENCHMARK {
            clock.start();
            sidebar.setDocumentPages(texts);
            elapsed = clock.nsecsElapsed();
        }
        QVERIFY(sidebar.findChild<QFrame *>(QStringLiteral("documentReadyCard")));
        QCOMPARE(sidebar.state().documentKind, QStringLiteral("合同/协议"));
        qInfo("ready card after %d pages: %.2f ms", pages, elapsed / 1e6);
    }

    // The time per streamed piece of a 4,000-character answer in pieces of four characters,
    // through the real client; pieces arriving together are drawn together, and the last
    // renders of the whole answer with its citation links are timed on their own.
    void StreamedPieces()
    {
        const int length = BenchWorkload::Pick(400, 4000);
        const int pieceChars = 4;
        AiStreamServer server;
        QVERIFY(server.Listen());
        server.Install();
        server.Script({AiStreamServer::Stream(AnswerText(length), pieceChars)});
        SetApiKey(0, QStringLiteral("sk-bench"));
        AiAssistantSidebar sidebar;
        sidebar.resize(360, 900);
        sidebar.setDocumentPages({PageText(0), PageText(1)});
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QElapsedTimer clock;
        qint64 elapsed = 0;
        QBENCHMARK_ONCE {
            clock.start();
            Ask(&sidebar, QStringLiteral("付款期限是什么"));
            QVERIFY(QTest::qWaitFor([&sidebar] { return !sidebar.isBusy(); }, 60000));
            elapsed = clock.nsecsElapsed();
        }
        QVERIFY(LastAnswer(&sidebar).contains(QStringLiteral("[第1页]")));
        const int pieces = (length + pieceChars - 1) / pieceChars;
        qInfo("%d pieces of a %d-character answer: %.3f ms per piece (network, parsing and rendering)", pieces,
              length, elapsed / 1e6 / pieces);

        // The rendering alone of the last, largest pieces.
        QTextBrowser view;
        view.resize(328, 400);
        view.document()->setTextWidth(288);
        const QString answer = AnswerText(length);
        const int tail = qMin(50, pieces);
        clock.start();
        for (int i = pieces - tail; i < pieces; ++i) {
            view.setHtml(AiAnswerHtml::linkifyCitations(answer.left((i + 1) * pieceChars)));
            QVERIFY(view.document()->size().height() > 100);
        }
        qInfo("rendering one of the last %d pieces: %.3f ms", tail, clock.nsecsElapsed() / 1e6 / tail);
    }
};

OFD_TEST_MAIN(BenchAiSidebar)
#include "bench_aisidebar.moc"
