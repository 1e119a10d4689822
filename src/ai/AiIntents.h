#ifndef AIINTENTS_H
#define AIINTENTS_H

#include <QString>
#include <QStringList>

enum SelectionTask : int {
    SelectionTask_None = 0,
    SelectionTask_Explain = 1,
    SelectionTask_KeyPoints = 2,
    SelectionTask_RiskAction = 3,
    SelectionTask_Rewrite = 4,
    SelectionTask_FinalText = 5,
    SelectionTask_SelectionFocus = 6,
};

enum DocumentTask : int {
    DocumentTask_None = 0,
    DocumentTask_Summary = 1,
    DocumentTask_Compare = 2,
    DocumentTask_KeyPoints = 3,
    DocumentTask_RiskAction = 4,
    DocumentTask_Report = 5,
    DocumentTask_DocumentFocus = 6,
};

// What a question asks for, read from fixed Chinese keyword lists tested in a fixed order: its
// task, the client actions it names, the follow-up questions behind the answer's chips.
class AiIntents
{
public:
    static bool containsAnyKeyword(const QString &text, const QStringList &keywords);
    static void appendUnique(QStringList &list, const QString &value);

    static int detectSelectionTask(const QString &question);
    static int detectDocumentTask(const QString &question, bool otherDocumentsOpen);
    static QString selectionTaskTitle(int task);
    static QString selectionTaskHint(int task);
    static QString selectionTaskStructure(int task);
    static QString documentTaskTitle(int task);
    static QString documentTaskHint(int task);
    static QString documentTaskStructure(int task);
    static QString selectionFollowUpPrompt(int task, const QString &item);
    static QString documentFollowUpPrompt(int task, const QString &item);
    // At most four action ids, in the order found.
    static QStringList detectActionIntents(const QString &question, bool withDefaults, int selectionTask,
                                           int documentTask);
    static QString compressionNoticeHtml(const QString &question);
};

#endif // AIINTENTS_H
