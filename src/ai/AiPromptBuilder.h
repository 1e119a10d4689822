#ifndef AIPROMPTBUILDER_H
#define AIPROMPTBUILDER_H

#include "ai/AiDocumentState.h"

#include <QString>

// The two texts of a question: the system prompt with the rules, the document kind, the scope
// and the document text; the user message with recent turns, scope, selection and preferences.
class AiPromptBuilder
{
public:
    static QString buildSystemPrompt(const AiDocumentState &state, const QString &question);
    static QString buildUserMessage(const AiDocumentState &state, const QString &question);
    static QString buildContextText(const AiDocumentState &state, const QString &question);
    static QString scopeInstruction(const AiDocumentState &state);
    static QString documentKindGuidance(const QString &documentKind);
    static QString multiDocumentCapabilityText(const AiDocumentState &state);
    static bool isCompareRequest(const AiDocumentState &state, const QString &question);
    static QString actionCapabilityText();

    static const int ContextCap = 3000;
    static const int SelectionInMessageCap = 600;
    static const int HistoryTurns = 12;
};

#endif // AIPROMPTBUILDER_H
