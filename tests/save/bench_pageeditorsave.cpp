#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "support/BenchWorkload.h"
#include "support/FixtureTextPages.h"
#include "support/PageEditorSession.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QtTest>

// The page editor's save of a 100-page document whose every page was edited: a line
// recoloured and a text box typed on each (a smoke round: five pages).
class BenchPageEditorSave : public QObject
{
    Q_OBJECT

private slots:
    void SaveEditedHundredPages()
    {
        const int pageCount = BenchWorkload::Pick(5, 100);
        QStringList contents;
        for (int page = 0; page < pageCount; ++page) {
            QString lines;
            for (int line = 0; line < 12; ++line)
                lines += FixtureTextPages::Line(1000 * (page + 1) + line, 20, 20 + 20 * line, QStringLiteral("ABAB"));
            contents << FixtureTextPages::PageContent(lines);
        }
        PageEditorSession session(FixtureTextPages::Package(contents));
        QVERIFY(session.manage);
        QElapsedTimer editing;
        editing.start();
        for (int page = 0; page < pageCount; ++page) {
            const QSharedPointer<OfdEditPage> edit = session.Edit(page);
            QVERIFY(edit && !edit->GetTextBlocks().isEmpty());
            PageEditorSession::SelectAll(edit->GetTextBlocks().first());
            edit->SetColor(Qt::red);
            const double k = session.MmToScene(page);
            edit->CreateTextBlockAt(QPointF(20 * k, 270 * k))->InsertText(QStringLiteral("第%1页").arg(page + 1));
            session.Paint(page);
        }
        qInfo() << "editing" << pageCount << "pages took" << editing.elapsed() << "ms";
        const QString target = session.dir.filePath(QStringLiteral("saved.ofd"));
        QBENCHMARK {
            QVERIFY(session.Save(target));
        }
        QVERIFY(QFileInfo(target).size() > 0);
    }
};

OFD_TEST_MAIN(BenchPageEditorSave)
#include "bench_pageeditorsave.moc"
