/*
 * Checks the side bar's answer logic without a network: task and action detection, follow-up
 * prompts, citation links and hints, answer points, finished answer HTML, progress bars, excerpts
 * and sentences. Each data-driven slot pairs a _data table with a slot that fetches one row and
 * compares a single call's result; the other slots compare fixed inputs directly. Expected strings
 * are exact, so any change of wording or markup in AiIntents, AiAnswerHtml or AiCitationText shows
 * here.
 */
#include "support/TestMain.h"

#include "ai/AiAnswerHtml.h"
#include "ai/AiCitationText.h"
#include "ai/AiIntents.h"

#include <QtTest>

class TestAiAnswerLogic : public QObject
{
    Q_OBJECT

private slots:
    void Tasks_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("others");
        QTest::addColumn<int>("selectionTask");
        QTest::addColumn<int>("documentTask");
        // A blank question falls back to the focus tasks for both a selection and a document.
        QTest::newRow("blank") << QStringLiteral("  ") << false << int(SelectionTask_SelectionFocus)
                               << int(DocumentTask_DocumentFocus);
        // A question asking for a rewrite and for risks must give the risk task, not the rewrite.
        QTest::newRow("risk before rewrite") << QStringLiteral("改写并指出风险") << false << int(SelectionTask_RiskAction)
                                             << int(DocumentTask_RiskAction);
        // Asking to summarise and then write a report gives FinalText for a selection and Report,
        // not Summary, for a document.
        QTest::newRow("report before summary") << QStringLiteral("总结后写成汇报") << false << int(SelectionTask_FinalText)
                                               << int(DocumentTask_Report);
        // Only the others flag differs from the next row: without another document the compare
        // question falls back to the risk task.
        QTest::newRow("compare needs another document") << QStringLiteral("对比风险") << false
                                                        << int(SelectionTask_RiskAction) << int(DocumentTask_RiskAction);
        QTest::newRow("compare with another document") << QStringLiteral("对比风险") << true
                                                       << int(SelectionTask_RiskAction) << int(DocumentTask_Compare);
        // A question asking only what differs sets no task.
        QTest::newRow("a different word alone") << QStringLiteral("有什么不同") << false
                                                << int(SelectionTask_SelectionFocus) << int(DocumentTask_DocumentFocus);
        // Compressing counts as a rewrite for a selection but sets no document task.
        QTest::newRow("compress is a rewrite") << QStringLiteral("压缩这段") << false << int(SelectionTask_Rewrite)
                                               << int(DocumentTask_DocumentFocus);
        QTest::newRow("summary of page 5") << QStringLiteral("总结第5页") << false << int(SelectionTask_KeyPoints)
                                           << int(DocumentTask_Summary);
    }

    void Tasks()
    {
        QFETCH(QString, question);
        QFETCH(bool, others);
        QFETCH(int, selectionTask);
        QFETCH(int, documentTask);
        QCOMPARE(AiIntents::detectSelectionTask(question), selectionTask);
        QCOMPARE(AiIntents::detectDocumentTask(question, others), documentTask);
    }

    void Actions_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("selectionTask");
        QTest::addColumn<int>("documentTask");
        QTest::addColumn<bool>("withDefaults");
        QTest::addColumn<QStringList>("ids");
        // Without defaults, an empty question yields no actions.
        QTest::newRow("blank without defaults") << QString() << 0 << 0 << false << QStringList{};
        // The adjacent removal word maps to clear_watermark, never also to add_watermark; print
        // follows.
        QTest::newRow("removal is never an addition") << QStringLiteral("去水印后打印") << 0 << 0 << false
                                                      << QStringList{"clear_watermark", "print"};
        // With another character between the removal word and the watermark word, the row expects
        // add_watermark.
        QTest::newRow("remove with a word between") << QStringLiteral("去掉水印") << 0 << 0 << false
                                                    << QStringList{"add_watermark"};
        QTest::newRow("upper-case PDF and export") << QStringLiteral("导出PDF") << 0 << 0 << false
                                                   << QStringList{"export_pdf"};
        // Export with no format offers both PDF and text.
        QTest::newRow("export alone") << QStringLiteral("帮我导出") << 0 << 0 << false
                                      << QStringList{"export_pdf", "export_text"};
        QTest::newRow("screenshot") << QStringLiteral("截图") << 0 << 0 << false << QStringList{"export_png", "export_jpg"};
        // The png entry comes first in the result, although the question names jpg first.
        QTest::newRow("jpg before png in the question") << QStringLiteral("jpg 和 png") << 0 << 0 << false
                                                        << QStringList{"export_png", "export_jpg"};
        // Five actions are named, and the result keeps the first four in question order.
        QTest::newRow("cut at four") << QStringLiteral("打印、另存为、pdf、文本、写回文档") << 0 << 1 << true
                                     << QStringList{"print", "save_as", "export_pdf", "export_text"};
        // Without defaults, the rewrite task alone supplies edit_add_text.
        QTest::newRow("rewrite selection") << QStringLiteral("请润色") << int(SelectionTask_Rewrite) << 0 << false
                                           << QStringList{"edit_add_text"};
        QTest::newRow("explain selection defaults") << QStringLiteral("解释") << int(SelectionTask_Explain) << 0 << true
                                                    << QStringList{"edit_add_text", "save_as"};
        // With defaults, the summary task brings four actions and the report task three.
        QTest::newRow("summary defaults") << QStringLiteral("总结") << 0 << int(DocumentTask_Summary) << true
                                          << QStringList{"export_pdf", "export_text", "export_png", "print"};
        QTest::newRow("report defaults") << QStringLiteral("汇报") << 0 << int(DocumentTask_Report) << true
                                         << QStringList{"export_pdf", "print", "save_as"};
    }

    void Actions()
    {
        QFETCH(QString, question);
        QFETCH(int, selectionTask);
        QFETCH(int, documentTask);
        QFETCH(bool, withDefaults);
        QFETCH(QStringList, ids);
        QCOMPARE(AiIntents::detectActionIntents(question, withDefaults, selectionTask, documentTask), ids);
    }

    // The follow-up lookups test their words in order; an empty item or a task without
    // follow-ups asks nothing.
    void FollowUps()
    {
        QCOMPARE(AiIntents::selectionFollowUpPrompt(SelectionTask_FinalText, QStringLiteral("执行要点和3点")),
                 QStringLiteral("请在刚才的成稿基础上，补充更清晰的执行要点、责任人和时间节点，并尽量附上页码。"));
        QCOMPARE(AiIntents::documentFollowUpPrompt(DocumentTask_Compare, QStringLiteral("时间金额差异")),
                 QStringLiteral("请继续对比这些文档在金额、付款安排、结算条件和相关限制上的差异，并尽量注明文档名与页码。"));
        // The item is trimmed and quoted into the prompt, and its "%2" stays in the output as
        // written.
        QCOMPARE(AiIntents::selectionFollowUpPrompt(SelectionTask_Explain, QStringLiteral(" 条款%2 ")),
                 QStringLiteral("请继续围绕这点展开说明：“条款%2”。请用更易懂的话解释，并补充适用条件、约束或例外情况，尽量附上页码。"));
        QCOMPARE(AiIntents::documentFollowUpPrompt(DocumentTask_DocumentFocus, QStringLiteral("任何")), QString());
        QCOMPARE(AiIntents::selectionFollowUpPrompt(SelectionTask_None, QStringLiteral("任何")), QString());
        // A blank item gives no prompt, even for a task that has follow-ups.
        QCOMPARE(AiIntents::documentFollowUpPrompt(DocumentTask_Summary, QStringLiteral(" ")), QString());
        // The compression notice appears only when the question mentions compression; export alone
        // gives none.
        QVERIFY(!AiIntents::compressionNoticeHtml(QStringLiteral("压缩PDF")).isEmpty());
        QVERIFY(AiIntents::compressionNoticeHtml(QStringLiteral("导出")).isEmpty());
    }

    void Citations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // Blanks inside the page number are dropped from label and link, and a one-character
        // prefix adds no hint parameter.
        QTest::newRow("short hint") << QStringLiteral("见[第 12 页]")
                                    << QStringLiteral("见<a href=\"page://open?page=12\">[第12页]</a>");
        // The words before the citation travel in the hint parameter, percent-encoded as UTF-8.
        QTest::newRow("hint encoded") << QStringLiteral("合同期限为三年[第2页]")
                                      << QStringLiteral("合同期限为三年<a href=\"page://open?page=2&hint=%E5%90%88%E5%90%8C%E6%9C%9F%E9%99%90%E4%B8%BA%E4%B8%89%E5%B9%B4\">[第2页]</a>");
        // Page 0 and a number too large for a page stay plain text.
        QTest::newRow("zero and too large stay text") << QStringLiteral("[第0页][第99999999999页]")
                                                      << QStringLiteral("[第0页][第99999999999页]");
        // Escaping comes before linking: angle brackets, & and quotes become entities, and a
        // newline becomes <br/>.
        QTest::newRow("model text escaped") << QStringLiteral("a<b>\nc&\"<script>")
                                            << QStringLiteral("a&lt;b&gt;<br/>c&amp;&quot;&lt;script&gt;");
        // "03" becomes page 3 in both link and label.
        QTest::newRow("leading zeros normalised") << QStringLiteral("[第03页]")
                                                  << QStringLiteral("<a href=\"page://open?page=3\">[第3页]</a>");
    }

    // Model text is escaped before links are made; a citation's link carries its page and the
    // words in front of it.
    void Citations()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(AiAnswerHtml::linkifyCitations(text), html);
    }

    void Hints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // The list marker "1." and the blanks are removed from the hint.
        QTest::newRow("list marker and blanks go") << QStringLiteral("1. 违约金 按日计算[第5页]") << QStringLiteral("违约金按日计算");
        // Only the clause after the last "。" is kept.
        QTest::newRow("only the last clause") << QStringLiteral("前文。付款期限为三十日[第5页]")
                                              << QStringLiteral("付款期限为三十日");
        // A run of 31 characters is cut to its last 24, dropping the first character and six of
        // the repeated ones.
        QTest::newRow("the last 24") << QStringLiteral("甲") + QString(30, QChar(0x4e59)) + QStringLiteral("[第1页]")
                                     << QString(24, QChar(0x4e59));
        // lastIndexOf finds the second citation, so the earlier "[第2页]" stays part of its hint.
        QTest::newRow("a citation behind another") << QStringLiteral("条款A[第2页][第3页]") << QStringLiteral("条款A[第2页]");
    }

    void Hints()
    {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QCOMPARE(AiAnswerHtml::citationHintBefore(text, text.lastIndexOf(QStringLiteral("[第"))), hint);
    }

    // Points come from the lines first, their markers removed, then from the sentences.
    void AnswerPoints()
    {
        const QString answer = QStringLiteral("1. 合同金额为120万元\n2. 付款期限为三十日");
        // With a limit of 4, the two lines with their markers stripped come first, then the two
        // sentences, which keep their markers.
        QCOMPARE(AiAnswerHtml::extractAnswerPoints(answer, 4),
                 (QStringList{"合同金额为120万元", "付款期限为三十日", "1. 合同金额为120万元", "2. 付款期限为三十日"}));
        // "（1）" is removed as a marker, "3）" is not; the limit of 2 ends the list there.
        QCOMPARE(AiAnswerHtml::extractAnswerPoints(QStringLiteral("（1）甲乙丙丁\n3）戊己庚辛"), 2),
                 (QStringList{"甲乙丙丁", "3）戊己庚辛"}));
        // A one-character answer yields no points.
        QCOMPARE(AiAnswerHtml::extractAnswerPoints(QStringLiteral("短"), 3), QStringList{});
        // A limit of 0 gives an empty list even though a keyword matches.
        QCOMPARE(AiAnswerHtml::pickAnswerPoints(answer, {QStringLiteral("付款")}, 0), QStringList{});
        // The leading newline and "- " are skipped, and the sentence ends before "。".
        QCOMPARE(AiAnswerHtml::firstSentence(QStringLiteral("\n- 结论在此。其余")), QStringLiteral("结论在此"));
    }

    // A finished summary becomes its cards, follow-up chips and action links, then the whole
    // answer with its citations linked; a selection answer's chips carry its request.
    void FinishedAnswers()
    {
        const QString answer = QStringLiteral("合同总价120万元[第2页]。\n- 主体：甲方与乙方\n- 时间：三十日内付款");
        const QString summary = AiAnswerHtml::finishDocumentTaskAnswer(answer, DocumentTask_Summary, QStringLiteral("总结"));
        QVERIFY(summary.startsWith(QStringLiteral("<div style=\"margin:0 0 8px 0; padding:10px 12px; background:#f8fafc;")));
        QVERIFY(summary.contains(QStringLiteral(">一句话结论</div>")));
        QVERIFY(summary.contains(QStringLiteral("摘要速览")) && summary.contains(QStringLiteral("主体/时间/动作")));
        QVERIFY(summary.contains(QStringLiteral("followup://document?prompt=")));
        QVERIFY(summary.contains(QStringLiteral("action://client?id=export_pdf")));
        QVERIFY(summary.contains(QStringLiteral(">导出 PDF</a>")));
        QVERIFY(summary.contains(QStringLiteral("<a href=\"page://open?page=2&hint=")));
        // Follow-up chips come before the action links.
        QVERIFY(summary.indexOf(QStringLiteral("继续追问")) < summary.indexOf(QStringLiteral("直接操作")));

        const QString selection = AiAnswerHtml::finishSelectionTaskAnswer(QStringLiteral("意思是先付款<再交货>。"),
                                                                          SelectionTask_Explain, QStringLiteral("解释"),
                                                                          QStringLiteral("sel_2"));
        // The selection answer's links carry the given token.
        QVERIFY(selection.contains(QStringLiteral("&token=sel_2")));
        // The model's angle brackets reach the HTML only as entities.
        QVERIFY(selection.contains(QStringLiteral("&lt;再交货&gt;")));
        QVERIFY(!selection.contains(QStringLiteral("<再交货>")));

        // A question without action words gets exactly the linked answer.
        QCOMPARE(AiAnswerHtml::finishPlainAnswer(QStringLiteral("好[第1页]"), QStringLiteral("是什么")),
                 AiAnswerHtml::linkifyCitations(QStringLiteral("好[第1页]")));
        // A question naming export and compression puts the action note first; the answer ends the
        // HTML in its own div.
        const QString plain = AiAnswerHtml::finishPlainAnswer(QStringLiteral("可以"), QStringLiteral("请导出pdf并压缩"));
        QVERIFY(plain.startsWith(QStringLiteral("<div style=\"margin:0 0 10px 0;\">")));
        QVERIFY(plain.contains(QStringLiteral("动作联动说明")));
        QVERIFY(plain.endsWith(QStringLiteral("<div style=\"margin-top:8px;\">可以</div>")));
    }

    void ProgressBars()
    {
        // The title is escaped with its "%2" kept; 120 shows as full width, and 20 shows as 32%.
        const QString html = AiAnswerHtml::progressCardHtml(QStringLiteral("标题%2<"), QStringLiteral("副"), {20, 120, 50});
        QVERIFY(html.contains(QStringLiteral(">标题%2&lt;</div>")));
        QVERIFY(html.contains(QStringLiteral("width:32%")) && html.contains(QStringLiteral("width:100%"))
                && html.contains(QStringLiteral("width:50%")));
    }

    void Excerpts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("excerpt");
        // The hint's first character at 200, its last at 210: the text from 110 to 299.
        const QString page500 = QString(200, QLatin1Char('a')) + QStringLiteral("合同期限为三年整期满后") + QString(289, QLatin1Char('b'));
        // Start 200 − 90 = 110, end 210 + 89 = 299: 190 characters, with "..." on both sides since
        // text lies beyond each end.
        QTest::newRow("both ellipses") << page500 << QStringLiteral("合同期限为三年整期满后")
                                       << QStringLiteral("...") + page500.mid(110, 190) + QStringLiteral("...");
        // The hint spans 50..56; 50 − 90 is below 0, so the excerpt starts at 0 without "...". It
        // ends at 56 + 89 = 145, and "..." follows.
        QTest::newRow("near the start") << QString(50, QLatin1Char('a')) + QStringLiteral("违约金按日计算") + QString(300, QLatin1Char('c'))
                                        << QStringLiteral("违约金按日计算")
                                        << QString(50, QLatin1Char('a')) + QStringLiteral("违约金按日计算") + QString(89, QLatin1Char('c'))
                                               + QStringLiteral("...");
        // The page spaces out the hint's characters; the match ignores blanks, and the short page
        // is returned whole.
        QTest::newRow("blanks inside the page") << QStringLiteral("条款：合 同 期 限 三年") << QStringLiteral("合同期限")
                                                << QStringLiteral("条款：合 同 期 限 三年");
        // A three-character hint is not looked up; the excerpt is the page's first 180 characters
        // plus "...".
        QTest::newRow("a short hint is not searched") << QString(200, QLatin1Char('d')) + QStringLiteral("abc")
                                                      << QStringLiteral("abc")
                                                      << QString(180, QLatin1Char('d')) + QStringLiteral("...");
        // The hint's opening words are not on the page, but its last 20 characters are, so the
        // match still succeeds.
        QTest::newRow("the last 20 of a long hint") << QStringLiteral("前") + QString(20, QChar(0x7532)) + QStringLiteral("后")
                                                    << QStringLiteral("不在页里的开头") + QString(20, QChar(0x7532))
                                                    << QStringLiteral("前") + QString(20, QChar(0x7532)) + QStringLiteral("后");
    }

    // The excerpt of a cited page lies around the hint, found even across blanks.
    void Excerpts()
    {
        QFETCH(QString, page);
        QFETCH(QString, hint);
        QFETCH(QString, excerpt);
        // Page numbers count from 1: page 2 is the list's second entry.
        QCOMPARE(AiCitationText::citationExcerpt({QStringLiteral("首页"), page}, 2, hint), excerpt);
        // A page number past the end of the list gives an empty excerpt.
        QCOMPARE(AiCitationText::citationExcerpt({page}, 2, hint), QString());
    }

    void Sentences()
    {
        // Split at "！", "。" and "；": the leading "..." goes, the too-short "短" is dropped, and the
        // repeated sentence appears once.
        QCOMPARE(AiCitationText::excerptSentences(
                     QStringLiteral("...甲方应当按期足额付款！短。乙方应当按期交付全部货物；甲方应当按期足额付款。第四句也足够长了")),
                 (QStringList{"甲方应当按期足额付款", "乙方应当按期交付全部货物", "第四句也足够长了"}));
        // When every sentence is too short, nothing is returned.
        QCOMPARE(AiCitationText::excerptSentences(QStringLiteral("短句。也短。")), QStringList{});
    }
};

OFD_TEST_MAIN(TestAiAnswerLogic)
#include "tst_aianswerlogic.moc"
