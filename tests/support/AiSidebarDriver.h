#ifndef AISIDEBARDRIVER_H
#define AISIDEBARDRIVER_H

#include <QList>
#include <QPoint>
#include <QString>

class AiAssistantSidebar;
class QTextBrowser;
class QWidget;

// Drives the AI side bar as a user does: keys typed into its input, links clicked in its
// answers, buttons found by their text; and the settings a test starts from.
namespace AiSidebarDriver {

// Writes the chosen provider and its key into the assistant's settings file.
void SetApiKey(int provider, const QString &key);
// Types the question into the input and presses Return.
void Ask(AiAssistantSidebar *sidebar, const QString &question);
// The answer views of the conversation, oldest first (plain answers and card bodies).
QList<QTextBrowser *> AnswerViews(const AiAssistantSidebar *sidebar);
// The plain text of the newest answer view; empty when there is none.
QString LastAnswer(const AiAssistantSidebar *sidebar);
// The point of the first link whose address starts with the prefix, in the view's viewport;
// (-1, -1) when there is none.
QPoint AnchorPoint(QTextBrowser *view, const QString &hrefPrefix);
// Clicks that link; false when the newest views hold none.
bool ClickLink(AiAssistantSidebar *sidebar, const QString &hrefPrefix);
// The visible push button of the widget's tree with this text; null when none.
QWidget *Button(const QWidget *root, const QString &text);

} // namespace AiSidebarDriver

#endif // AISIDEBARDRIVER_H
