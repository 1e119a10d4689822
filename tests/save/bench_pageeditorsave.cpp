#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "support/BenchWorkload.h"
#include "support/CreatedPackageCheck.h"
#include "support/FixtureTextPages.h"
#include "support/PageEditorSession.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {
// Pages of a few lines of text each.
QByteArray TextPages(int pageCount, int linesPerPage)
{
    QStringList contents;
    for (int page = 0; page < pageCount; ++page) {
        QString lines;
        for (int line = 0; line < linesPerPage; ++line)
            lines += FixtureTextPages::Line(1000 * (page + 1) + line, 20, 20 + 20 * line, QStringLiteral("ABAB"));
        contents << FixtureTextPages::PageContent(lines);
    }
    return FixtureTextPages::Package(contents);
}

// A line recoloured and a text box typed on the page.
void EditPage(PageEditorSession &session, int page)
{
    const QSharedPointer<OfdEditPage> edit = session.Edit(page);
    QVERIFY(edit && !edit->GetTextBlocks().isEmpty());
    PageEditorSession::SelectAll(edit->GetTextBlocks().first());
    edit->SetColor(Qt::red);
    const double k = session.MmToScene(page);
    edit->CreateTextBlockAt(QPointF(20 * k, 270 * k))->InsertText(QStringLiteral("第%1页").arg(page + 1));
    session.Paint(page);
}
} // namespace

// The page editor's save of a 100-page document whose every page was edited: a line
// recoloured and a text box typed on each (a smoke round: five pages); and of documents of
// 1,000 and 10,000 pages with one page edited, saved over their own file (a smoke round: 40
// pages).
class BenchPageEditorSave : public QObject
{
    Q_OBJECT

private slots:
    void SaveEditedHundredPages()
    {
        const int pageCount = BenchWorkload::Pick(5, 100);
        PageEditorSession session(TextPages(pageCount, 12));
        QVERIFY(session.manage);
        QElapsedTimer editing;
        editing.start();
        for (int page = 0; page < pageCount; ++page) {
            EditPage(session, page);
            QVERIFY(!QTest::currentTestFailed());
        }
        qInfo() << "editing" << pageCount << "pages took" << editing.elapsed() << "ms";
        const QString target = session.dir.filePath(QStringLiteral("saved.ofd"));
        QBENCHMARK {
            QVERIFY(session.Save(target));
        }
        QVERIFY(QFileInfo(target).size() > 0);
    }

    void OneEditSavedInPlace_data()
    {
        QTest::addColumn<int>("pages");
        if (BenchWorkload::IsSmoke()) {
            QTest::newRow("40 pages") << 40;
            return;
        }
        QTest::newRow("1,000 pages") << 1000;
        QTest::newRow("10,000 pages") << 10000;
    }
    void OneEditSavedInPlace()
    {
        QFETCH(int, pages);
        const QByteArray package = TextPages(pages, 2);
        PageEditorSession session(package);
        QVERIFY(session.manage);
        EditPage(session, 0);
        QVERIFY(!QTest::currentTestFailed());
        qint64 lastMs = 0;
        QBENCHMARK {
            QElapsedTimer timer;
            timer.start();
            QVERIFY(session.Save());
            lastMs = timer.elapsed();
        }
        // Only the edited page was written anew: the last page is the stored one.
        const QString lastPage = QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(pages - 1);
        QFile saved(session.path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QCOMPARE(CreatedPackageCheck::Entry(bytes, lastPage), CreatedPackageCheck::Entry(package, lastPage));
        QVERIFY(CreatedPackageCheck::Entry(bytes, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"))
                != CreatedPackageCheck::Entry(package, QStringLiteral("Doc_0/Pages/Page_0/Content.xml")));
        qInfo().noquote() << QStringLiteral("one page edited and saved in place: %1 pages, %2 KiB, %3 ms")
                                 .arg(pages)
                                 .arg(bytes.size() / 1024)
                                 .arg(lastMs);
    }
};

OFD_TEST_MAIN(BenchPageEditorSave)
#include "bench_pageeditorsave.moc"
