/*
 * Runs the main window's AI side bar against a local AiStreamServer that answers with scripted
 * streamed replies, then checks both what the user sees and what the server received. AiWindow
 * writes a six-page fixture document with one line of PageLines per page, stores an API key,
 * starts the server and opens the document; each slot builds its own rig and closes it at the end.
 * The slots cover the side bar's placement and ready card, streaming while the window stays
 * usable, citation links that turn pages and highlight, the summary prompt, questions from a text
 * selection, an export action link and the settings dialog.
 */
#include "support/AiSidebarDriver.h"
#include "support/AiStreamServer.h"
#include "support/FixtureTextPages.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/SaveDialogAnswers.h"
#include "support/TestMain.h"

#include "ai/AiAssistantSidebar.h"
#include "ai/AiSettings.h"
#include "app/MainWindow.h"
#include "annot/AnnotSelectionToolbars.h"
#include "annot/TextMarkToolbar.h"
#include "docwindow/FormOfdView.h"
#include "render/OfdGraphicsText.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace AiSidebarDriver;

namespace {

// Upper bound for every wait on page-text extraction, streaming and page turns in this file.
const int WaitMs = 30000;
// One line per page, in the fixture font's glyphs; the fifth page holds the cited passage.
const QStringList PageLines = {QStringLiteral("AAAA中A"), QStringLiteral("BBBB中B"), QStringLiteral("A中A中A"),
                               QStringLiteral("B中B中B"), QStringLiteral("ABAB中AB中"), QStringLiteral("中中中中A")};

// Adds the scripted server to MainWindowRig, whose folder, view and window the slots use directly.
struct AiWindow : MainWindowRig
{
    AiStreamServer server;

    bool Start(const QList<AiStreamServer::Reply> &replies)
    {
        // If the server cannot listen, Start returns false before installing it or touching the
        // settings.
        if (!server.Listen())
            return false;
        server.Install();
        server.Script(replies);
        // Provider index 0 gets the key; ActionLinkAndSettings later reads it back under
        // deepseek/api_key.
        SetApiKey(0, QStringLiteral("sk-loopback"));
        QStringList pages;
        // Page n of the written document holds PageLines[n-1]; for example page 5 holds ABAB中AB中,
        // the passage the citations quote.
        for (int i = 0; i < PageLines.size(); ++i)
            pages.append(FixtureTextPages::PageContent(FixtureTextPages::Line(100 + i, 20, 60, PageLines.at(i))));
        const QString path = folder.filePath(QStringLiteral("合同.ofd"));
        QFile file(path);
        // A failed open or a write of zero bytes makes Start fail before the window is shown.
        if (!file.open(QIODevice::WriteOnly) || file.write(FixtureTextPages::Package(pages)) <= 0)
            return false;
        file.close();
        return Show() && Open(path);
    }
    QPushButton *AiButton() const { return view->GetForm()->btnAIAssistant; }
    AiAssistantSidebar *Sidebar() const { return view->GetAiSidebar(); }
    // Opens the side bar with its button and waits for the page texts.
    bool OpenSidebar() const
    {
        QTest::mouseClick(AiButton(), Qt::LeftButton);
        // The side bar counts as ready only once it holds one page text per entry of PageLines,
        // six here; otherwise this is false after WaitMs.
        return Sidebar() && Sidebar()->isVisible()
               && QTest::qWaitFor([this] { return Sidebar()->state().pageTexts.size() == PageLines.size(); }, WaitMs);
    }
    bool WaitIdle() const { return QTest::qWaitFor([this] { return !Sidebar()->isBusy(); }, WaitMs); }
    QString LastStatus() const
    {
        // The newest citation status label counts; with none yet, the empty string lets QTRY
        // comparisons keep polling.
        const QList<QLabel *> chips = Sidebar()->findChildren<QLabel *>(QStringLiteral("aiCitationStatus"));
        return chips.isEmpty() ? QString() : chips.last()->text();
    }
};

} // namespace

// Holds no state; every slot makes a fresh AiWindow, so the server script, document and folder
// start anew each time.
class TestAiAssistantWindow : public QObject
{
    Q_OBJECT

private slots:
    // The "AI" button opens the side bar along the right edge of the document area, which
    // greets with the ready card; a typed question streams while the window keeps working; a
    // citation turns to its page and highlights the passage, or says it found none.
    void AskStreamAndFollowCitations()
    {
        AiWindow rig;
        // Both citations quote page 5's line: on page 5 the passage is found and highlighted,
        // while page 2 holds BBBB中B, so the second citation can only turn the page and report no
        // hit.
        const QString answer = QStringLiteral("依据如下。ABAB中AB中[第5页]。另见。ABAB中AB中[第2页]");
        QVERIFY(rig.Start({AiStreamServer::Stream(answer, 2, 60)}));
        QVERIFY(rig.OpenSidebar());
        const QWidget *area = rig.view->GetForm()->areaBottom_Right;
        // The side bar fills the right edge of the document area: for an area 1000 wide and a side
        // bar 360 wide, it sits at x = 640, y = 0, with the area's full height.
        QTRY_COMPARE(rig.Sidebar()->geometry(),
                     QRect(area->width() - rig.Sidebar()->width(), 0, rig.Sidebar()->width(), area->height()));
        QTest::mouseClick(rig.AiButton(), Qt::LeftButton);
        QVERIFY(!rig.Sidebar()->isVisible());
        QTest::mouseClick(rig.AiButton(), Qt::LeftButton);
        QVERIFY(rig.Sidebar()->isVisible());

        int characters = 0;
        // Sums the line lengths 6 + 6 + 5 + 5 + 9 + 5, so the ready card must read about 36
        // characters.
        for (const QString &line : PageLines)
            characters += line.size();
        QTRY_VERIFY(rig.Sidebar()->findChild<QLabel *>(QStringLiteral("aiReadySummary")));
        QCOMPARE(rig.Sidebar()->findChild<QLabel *>(QStringLiteral("aiReadySummary"))->text(),
                 QStringLiteral("通用文档 · 6 页 · 约 %1 字").arg(characters));
        QCOMPARE(rig.Sidebar()->findChild<QWidget *>(QStringLiteral("aiReadyTasks"))->findChildren<QPushButton *>().size(), 3);
        QCOMPARE(rig.Sidebar()->findChild<QWidget *>(QStringLiteral("aiReadyActions"))->findChildren<QPushButton *>().size(), 8);

        Ask(rig.Sidebar(), QStringLiteral("付款期限是什么？"));
        // Busy right after Ask shows the reply is still streaming when the page turn below is
        // made.
        QVERIFY(rig.Sidebar()->isBusy());
        // The window answers while the answer streams: a page turn goes through at once.
        QTest::mouseClick(rig.view->GetForm()->btnRightPageDown, Qt::LeftButton);
        QTRY_COMPARE(rig.Pages()->GetCurrentPageIndex(), 1);
        QVERIFY(rig.Sidebar()->isBusy());
        QVERIFY(rig.WaitIdle());
        // The first page's text reaches the system prompt under its 1-based label.
        QVERIFY(rig.server.Requests().first().SystemPrompt().contains(QStringLiteral("[第1页]\nAAAA中A")));

        // page=5 is 1-based, so the view must land on index 4.
        QVERIFY(ClickLink(rig.Sidebar(), QStringLiteral("page://open?page=5")));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Pages()->GetCurrentPageIndex(), 4, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.LastStatus(), QStringLiteral("已在阅读区高亮定位到这段原文"), WaitMs);
        FormOfdPage *fifth = rig.Pages()->GetPageAt(4);
        // The highlight is a search hit on that page, with the first hit current.
        QVERIFY(fifth->GetSearchHitCount() >= 1);
        QCOMPARE(fifth->GetCurrentSearchHitIndex(), 0);

        QVERIFY(ClickLink(rig.Sidebar(), QStringLiteral("page://open?page=2")));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Pages()->GetCurrentPageIndex(), 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.LastStatus(), QStringLiteral("已跳到对应页，但未命中高亮，请先参考上方摘录"), WaitMs);
        QVERIFY(ImageDump::Keep(rig.window->grab().toImage(), QStringLiteral("ai_sidebar_citations")));
        QVERIFY(rig.Close());
    }

    // "总结第5页" sends page 5 with the summary's anchor pages and answers in a summary card.
    void SummaryOfPageFive()
    {
        AiWindow rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("第5页讲ABAB中AB中[第5页]。\n- 主体：甲方"))}));
        QVERIFY(rig.OpenSidebar());
        Ask(rig.Sidebar(), QStringLiteral("总结第5页"));
        QVERIFY(rig.WaitIdle());
        const QString prompt = rig.server.Requests().first().SystemPrompt();
        // The prompt must name page 5 first among the priority pages, followed by 1, 2 and 6, and
        // then open with page 5's text block.
        QVERIFY2(prompt.contains(QStringLiteral("【优先相关页】第5页、第1页、第2页、第6页\n\n[第5页]\nABAB中AB中")),
                 qPrintable(prompt));
        bool titled = false;
        for (QLabel *label : rig.Sidebar()->findChildren<QLabel *>())
            titled = titled || (label->text() == QStringLiteral("文档摘要") && label->isVisible());
        QVERIFY(titled);
        // The scripted reply has no such heading, so it comes from the side bar's summary card.
        QVERIFY(LastAnswer(rig.Sidebar()).contains(QStringLiteral("一句话结论")));
        QVERIFY(rig.Close());
    }

    // Text selected on the page and sent with the selection bar's "AI" button becomes the
    // question's scope: the side bar opens with the selection locked and sends its text.
    void SelectionBarAsksTheAssistant()
    {
        AiWindow rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("这段是标题。"))}));
        rig.Tool(OfdViewType_TextSelect);
        QList<OfdGraphicsText *> items;
        // Page 0's text items; the drag runs 2 pixels inside each end of the first one, along its
        // vertical centre.
        rig.Scene(0)->CollectTextItems(items);
        QVERIFY(!items.isEmpty());
        const QRectF line = items.first()->sceneBoundingRect();
        rig.Drag(QPointF(line.left() + 2, line.center().y()), QPointF(line.right() - 2, line.center().y()));
        auto *bars = dynamic_cast<AnnotSelectionToolbars *>(rig.Pages()->GetSelectionToolbars());
        QVERIFY(bars);
        QTRY_VERIFY(bars->GetTextMarkToolbar() && bars->GetTextMarkToolbar()->isVisible());
        QTest::mouseClick(bars->GetTextMarkToolbar()->AiButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.Sidebar() && rig.Sidebar()->isVisible());
        // Exactly one request means the selection bar's button sent the question by itself, with
        // nothing typed.
        QTRY_VERIFY_WITH_TIMEOUT(rig.server.Requests().size() == 1, WaitMs);
        QVERIFY(rig.Sidebar()->findChild<QWidget *>(QStringLiteral("selectionHistoryCard")));
        // The page texts arriving meanwhile do not take the running question away.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Sidebar()->state().pageTexts.size(), PageLines.size(), WaitMs);
        const QString message = rig.server.Requests().first().UserMessage();
        // The dragged line is page 1's AAAA中A, so the selection block starts with AAAA.
        QVERIFY2(message.contains(QStringLiteral("【当前选区】\nAAAA")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("请解释我选中的这段内容，并说明它在全文中的作用或风险点。")));
        QVERIFY(rig.WaitIdle());
        // All answer texts joined with '|', also used as the failure message so a mismatch shows
        // what arrived.
        const auto answered = [&rig] {
            QStringList texts;
            for (QTextBrowser *view : AnswerViews(rig.Sidebar()))
                texts.append(view->toPlainText());
            return texts.join(QLatin1Char('|'));
        };
        QTRY_VERIFY2(answered().contains(QStringLiteral("这段是标题")), qPrintable(answered()));
        // The selection card stays after the answer is in.
        QVERIFY(rig.Sidebar()->findChild<QWidget *>(QStringLiteral("selectionHistoryCard")));
        QVERIFY(rig.Close());
    }

    // An answer's "导出 PDF" link runs the window's export; "AI 模型设置" keeps a key per
    // provider, masked, and the side bar names the provider in use.
    void ActionLinkAndSettings()
    {
        AiWindow rig;
        QVERIFY(rig.Start({AiStreamServer::Stream(QStringLiteral("可以直接导出。"))}));
        QVERIFY(rig.OpenSidebar());
        Ask(rig.Sidebar(), QStringLiteral("请导出pdf"));
        QVERIFY(rig.WaitIdle());
        const QString pdf = rig.folder.filePath(QStringLiteral("导出.pdf"));
        // The save dialog is answered with the PDF path, and asked records each time it was shown;
        // one export must ask exactly once.
        SaveDialogAnswers answers({pdf});
        // Clicked once the answer is drawn with its link.
        QVERIFY(QTest::qWaitFor([&rig] { return ClickLink(rig.Sidebar(), QStringLiteral("action://client?id=export_pdf")); }));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdf) && QFile(pdf).size() > 0, WaitMs);
        QCOMPARE(answers.asked.size(), 1);

        ModalDialogDriver driver;
        bool masked = false;
        driver.Then("AiSettingsDialog", [&masked](QDialog *dialog) {
            auto *providers = dialog->findChild<QComboBox *>(QStringLiteral("aiProviderBox"));
            providers->setFocus();
            // One Down moves the provider box to the next provider, which the settings file below
            // shows as kimi.
            QTest::keyClick(providers, Qt::Key_Down);
            auto *key = dialog->findChild<QLineEdit *>(QStringLiteral("aiKeyEdit"));
            key->setFocus();
            QTest::keyClicks(key, QStringLiteral("sk-kimi-123"));
            dialog->findChild<QLineEdit *>(QStringLiteral("aiModelEdit"))->setFocus();
            // Read after focus has left the key field: the shown text must differ from the stored
            // key, which must equal what was typed.
            masked = key->displayText() != key->text() && key->text() == QStringLiteral("sk-kimi-123");
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(rig.Sidebar()->findChild<QPushButton *>(QStringLiteral("aiSettingsButton")), Qt::LeftButton);
        QVERIFY(driver.Done());
        QVERIFY(masked);
        // Keys are kept per provider: kimi gets the new key, while the deepseek key written by
        // Start stays.
        QSettings settings(AiSettings::aiSettingsFilePath(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("provider")).toString(), QStringLiteral("kimi"));
        QCOMPARE(settings.value(QStringLiteral("kimi/api_key")).toString(), QStringLiteral("sk-kimi-123"));
        QCOMPARE(settings.value(QStringLiteral("deepseek/api_key")).toString(), QStringLiteral("sk-loopback"));
        QCOMPARE(rig.Sidebar()->findChild<QLabel *>(QStringLiteral("aiQuotaStatus"))->text(),
                 QStringLiteral("当前使用 Kimi API Key。"));
        // The side bar also confirms the change in its latest answer.
        QTRY_VERIFY(LastAnswer(rig.Sidebar()).contains(QStringLiteral("AI 设置已保存，当前使用 Kimi。")));
        QVERIFY(rig.Close());
    }
};

OFD_TEST_MAIN(TestAiAssistantWindow)
#include "tst_aiassistantwindow.moc"
