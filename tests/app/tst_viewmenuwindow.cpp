#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/TestMain.h"

#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "print/FormTextView.h"
#include "print/WindowSrceenShot.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace {
WindowSrceenShot *ShownCapture()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *capture = qobject_cast<WindowSrceenShot *>(widget);
        if (capture && capture->isVisible() && !capture->GetScreenPixmap().isNull())
            return capture;
    }
    return nullptr;
}

QAction *Entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The left button pressed, moved in steps and released, through the window as the system delivers it.
void DragOnWindow(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QWindow *window = widget->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

void ClickEntry(QMenu *menu, const QString &text)
{
    if (QAction *action = Entry(menu, text))
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}
}

// The show-as-text and area-capture entries of the document window's view menu, driven with
// the mouse and keys.
class TestViewMenuWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    // Runs the steps, one per turn of the event loops the capture opens, each once its
    // condition holds.
    struct Script
    {
        QList<QPair<std::function<bool()>, std::function<void()>>> steps;
        QTimer timer;
        void Start()
        {
            QObject::connect(&timer, &QTimer::timeout, [this] {
                // Each step in an event of its own: a timer never fires inside its own slot, and
                // a step may open a nested loop.
                if (!steps.isEmpty() && steps.first().first())
                    QTimer::singleShot(0, &timer, steps.takeFirst().second);
            });
            timer.start(20);
        }
    };

    QStringList asked;

    // Opens the view menu from its button and picks the entry.
    void PickFromViewMenu(Script &script, const QString &entry)
    {
        QToolButton *button = view->GetForm()->btnRightSinglePage;
        script.steps.prepend({[button] { return button->menu()->isVisible(); },
                              [button, entry] { ClickEntry(button->menu(), entry); }});
        script.Start();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
        if (!button->menu()->isVisible() && !script.steps.isEmpty())
            button->showMenu();
    }

private slots:
    void init()
    {
        QVERIFY(Show());
        QVERIFY(Open(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"))));
        asked.clear();
        QFile::remove(folder.filePath(QStringLiteral("area.png")));
        window->SetScreenshotPathAsker([this](QWidget *, const QString &proposal, const QString &) {
            asked.append(proposal);
            return folder.filePath(QStringLiteral("area.png"));
        });
    }

    void cleanup() { QVERIFY(Close()); }

    void ShowAsTextOpensATextTab()
    {
        Script script;
        PickFromViewMenu(script, QStringLiteral("显示为文本"));
        FormTextView *text = nullptr;
        QVERIFY(EventWait::Until([&] {
            text = qobject_cast<FormTextView *>(window->GetForm()->stackedWidget->currentWidget());
            return text && !text->GetForm()->plainTextEdit->toPlainText().isEmpty();
        }, 20000));
        QVERIFY(text->GetForm()->plainTextEdit->toPlainText().contains(QStringLiteral("中国光大银行借记通知")));
    }

    // A drag from (300, 200) back to (100, 50) keeps exactly that area, 201 by 151 pixels.
    void DraggedAreaIsSavedAsItsPicture()
    {
        Script script;
        QImage expected;
        QRect selected;
        WindowSrceenShot *capture = nullptr;
        script.steps.append({[&] { return (capture = ShownCapture()) && capture->isActiveWindow(); },
                             [&] {
                                 DragOnWindow(capture, QPoint(300, 200), QPoint(100, 50));
                                 selected = capture->GetSelectRect();
                                 expected = capture->GetScreenPixmap().copy(selected).toImage();
                                 ImageDump::Keep(capture->grab().toImage(), QStringLiteral("screen_capture_selection"));
                                 // Through the window, as the system delivers it: the press opens the menu.
                                 QTest::mouseClick(capture->windowHandle(), Qt::RightButton, {}, QPoint(150, 100));
                             }});
        script.steps.append({[&] { return capture->GetContextMenu()->isVisible(); },
                             [&] { ClickEntry(capture->GetContextMenu(), QStringLiteral("保存截图")); }});
        PickFromViewMenu(script, QStringLiteral("区域截图"));
        QVERIFY(EventWait::Until([&] { return script.steps.isEmpty() && QFile::exists(folder.filePath("area.png")); }, 20000));

        QCOMPARE(selected, QRect(QPoint(100, 50), QPoint(300, 200)));
        const QImage saved(folder.filePath(QStringLiteral("area.png")));
        QCOMPARE(saved.size(), QSize(201, 151));
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().endsWith(QLatin1String(".png")));
        QTRY_VERIFY(!ShownCapture());
    }

    // Escape ends the capture without a picture: nothing is asked or saved.
    void EscapeSavesNothing()
    {
        Script script;
        bool ended = false;
        script.steps.append({[] { return ShownCapture() && ShownCapture()->isActiveWindow(); },
                             [&] {
                                 WindowSrceenShot *capture = ShownCapture();
                                 DragOnWindow(capture, QPoint(10, 10), QPoint(60, 60));
                                 QTest::keyClick(capture->windowHandle(), Qt::Key_Escape);
                                 ended = !capture->isVisible();
                             }});
        PickFromViewMenu(script, QStringLiteral("区域截图"));
        QVERIFY(EventWait::Until([&] { return script.steps.isEmpty(); }, 20000));
        QVERIFY(ended);
        QTRY_VERIFY(!ShownCapture());
        QVERIFY(asked.isEmpty());
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("area.png"))));
    }
};

OFD_TEST_MAIN(TestViewMenuWindow)
#include "tst_viewmenuwindow.moc"
