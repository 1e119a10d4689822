/*
 * Sends real key and mouse events to the AI side bar and writes its settings file. Ask finds the
 * input by its object name. ClickLink walks the views from AnswerViews from newest to oldest, asks
 * AnchorPoint for a point on a matching link, and clicks the first view that has one. Button
 * searches a widget tree by button text.
 */
#include "support/AiSidebarDriver.h"

#include "ai/AiAssistantSidebar.h"
#include "ai/AiSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QtTest>

namespace AiSidebarDriver {

void SetApiKey(int provider, const QString &key)
{
    QSettings settings(AiSettings::aiSettingsFilePath(), QSettings::IniFormat);
    // The migration runs before the provider and key are written, so they land after any rewrite
    // the file needs.
    AiSettings::migrateAiSettings(settings);
    AiSettings::writeProviderSetting(settings, provider);
    AiSettings::writeApiKeySetting(settings, provider, key);
    // sync puts the values on disk before the QSettings object goes away, so a side bar created
    // later reads them.
    settings.sync();
}

void Ask(AiAssistantSidebar *sidebar, const QString &question)
{
    auto *input = sidebar->findChild<QLineEdit *>(QStringLiteral("aiInputEdit"));
    input->setFocus();
    // Ctrl+A then Backspace clears whatever the input held before, so the question replaces it.
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Backspace);
    for (const QChar ch : question)
        QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(input, Qt::Key_Return);
}

QList<QTextBrowser *> AnswerViews(const AiAssistantSidebar *sidebar)
{
    QList<QTextBrowser *> views;
    // Depth first in creation order: a card comes before its body, as in the conversation.
    for (QTextBrowser *view : sidebar->findChildren<QTextBrowser *>()) {
        if (!view->isHidden())
            views.append(view);
    }
    return views;
}

QString LastAnswer(const AiAssistantSidebar *sidebar)
{
    const QList<QTextBrowser *> views = AnswerViews(sidebar);
    return views.isEmpty() ? QString() : views.last()->toPlainText();
}

QPoint AnchorPoint(QTextBrowser *view, const QString &hrefPrefix)
{
    QTextDocument *document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().anchorHref().startsWith(hrefPrefix))
                continue;
            QTextCursor cursor(document);
            // Takes one character into the fragment, or its start when the fragment is a single
            // character (qMin gives 0), and its last character, so both rectangles lie on the
            // link. Example: a fragment at 10 of length 5 gives positions 11 and 14, and the point
            // is halfway between their centres, on the first one's line.
            cursor.setPosition(fragment.position() + qMin(1, fragment.length() - 1));
            const QRect left = view->cursorRect(cursor);
            cursor.setPosition(fragment.position() + fragment.length() - 1);
            const QRect right = view->cursorRect(cursor);
            return QPoint((left.center().x() + right.center().x()) / 2, left.center().y());
        }
    }
    return QPoint(-1, -1);
}

bool ClickLink(AiAssistantSidebar *sidebar, const QString &hrefPrefix)
{
    const QList<QTextBrowser *> views = AnswerViews(sidebar);
    for (int i = views.size() - 1; i >= 0; --i) {
        const QPoint point = AnchorPoint(views.at(i), hrefPrefix);
        // A negative x is AnchorPoint's answer for no link, so this view is passed over for the
        // next older one.
        if (point.x() < 0)
            continue;
        QTest::mouseClick(views.at(i)->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        return true;
    }
    return false;
}

QWidget *Button(const QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        // The text must match exactly, hidden buttons are skipped, and the first match in
        // findChildren order wins.
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace AiSidebarDriver
