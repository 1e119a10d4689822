#ifndef AIDOCUMENTPROFILE_H
#define AIDOCUMENTPROFILE_H

#include "ai/AiDocumentState.h"

#include <QString>
#include <QStringList>

// The open document seen without asking any service: its kind from a keyword table, a short
// display title, its key entities, and the recommended tasks and client actions built from them.
class AiDocumentProfile
{
public:
    static QString detectDocumentKind(const QString &digest);
    static QString cleanTitleText(const QString &text, int limit);
    static QString cleanEntityText(const QString &text, int limit);
    static QString extractDocumentTitle(const QString &title, const QStringList &pageTexts, int limit);
    // Up to five strings, best first; never empty.
    static QStringList extractKeyEntities(const AiDocumentState &state);
    // Three entries each: the summary task and two guide questions.
    static void buildRecommendedTasks(const AiDocumentState &state, QStringList &labels, QStringList &prompts);
    static QString buildGuideQuestion(const QString &entity, const QString &ending);
    static QStringList recommendedActionIds();
    static QString actionLabel(const QString &actionId);
};

#endif // AIDOCUMENTPROFILE_H
