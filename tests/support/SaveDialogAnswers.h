#ifndef SAVEDIALOGANSWERS_H
#define SAVEDIALOGANSWERS_H

#include "core/OfdFileDialogs.h"

#include <QList>
#include <QStringList>

// Answers the save dialogs with queued paths (empty once they run out) and records each question.
struct SaveDialogAnswers
{
    struct Question
    {
        QString caption;
        QString initialPath;
        QString filter;
    };
    QStringList answers;
    QList<Question> asked;

    explicit SaveDialogAnswers(const QStringList &queued = {})
        : answers(queued)
    {
        SetSaveFileChooser([this](QWidget *, const QString &caption, const QString &initialPath, const QString &filter) {
            asked.append({caption, initialPath, filter});
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~SaveDialogAnswers() { SetSaveFileChooser({}); }
};

#endif // SAVEDIALOGANSWERS_H
