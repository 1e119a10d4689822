#ifndef AIDOCUMENTSTATE_H
#define AIDOCUMENTSTATE_H

#include <QList>
#include <QString>
#include <QStringList>

enum AiQuestionScope : int {
    ScopeDocument = 0,
    ScopeCurrentPage = 1,
    ScopeSelection = 2,
};

// Another open document whose page texts a comparison may draw on.
struct AiOtherDocument
{
    QString path;
    QString title;
    QStringList pageTexts;
};

struct AiChatTurn
{
    QString role;
    QString content;
};

// What the AI side bar knows of the open document and the running question: the input of the
// prompt assembly, the profiling and the recommendations. Page indexes count from 0.
struct AiDocumentState
{
    QStringList pageTexts;
    QString documentPath;
    QString documentTitle;
    QList<AiOtherDocument> otherDocuments;
    QList<AiChatTurn> conversationHistory;
    QString documentDigest;
    QString documentKind;
    int documentCharCount = 0;
    int questionScope = ScopeDocument;
    int currentPageIndex = 0;
    QString selectionText;
    int selectionFirstPage = -1;
    int selectionLastPage = -1;
    int selectionTaskKind = 0;
    int documentTaskKind = 0;

    bool hasSelection() const;
    // The question is about the selected text.
    bool asksAboutSelection() const;
    QString currentPageLabel() const;
    QString selectionScopeLabel() const;
    QString scopeLabel() const;
    QString selectionPreviewText(int limit) const;
    QString selectionKey() const;
};

#endif // AIDOCUMENTSTATE_H
