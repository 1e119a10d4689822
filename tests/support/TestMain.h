#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "RecordingNotifier.h"
#include "core/SharedCursors.h"
#include "docwindow/PageFeatures.h"
#include "save/DocumentSaver.h"

#include <QApplication>
#include <QtTest>

// Gives the test process its own HOME, XDG folders and TMPDIR, removed at exit,
// so tests never touch the real user's files and can run in parallel.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    QString Root() const { return root; }

private:
    QString root;
};

// Like QTEST_MAIN, with an isolated environment, a recording notifier and the page
// features, shared cursors and document saving of the program.
#define OFD_TEST_MAIN(TestObject)                                      \
    int main(int argc, char **argv)                                    \
    {                                                                  \
        TestEnvironment testEnvironment;                               \
        QApplication app(argc, argv);                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                       \
        OfdNotifier::SetInstance(new RecordingNotifier);               \
        InitSharedCursors();                                           \
        PageFeatures::Install();                                       \
        DocumentSaver::Install();                                      \
        TestObject tc;                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&tc, argc, argv);                          \
    }

#endif // TESTMAIN_H
