/*
 * Checks the AI assistant's prompt logic through the static functions of AiPageRelevance,
 * AiPromptBuilder and AiDocumentProfile. It covers keyword extraction, page scoring and page
 * selection, context and digest building within character caps, the layout of the system prompt
 * and user message, document-kind detection, title and entity cleaning, and recommended tasks. The
 * helpers Pages and Other build the AiDocumentState and AiOtherDocument inputs. Each slot ending
 * in _data adds columns and rows, and the slot of the same name reads them back with QFETCH in
 * column order.
 */
#include "support/TestMain.h"

#include "ai/AiDocumentProfile.h"
#include "ai/AiPageRelevance.h"
#include "ai/AiPromptBuilder.h"

#include <QtTest>

namespace {

// Gives each page the same Chinese body text followed by a letter that cycles A to Z, so the page
// at index 1 ends in "B", as the page-scope row expects. current is stored without a range check,
// so rows can pass an index past the last page on purpose.
AiDocumentState Pages(int count, int current = 0)
{
    AiDocumentState state;
    for (int i = 0; i < count; ++i)
        state.pageTexts.append(QStringLiteral("正文内容") + QChar(QLatin1Char('A' + i % 26)));
    state.currentPageIndex = current;
    return state;
}

// Builds the path by prefixing the title with "/tmp/", and gives a single short page unless pages
// are passed.
AiOtherDocument Other(const QString &title, const QStringList &pages = {QStringLiteral("对比文档正文")})
{
    return {QStringLiteral("/tmp/") + title, title, pages};
}

} // namespace

// QtTest runs each private slot as a test case; a slot with a _data suffix feeds rows to the slot
// without it.
class TestAiPromptLogic : public QObject
{
    Q_OBJECT

private slots:
    // QCOMPARE on QStringList checks order as well as content, so each row fixes the exact
    // sequence of keywords. The second row shows numbers ahead of words, "API" lowered to "api",
    // the book-title marks trimmed from "甲、乙", and the single character "与" dropped.
    void QuestionKeywords_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("worked example")
            << QStringLiteral("合同的付款期限是什么？")
            << QStringList{"合同的付款期限是什么", "合同", "付款期限是什么", "付款期限", "限是什么", "付款", "付款期",
                           "款期",                 "款期限", "期限",           "期限是",   "限是",     "限是什"};
        QTest::newRow("numbers first, lower case, edge punctuation gone")
            << QStringLiteral("3.5% 与 API《甲、乙》 2024年")
            << QStringList{"3.5%", "2024年", "api", "甲、乙", "2024", "024年", "20", "202", "02", "024", "24", "24年", "4年"};
        QTest::newRow("stop words and single characters dropped") << QStringLiteral("请 什么 a 选区") << QStringList{};
    }

    void QuestionKeywords()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, keywords);
        QCOMPARE(AiPageRelevance::extractQuestionKeywords(question), keywords);
    }

    // The scores pin down the row names' rules: repeats add up until a cap ("six times counts
    // four"), and overlapping matches each count, as with "aa" inside "aaaa".
    void PageScores_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<int>("score");
        QTest::newRow("four characters twice") << QStringLiteral("xx付款期限yy付款期限") << QStringList{"付款期限"} << 8;
        QTest::newRow("six times counts four") << QString(QStringLiteral("付款期限-")).repeated(6)
                                               << QStringList{"付款期限"} << 18;
        QTest::newRow("twelve characters at the start")
            << QStringLiteral("abcdefghijkl…") << QStringList{"abcdefghijkl"} << 12;
        QTest::newRow("overlapping occurrences count") << QStringLiteral("aaaa") << QStringList{"aa"} << 8;
    }

    void PageScores()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, keywords);
        QFETCH(int, score);
        QCOMPARE(AiPageRelevance::pageKeywordScore(page, keywords), score);
    }

    // The expected lists are page indexes in order. In the first row, "第5页" on a 20-page document
    // with current page 7 gives index 4 first, then 0, 1, the current page 7 and the last page 19.
    // A reference past the end maps to the last index, "第0页" yields only the current page, and
    // spaces inside "第 3 页" are still read as page 3.
    void RelevantPages_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("summary of page 5 adds its anchors") << 20 << 7 << QStringLiteral("总结第5页")
                                                            << QList<int>{4, 0, 1, 7, 19};
        QTest::newRow("a reference past the end is the last page") << 10 << 0 << QStringLiteral("请看第99页")
                                                                   << QList<int>{9, 0};
        QTest::newRow("page 0 alone selects the current page") << 10 << 3 << QStringLiteral("第0页")
                                                               << QList<int>{3};
        QTest::newRow("a question without keywords is the current page") << 10 << 6 << QStringLiteral("什么？")
                                                                          << QList<int>{6};
        QTest::newRow("spaces inside the reference") << 10 << 0 << QStringLiteral("第 3 页 的内容") << QList<int>{2, 0};
    }

    void RelevantPages()
    {
        QFETCH(int, pageCount);
        QFETCH(int, current);
        QFETCH(QString, question);
        QFETCH(QList<int>, pages);
        // 4 is passed as the last argument; the first row still expects five indexes, so the
        // anchors are not cut by it.
        QCOMPARE(AiPageRelevance::selectRelevantPages(Pages(pageCount, current), question, 4), pages);
    }

    // The current document's context keeps within its cap however large the pages; the digest
    // leaves blank pages out and cuts the last page that fits.
    void ContextsKeepTheirCaps()
    {
        AiDocumentState state = Pages(3);
        // Page 1 alone is 5000 characters, larger than the 3000 cap, so the context must be cut
        // inside it.
        state.pageTexts[0] = QString(5000, QChar(0x5b57));
        // A page of only spaces and a newline is blank and must not appear in the digest.
        state.pageTexts[1] = QStringLiteral("  \n ");
        const QString context = AiPageRelevance::buildRelevantPagesContext(state, QStringLiteral("第1页讲什么"), 3000);
        QVERIFY(context.startsWith(QStringLiteral("【优先相关页】第1页\n\n[第1页]\n字")));
        // The asserted size is exactly two below the cap, not equal to it.
        QCOMPARE(context.size(), 3000 - 2);
        const QString digest = AiPageRelevance::buildDocumentDigest(state.pageTexts, 3000);
        QCOMPARE(digest.size(), 3000);
        QVERIFY(!digest.contains(QStringLiteral("[第2页]")));
        // Pages that are all blank or empty give an empty digest, not a header.
        QCOMPARE(AiPageRelevance::buildDocumentDigest({QStringLiteral(" "), QString()}, 3000), QString());
    }

    // A thousand pages and four other open documents: both prompts keep within their caps.
    void PromptsStayWithinCapsOnLargeInput()
    {
        // 1000 pages of 40 repeats each, four other documents of 300 pages, 14 turns of history
        // and a 5000-character selection stress every cap at once.
        AiDocumentState state;
        for (int i = 0; i < 1000; ++i)
            state.pageTexts.append(QStringLiteral("第%1页合同条款付款期限违约责任").arg(i + 1).repeated(40));
        state.documentDigest = AiPageRelevance::buildDocumentDigest(state.pageTexts, 3000);
        for (int i = 0; i < 4; ++i)
            state.otherDocuments.append(Other(QStringLiteral("合同%1").arg(i), state.pageTexts.mid(0, 300)));
        // The turns alternate user and assistant, starting with user at 0. "第1轮" is not a
        // substring of "第10轮" to "第13轮", so checking its absence shows the earliest turns are
        // dropped while the newest, 13, is kept.
        for (int i = 0; i < 14; ++i)
            state.conversationHistory.append({i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                                              QStringLiteral("第%1轮").arg(i)});
        state.selectionText = QString(5000, QChar(0x5b57));
        state.selectionFirstPage = 2;
        state.selectionLastPage = 2;
        // Each of the three scopes is tried with a comparing question and a summary question, so
        // six prompt sets are checked.
        for (int scope : {ScopeDocument, ScopeCurrentPage, ScopeSelection}) {
            state.questionScope = scope;
            for (const QString &question : {QStringLiteral("对比这些合同的付款期限"), QStringLiteral("总结全文")}) {
                const QString context = AiPromptBuilder::buildContextText(state, question);
                // The 40 characters over 3000 allow for the header line placed before the capped
                // text.
                QVERIFY2(context.size() <= 3000 + 40, qPrintable(QString::number(context.size())));
                QVERIFY(AiPromptBuilder::buildSystemPrompt(state, question).size() < 4000);
                const QString message = AiPromptBuilder::buildUserMessage(state, question);
                QVERIFY(message.size() < 2500);
                QVERIFY(!message.contains(QStringLiteral("第1轮")));
                QVERIFY(message.contains(QStringLiteral("第13轮")));
            }
        }
        state.questionScope = ScopeSelection;
        // In selection scope the context is one header naming page 3 (selection index 2 plus one)
        // followed by the first 3000 selected characters.
        QCOMPARE(AiPromptBuilder::buildContextText(state, QStringLiteral("解释")),
                 QStringLiteral("【用户选中文本｜选区 第3页】\n") + QString(3000, QChar(0x5b57)));
        // The user message quotes only the first 600 characters of the selection, followed by a
        // blank line.
        QVERIFY(AiPromptBuilder::buildUserMessage(state, QStringLiteral("解释"))
                    .contains(QStringLiteral("【当前选区】\n") + QString(600, QChar(0x5b57)) + QStringLiteral("\n\n")));
    }

    // The rows walk the branch order. Selection scope without selected text, and page scope with
    // index 9 on a 3-page document, both fall back to whole-document context. A compare word
    // switches to cross-document context only when another document is open, and there the
    // page-scope sentence is kept. A selection takes precedence over a compare word.
    void ContextBranches_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<int>("others");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("contextStart");
        QTest::addColumn<QString>("scopeSentence");
        const QString documentSentence = QStringLiteral("当前提问范围：基于整份文档作答，必要时综合多个页面信息。");
        const QString pageSentence = QStringLiteral("当前提问范围：仅基于第2页优先作答；如果当前页信息不足，再明确说明需要参考全文。");
        QTest::newRow("selection scope without text") << int(ScopeSelection) << 0 << false << 0 << QStringLiteral("解释一下")
                                                      << QStringLiteral("【优先相关页】") << documentSentence;
        QTest::newRow("page scope out of range") << int(ScopeCurrentPage) << 9 << false << 0 << QStringLiteral("解释一下")
                                                 << QStringLiteral("【优先相关页】") << documentSentence;
        QTest::newRow("page scope") << int(ScopeCurrentPage) << 1 << false << 0 << QStringLiteral("解释一下")
                                    << QStringLiteral("[第2页]\n正文内容B") << pageSentence;
        QTest::newRow("a compare word in page scope") << int(ScopeCurrentPage) << 1 << false << 1
                                                      << QStringLiteral("两个版本有何不同")
                                                      << QStringLiteral("【跨文档检索】") << pageSentence;
        QTest::newRow("a compare word without other documents") << int(ScopeDocument) << 0 << false << 0
                                                                << QStringLiteral("两个版本")
                                                                << QStringLiteral("【优先相关页】") << documentSentence;
        QTest::newRow("selection wins over compare") << int(ScopeSelection) << 0 << true << 1 << QStringLiteral("版本")
                                                     << QStringLiteral("【用户选中文本｜选区 第1页】")
                                                     << QStringLiteral("当前提问范围：仅围绕用户选中的文本优先作答；请先解释选区含义，再补充它在全文中的位置、作用或风险。");
    }

    // The document text and the scope sentence follow the first branch that applies.
    void ContextBranches()
    {
        QFETCH(int, scope);
        QFETCH(int, current);
        QFETCH(bool, selection);
        QFETCH(int, others);
        QFETCH(QString, question);
        QFETCH(QString, contextStart);
        QFETCH(QString, scopeSentence);
        // Three pages, so index 1 is a valid current page and index 9 is not.
        AiDocumentState state = Pages(3, current);
        state.questionScope = scope;
        if (selection) {
            state.selectionText = QStringLiteral("选中的条款");
            // The selection sits on page index 0, which the expected header shows as "第1页".
            state.selectionFirstPage = state.selectionLastPage = 0;
        }
        for (int i = 0; i < others; ++i)
            state.otherDocuments.append(Other(QStringLiteral("合同B")));
        // The context is built a second time only to print it when the check fails.
        QVERIFY2(AiPromptBuilder::buildContextText(state, question).startsWith(contextStart),
                 qPrintable(AiPromptBuilder::buildContextText(state, question)));
        QCOMPARE(AiPromptBuilder::scopeInstruction(state), scopeSentence);
    }

    // The system prompt is its sixteen lines; a title holding "%1" reaches it unchanged and the
    // document text still takes the last line. The first user message starts with its scope.
    void PromptShapes()
    {
        AiDocumentState state = Pages(2);
        state.documentKind = QStringLiteral("合同/协议");
        // A title containing "%1" shows that the titles are not passed through QString::arg
        // substitution.
        state.otherDocuments = {Other(QStringLiteral("合同%1A")), Other(QStringLiteral("合同B"))};
        const QStringList lines = AiPromptBuilder::buildSystemPrompt(state, QStringLiteral("付款")).split(QLatin1Char('\n'));
        QCOMPARE(lines.at(10), QStringLiteral("当前文档类型预判：合同/协议。"));
        QCOMPARE(lines.at(11), QStringLiteral("建议关注：合同主体、金额、期限、付款/交付安排、违约责任和风险条款。"));
        QCOMPARE(lines.at(13), QStringLiteral("当前还可联动 2 份已打开文档进行跨文档检索与对比：合同%1A、合同B。"));
        QCOMPARE(lines.at(14), QStringLiteral("以下是当前文档片段（包含页码标记）："));
        QVERIFY(lines.at(15).startsWith(QStringLiteral("【优先相关页】")));
        QVERIFY(AiPromptBuilder::buildUserMessage(state, QStringLiteral("付款")).startsWith(QStringLiteral("【提问范围】")));
        QVERIFY(AiPromptBuilder::buildUserMessage(state, QStringLiteral("付款"))
                    .endsWith(QStringLiteral("【输出偏好】\n请优先给结论；必要时再展开要点。如果能定位出处，请尽量附上 [第N页]。")));
        // "合同" is not the kind name "合同/协议", so the generic guidance comes back.
        QCOMPARE(AiPromptBuilder::documentKindGuidance(QStringLiteral("合同")),
                 QStringLiteral("建议关注：责任主体、时间节点、关键结论和下一步动作。"));
        state.otherDocuments.clear();
        // Up to four titles are listed in full; a fifth document keeps the count at 5 but replaces
        // its name with "等".
        for (int i = 0; i < 4; ++i)
            state.otherDocuments.append(Other(QStringLiteral("D%1").arg(i)));
        QCOMPARE(AiPromptBuilder::multiDocumentCapabilityText(state),
                 QStringLiteral("当前还可联动 4 份已打开文档进行跨文档检索与对比：D0、D1、D2、D3。"));
        state.otherDocuments.append(Other(QStringLiteral("D4")));
        QCOMPARE(AiPromptBuilder::multiDocumentCapabilityText(state),
                 QStringLiteral("当前还可联动 5 份已打开文档进行跨文档检索与对比：D0、D1、D2、D3 等。"));
    }

    void DocumentKinds_data()
    {
        // Detection checks only whether keywords are present, ties go to the rule listed first,
        // matching is case-sensitive, and text from character 1600 on is ignored, as the last row
        // shows with "发票" at index 1600.
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty") << QString() << QStringLiteral("通用文档");
        QTest::newRow("presence, not frequency") << QString(QStringLiteral("合同")).repeated(50) + QStringLiteral("通知公告")
                                                 << QStringLiteral("通知/公告");
        QTest::newRow("a tie goes to the earlier rule") << QStringLiteral("付款") << QStringLiteral("合同/协议");
        QTest::newRow("report before system") << QStringLiteral("报告方案") << QStringLiteral("报告/总结");
        QTest::newRow("case-sensitive") << QStringLiteral("api sdk") << QStringLiteral("通用文档");
        QTest::newRow("only the first 1600 characters") << QString(1600, QLatin1Char('x')) + QStringLiteral("发票")
                                                        << QStringLiteral("通用文档");
    }

    void DocumentKinds()
    {
        QFETCH(QString, digest);
        QFETCH(QString, kind);
        QCOMPARE(AiDocumentProfile::detectDocumentKind(digest), kind);
    }

    void TitlesAndEntities_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("entity");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("cleaned");
        // The directory and the upper-case extension are both removed.
        QTest::newRow("path and extension") << QStringLiteral("D:\\资料\\2024年度工作总结.PDF") << false << 18
                                            << QStringLiteral("2024年度工作总结");
        QTest::newRow("book title marks") << QStringLiteral("《关于印发安全生产管理办法的通知》") << false << 18
                                          << QStringLiteral("关于印发安全生产管理办法的通知");
        // With a limit of 18, 30 characters become 15 plus "...", 18 in total.
        QTest::newRow("too long") << QString(30, QChar(0x6587)) << false << 18 << QString(15, QChar(0x6587)) + QStringLiteral("...");
        // As an entity, only the bracketed name is kept, with its marks; the entity rows use a
        // limit of 14.
        QTest::newRow("entity keeps inner brackets") << QStringLiteral("关于印发《采购管理办法》的通知") << true << 14
                                                     << QStringLiteral("《采购管理办法》");
        // Inner spaces and the trailing full-width colon are removed.
        QTest::newRow("entity loses blanks") << QStringLiteral(" 付款 期限：") << true << 14 << QStringLiteral("付款期限");
    }

    void TitlesAndEntities()
    {
        QFETCH(QString, raw);
        QFETCH(bool, entity);
        QFETCH(int, limit);
        QFETCH(QString, cleaned);
        QCOMPARE(entity ? AiDocumentProfile::cleanEntityText(raw, limit) : AiDocumentProfile::cleanTitleText(raw, limit),
                 cleaned);
    }

    // Without a title the first suitable line of the first two pages is the title; page
    // numbers, tables of contents and lines too short or too long are passed over.
    void TitleFromPages()
    {
        // Every line of the first page is passed over: a page marker, a page counter, a
        // table-of-contents line, a two-character line and a 49-character line. The first line of
        // page 2 is taken, and page 3 is never read.
        const QStringList pages = {QStringLiteral("第 3 页\n页码：1/20\n本册目录如下\n短行\n") + QString(49, QChar(0x5b57)),
                                   QStringLiteral("采购合同补充条款\n其余"), QStringLiteral("第三页标题行")};
        QCOMPARE(AiDocumentProfile::extractDocumentTitle(QString(), pages, 18), QStringLiteral("采购合同补充条款"));
        // When no line qualifies, the result is an empty string.
        QCOMPARE(AiDocumentProfile::extractDocumentTitle(QString(), {QStringLiteral("第 3 页"), QStringLiteral("短")}, 18),
                 QString());
    }

    // The recommended tasks of a document that gives nothing to go on, and of a contract whose
    // entities hold an amount.
    void RecommendedTasks()
    {
        // A single page of dashes with the generic kind gives nothing to build on, so the default
        // labels are used.
        AiDocumentState blank;
        blank.pageTexts = QStringList{QStringLiteral("——")};
        blank.documentKind = QStringLiteral("通用文档");
        QStringList labels;
        QStringList prompts;
        AiDocumentProfile::buildRecommendedTasks(blank, labels, prompts);
        QCOMPARE(labels, (QStringList{"文档摘要", "当前文档核心目的是什么？", "当前文档支撑依据是什么？"}));
        QVERIFY(prompts.at(0).startsWith(QStringLiteral("请围绕这份文档生成一版默认文档摘要。")));

        AiDocumentState contract;
        contract.documentTitle = QStringLiteral("设备采购合同.ofd");
        // The page names both parties, an amount and a payment term, so the digest is detected as
        // a contract.
        contract.pageTexts = QStringList{QStringLiteral("甲方：华东设备有限公司\n乙方：某某公司\n合同金额为人民币120万元，付款期限30日内。")};
        contract.documentDigest = AiPageRelevance::buildDocumentDigest(contract.pageTexts, 3000);
        contract.documentKind = AiDocumentProfile::detectDocumentKind(contract.documentDigest);
        QCOMPARE(contract.documentKind, QStringLiteral("合同/协议"));
        const QStringList entities = AiDocumentProfile::extractKeyEntities(contract);
        // The first entity is the title with its ".ofd" extension removed, and at most five
        // entities are allowed.
        QCOMPARE(entities.first(), QStringLiteral("设备采购合同"));
        QVERIFY(entities.size() <= 5);
        AiDocumentProfile::buildRecommendedTasks(contract, labels, prompts);
        QCOMPARE(labels.at(1), QStringLiteral("设备采购合同核心约定是什么？"));
        // The third label must bring in the amount entity and end with the fixed performance
        // question.
        QVERIFY2(labels.at(2).endsWith(QStringLiteral("如何约定履行？")) && labels.at(2).contains(QStringLiteral("金额")),
                 qPrintable(labels.at(2)));
        QVERIFY(prompts.at(1).startsWith(QStringLiteral("请围绕《设备采购合同》回答这个导览问题：“设备采购合同核心约定是什么？”。")));
    }
};

// The class declares Q_OBJECT inside this .cpp, so its moc output is included after the class.
OFD_TEST_MAIN(TestAiPromptLogic)
#include "tst_aipromptlogic.moc"
