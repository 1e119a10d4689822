#include "support/AiSidebarDriver.h"
#include "support/AiStreamServer.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"

#include "ai/AiAssistantSidebar.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

using namespace AiSidebarDriver;

namespace {

const int AnswerTimeoutMs = 20000;
using Reply = AiStreamServer::Reply;

QStringList Repeated(const QString &text)
{
    QStringList list;
    for (int i = 0; i < 12; ++i)
        list.append(text);
    return list;
}

QStringList ContractPages()
{
    return {QStringLiteral("设备采购合同\n甲方：华东设备有限公司\n乙方：某某科技公司"),
            QStringLiteral("第二条 付款方式：合同签订后三十日内支付全部货款。"),
            QStringLiteral("第三条 违约责任：逾期付款的，每日按千分之一支付违约金。")};
}

// A side bar on screen with the contract's pages, talking to the loopback server.
struct SidebarRig
{
    AiStreamServer server;
    std::unique_ptr<AiAssistantSidebar> sidebar;

    bool Start(const QList<Reply> &replies, bool withKey = true)
    {
        if (!server.Listen())
            return false;
        server.Install();
        server.Script(replies);
        if (withKey)
            SetApiKey(0, QStringLiteral("sk-loopback"));
        sidebar = std::make_unique<AiAssistantSidebar>();
        sidebar->resize(360, 900);
        sidebar->setDocumentInfo(QStringLiteral("/tmp/设备采购合同.ofd"), QStringLiteral("设备采购合同.ofd"));
        sidebar->setDocumentPages(ContractPages());
        sidebar->show();
        return QTest::qWaitForWindowExposed(sidebar.get());
    }
    QLineEdit *Input() const { return sidebar->findChild<QLineEdit *>(QStringLiteral("aiInputEdit")); }
    QPushButton *Send() const { return sidebar->findChild<QPushButton *>(QStringLiteral("aiSendButton")); }
    bool WaitIdle() const { return QTest::qWaitFor([this] { return !sidebar->isBusy(); }, AnswerTimeoutMs); }
    QStringList ErrorLabels() const
    {
        QStringList texts;
        for (QLabel *label : sidebar->findChildren<QLabel *>(QStringLiteral("aiErrorLabel")))
            texts.append(label->text());
        return texts;
    }
};

} // namespace

Q_DECLARE_METATYPE(AiStreamServer::Reply)

class TestAiSidebar : public QObject
{
    Q_OBJECT

private slots:
    // Without a key for the chosen provider nothing is sent anywhere: the side bar says why
    // and the question stays in the input.
    void WithoutKeyNothingIsSent()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("不应出现"))}, false));
        SetApiKey(1, QString());
        Ask(rig.sidebar.get(), QStringLiteral("付款期限是什么"));
        QCOMPARE(rig.ErrorLabels().size(), 1);
        QVERIFY(rig.ErrorLabels().first().contains(QStringLiteral("Kimi")));
        QCOMPARE(rig.Input()->text(), QStringLiteral("付款期限是什么"));
        QVERIFY(rig.sidebar->findChildren<QTextEdit *>(QStringLiteral("aiUserBubble")).isEmpty());
        // With a key, a second question is the first request the server ever sees.
        SetApiKey(1, QStringLiteral("sk-loopback"));
        Ask(rig.sidebar.get(), QStringLiteral("验收标准是什么"));
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.server.Requests().size(), 1);
        QVERIFY(rig.server.Requests().first().UserMessage().contains(QStringLiteral("验收标准是什么")));
        QVERIFY(!rig.server.Requests().first().UserMessage().contains(QStringLiteral("付款期限是什么")));
    }

    // A typed question streams its answer into the side bar; the question is shown as typed
    // (never as markup), the prompt carries the pages, and the answer joins the history.
    void TypedQuestionStreamsItsAnswer()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("付款期限为三十日[第2页]。"), 3, 30)}));
        Ask(rig.sidebar.get(), QStringLiteral("<b>付款</b>期限是什么"));
        QVERIFY(rig.sidebar->isBusy());
        QVERIFY(!rig.Send()->isEnabled());
        const QList<QTextEdit *> bubbles = rig.sidebar->findChildren<QTextEdit *>(QStringLiteral("aiUserBubble"));
        QCOMPARE(bubbles.size(), 1);
        QCOMPARE(bubbles.first()->toPlainText(), QStringLiteral("<b>付款</b>期限是什么"));
        QVERIFY(rig.WaitIdle());
        QVERIFY2(LastAnswer(rig.sidebar.get()).contains(QStringLiteral("付款期限为三十日[第2页]")),
                 qPrintable(LastAnswer(rig.sidebar.get())));
        QCOMPARE(rig.server.Requests().size(), 1);
        QVERIFY(rig.server.Requests().first().SystemPrompt().contains(QStringLiteral("付款方式：合同签订后三十日内")));
        QVERIFY(rig.server.Requests().first().UserMessage().contains(QStringLiteral("【当前问题】\n<b>付款</b>期限是什么")));
        QCOMPARE(rig.sidebar->state().conversationHistory.size(), 2);
        QTest::sendKeyEvent(QTest::Click, rig.Input(), Qt::Key_unknown, QStringLiteral("再"), Qt::NoModifier);
        QVERIFY(rig.Send()->isEnabled());
    }

    void FailuresShowTheirSentence_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("401") << AiStreamServer::Status(401, R"({"error":{"message":"bad key"}})")
                             << QStringLiteral("AI API Key 无效、未配置或没有访问权限，请在 AI 设置中检查。 服务返回：bad key");
        QTest::newRow("429") << AiStreamServer::Status(429, R"({"error":{"message":"slow down"}})")
                             << QStringLiteral("AI 服务请求过于频繁或额度不足，请稍后重试。");
        QTest::newRow("500") << AiStreamServer::Status(500, "boom") << QStringLiteral("AI 服务端暂时不可用，请稍后重试。");
        Reply overlong;
        overlong.pieces = {QByteArray(1100000, 'x')};
        QTest::newRow("over-long line") << overlong << QStringLiteral("AI 服务返回数据异常：响应过大或缺少流式换行分隔。");
        QTest::newRow("malformed") << AiStreamServer::Status(200, "data: {oops}\n\n")
                                   << QStringLiteral("AI 服务返回的数据格式异常，未解析到有效内容。");
        QTest::newRow("error member") << AiStreamServer::Status(200, "data: {\"error\":{\"message\":\"x\"}}\n\n")
                                      << QStringLiteral("AI 服务返回的数据格式异常，未解析到有效内容。");
        QTest::newRow("hung up") << AiStreamServer::HangUp() << QStringLiteral("AI 服务提前断开连接，请稍后重试。");
    }

    // Every failure ends in the answer's place with its Chinese sentence; the question comes
    // back into the input and nothing is sent again.
    void FailuresShowTheirSentence()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, sentence);
        SidebarRig rig;
        QVERIFY(rig.Start({reply, reply, AiStreamServer::Stream(QStringLiteral("不应再问"))}));
        Ask(rig.sidebar.get(), QStringLiteral("违约金怎么算"));
        QVERIFY(rig.WaitIdle());
        const QString shown = LastAnswer(rig.sidebar.get());
        QVERIFY2(shown.startsWith(QStringLiteral("请求失败")) && shown.contains(sentence), qPrintable(shown));
        QCOMPARE(rig.Input()->text(), QStringLiteral("违约金怎么算"));
        QVERIFY(rig.Send()->isEnabled());
        QVERIFY(rig.sidebar->state().conversationHistory.isEmpty());
        // A later question is the next request the server sees: nothing was sent again before it.
        const int sent = rig.server.Requests().size();
        QVERIFY(sent <= (reply.status == 0 ? 2 : 1));
        Ask(rig.sidebar.get(), QStringLiteral("验收标准是什么"));
        QVERIFY(rig.WaitIdle());
        QVERIFY(rig.server.Requests().size() > sent);
        QVERIFY(rig.server.Requests().at(sent).UserMessage().contains(QStringLiteral("验收标准是什么")));
    }

    // The watchdog measures silence: a long answer that keeps streaming is not cut, a silent
    // service is.
    void WatchdogCountsSilence()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QString(10, QChar(0x957f)), 1, 120), AiStreamServer::Silence()}));
        rig.sidebar->setRequestTimeouts(400, 10000);
        Ask(rig.sidebar.get(), QStringLiteral("总结"));
        QVERIFY(rig.WaitIdle());
        QVERIFY2(LastAnswer(rig.sidebar.get()).contains(QString(10, QChar(0x957f))), qPrintable(LastAnswer(rig.sidebar.get())));
        Ask(rig.sidebar.get(), QStringLiteral("再总结"));
        QVERIFY(rig.WaitIdle());
        QVERIFY(LastAnswer(rig.sidebar.get()).contains(QStringLiteral("AI 请求响应超时，已自动取消。")));
    }

    // What an abandoned request still sends never reaches the answer of the next question.
    void AbandonedRequestStaysOut()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QString(40, QChar(0x65e7)), 1, 15),
                           AiStreamServer::Stream(QStringLiteral("新的回答"), 2, 40)}));
        Ask(rig.sidebar.get(), QStringLiteral("第一问"));
        QTRY_VERIFY_WITH_TIMEOUT(LastAnswer(rig.sidebar.get()).contains(QChar(0x65e7)), AnswerTimeoutMs);
        rig.sidebar->setDocumentPages(ContractPages());
        Ask(rig.sidebar.get(), QStringLiteral("第二问"));
        QVERIFY(rig.WaitIdle());
        // The first answer's connection is closed: nothing of it can come any more.
        QTRY_COMPARE(rig.server.OpenConnections(), 0);
        QCOMPARE(LastAnswer(rig.sidebar.get()).trimmed(), QStringLiteral("新的回答"));
        QCOMPARE(rig.sidebar->state().conversationHistory.last().content, QStringLiteral("新的回答"));
    }

    // Closing the side bar while a request hangs stops its thread promptly and closes the
    // connection, without terminating anything.
    void ClosesWhileRequesting()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Silence()}));
        Ask(rig.sidebar.get(), QStringLiteral("问题"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.OpenConnections(), 1, AnswerTimeoutMs);
        QElapsedTimer clock;
        clock.start();
        rig.sidebar.reset();
        QVERIFY(clock.elapsed() < 2000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.OpenConnections(), 0, AnswerTimeoutMs);
    }

    // A citation clicked in an answer asks for its page with the words before it, shows the
    // cited passage, and follows the window's report; a candidate replaced by the report its
    // own click caused is not used after deletion.
    void CitationCardFollowsTheReport()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("结论如下。逾期付款的每日按千分之一支付违约金[第3页]。"), 6)}));
        QSignalSpy pages(rig.sidebar.get(), &AiAssistantSidebar::signalPageRequested);
        QSignalSpy steps(rig.sidebar.get(), &AiAssistantSidebar::signalCitationMatchRequested);
        Ask(rig.sidebar.get(), QStringLiteral("违约金是多少"));
        QVERIFY(rig.WaitIdle());
        // Clicked once, as soon as the answer is drawn with its link.
        QVERIFY(QTest::qWaitFor([&rig] { return ClickLink(rig.sidebar.get(), QStringLiteral("page://open?page=3")); }));
        QCOMPARE(pages.size(), 1);
        const QString hint = QStringLiteral("逾期付款的每日按千分之一支付违约金");
        QCOMPARE(pages.first(), (QList<QVariant>{3, hint, hint}));
        auto *chip = rig.sidebar->findChild<QLabel *>(QStringLiteral("aiCitationStatus"));
        QVERIFY(chip);
        QCOMPARE(chip->text(), QStringLiteral("已跳到对应页，正在定位原文..."));
        QVERIFY(rig.sidebar->findChild<QLabel *>(QStringLiteral("aiCitationExcerpt"))->text().contains(QStringLiteral("，每日按千分之一支付违约金")));

        connect(rig.sidebar.get(), &AiAssistantSidebar::signalCitationMatchRequested, rig.sidebar.get(),
                [&rig](int page, const QString &key, int step) {
                    rig.sidebar->setCitationMatchResult(page, key, 0, QStringLiteral("已切换"), qMax(0, step), 12,
                                                        Repeated(QStringLiteral("每日按千分之一支付违约")));
                });
        rig.sidebar->setCitationMatchResult(3, hint, 0, QStringLiteral("已定位"), 0, 12, Repeated(QStringLiteral("候选")));
        QCOMPARE(chip->text(), QStringLiteral("已在阅读区高亮定位到这段原文"));
        auto *row = rig.sidebar->findChild<QWidget *>(QStringLiteral("aiCitationCandidates"));
        QTRY_VERIFY(row->isVisible());
        QWidget *fifth = Button(row, QStringLiteral("5. 候选"));
        QVERIFY(fifth);
        QTest::mouseClick(fifth, Qt::LeftButton);
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.first(), (QList<QVariant>{3, hint, 4}));
        QTRY_VERIFY(Button(row, QStringLiteral("5. 每日按千分之一...")));
        QVERIFY(ImageDump::Keep(rig.sidebar->grab().toImage(), QStringLiteral("ai_citation_card")));
        rig.sidebar->setCitationMatchResult(3, hint, 7, QStringLiteral("  "), -1, 0, {});
        QCOMPARE(chip->text(), QStringLiteral("已跳到对应页，但未命中高亮，请先参考上方摘录"));
        QVERIFY(rig.sidebar->findChild<QWidget *>(QStringLiteral("aiCitationFallback"))->isVisible());
        QVERIFY(!rig.sidebar->findChild<QLabel *>(QStringLiteral("aiCitationDetail"))->isVisible());
    }

    // The scope buttons follow the page, the selection and the user's clicks; a page or a
    // selection outside the document is clamped.
    void ScopesFollowPageAndSelection()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("答"))}));
        auto *page = rig.sidebar->findChild<QPushButton *>(QStringLiteral("aiCurrentPageScope"));
        auto *selection = rig.sidebar->findChild<QPushButton *>(QStringLiteral("aiSelectionScope"));
        auto *document = rig.sidebar->findChild<QPushButton *>(QStringLiteral("aiDocumentScope"));
        rig.sidebar->setCurrentPage(99);
        QCOMPARE(page->text(), QStringLiteral("当前页 3"));
        QTest::mouseClick(selection, Qt::LeftButton);
        QVERIFY(document->isChecked() && !selection->isChecked());
        QTRY_VERIFY(LastAnswer(rig.sidebar.get()).startsWith(QStringLiteral("还没有检测到文档选区。")));
        rig.sidebar->setSelectionContext(QStringLiteral(" 逾期\t付款\n违约金 "), 7, 1);
        QCOMPARE(selection->text(), QStringLiteral("选区 第2-3页"));
        QVERIFY(selection->isChecked());
        QCOMPARE(rig.sidebar->state().selectionPreviewText(140), QStringLiteral("逾期 付款 违约金"));
        rig.sidebar->clearSelectionContext();
        QVERIFY(page->isChecked());
        QCOMPARE(rig.Input()->placeholderText(), QStringLiteral("只针对第 3 页提问；适合问当前页条款、结论或细节"));
        rig.sidebar->setDocumentPages({});
        QVERIFY(!page->isEnabled());
        QCOMPARE(page->text(), QStringLiteral("当前页"));
        QVERIFY(document->isChecked());
    }

    // A selection question asked while an answer runs waits in the input; the translate button
    // asks about the selection first.
    void SelectionQuestionsAndTranslation()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("慢慢回答"), 1, 80), AiStreamServer::Stream(QStringLiteral("译文"))}));
        Ask(rig.sidebar.get(), QStringLiteral("第一问"));
        rig.sidebar->askAboutSelection(QStringLiteral("每日按千分之一支付违约金"), 2, 2, QString());
        QCOMPARE(rig.Input()->text(), QStringLiteral("请解释我选中的这段内容，并说明它在全文中的作用或风险点。"));
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.server.Requests().size(), 1);
        rig.Input()->clear();
        QTest::mouseClick(rig.sidebar->findChild<QPushButton *>(QStringLiteral("aiTranslateButton")), Qt::LeftButton);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.server.Requests().size(), 2);
        const QString message = rig.server.Requests().last().UserMessage();
        QVERIFY(message.contains(QStringLiteral("【当前选区】\n每日按千分之一支付违约金")));
        QVERIFY(message.contains(QStringLiteral("【当前问题】\n请翻译当前提问范围（选区 第3页）。")));
    }

    // Other open documents: those without pages and the open document itself are left out, a
    // blank title is named for what it is.
    void OtherDocumentsAreSorted()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("答"))}));
        rig.sidebar->setOtherDocuments({{QStringLiteral("/tmp/a.ofd"), QStringLiteral("甲"), {}},
                                        {QStringLiteral(" /tmp/设备采购合同.ofd "), QStringLiteral("自己"), {QStringLiteral("x")}},
                                        {QStringLiteral("/tmp/c.ofd"), QStringLiteral("  "), {QStringLiteral("y")}},
                                        {QStringLiteral("/tmp/d.ofd"), QStringLiteral("丁"), {QStringLiteral("z")}}});
        const QList<AiOtherDocument> others = rig.sidebar->state().otherDocuments;
        QCOMPARE(others.size(), 2);
        QCOMPARE(others.at(0).title, QStringLiteral("对比文档"));
        QCOMPARE(others.at(1).title, QStringLiteral("丁"));
    }

    // Six exchanges are remembered, oldest dropped first.
    void HistoryKeepsSixExchanges()
    {
        SidebarRig rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("答"))}));
        for (int i = 1; i <= 7; ++i) {
            Ask(rig.sidebar.get(), QStringLiteral("问题%1").arg(i));
            QVERIFY(rig.WaitIdle());
        }
        const QList<AiChatTurn> history = rig.sidebar->state().conversationHistory;
        QCOMPARE(history.size(), 12);
        QCOMPARE(history.first().content, QStringLiteral("问题2"));
        QCOMPARE(history.last().role, QStringLiteral("assistant"));
        QVERIFY(rig.server.Requests().last().UserMessage().startsWith(QStringLiteral("【最近对话】\n用户：问题1")));
    }
};

OFD_TEST_MAIN(TestAiSidebar)
#include "tst_aisidebar.moc"
