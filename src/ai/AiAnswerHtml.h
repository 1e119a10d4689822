#ifndef AIANSWERHTML_H
#define AIANSWERHTML_H

#include <QList>
#include <QString>
#include <QStringList>

// The chat HTML of the AI side bar: model text escaped and its "[第N页]" citations linked, the
// finished answer taken apart into cards with follow-up and action links, the progress and
// error boxes. Model text is always escaped before it is inserted.
class AiAnswerHtml
{
public:
    static QString linkifyCitations(const QString &text);
    static QString citationHintBefore(const QString &text, int position);
    // Percent-encoding of the UTF-8 bytes; only the RFC 3986 unreserved characters stay.
    static QString encodeValue(const QString &value);

    static QString firstSentence(const QString &text);
    static QStringList extractAnswerPoints(const QString &text, int maxCount);
    static QStringList pickAnswerPoints(const QString &text, const QStringList &keywords, int maxCount);
    static QString pointCardHtml(const QString &title, const QStringList &points, const QString &background,
                                 const QString &border);
    static QString actionLinksHtml(const QStringList &actionIds, const QString &title);

    // The question is the one of this answer; the token names its selection request.
    static QString finishDocumentTaskAnswer(const QString &answer, int task, const QString &question);
    static QString finishSelectionTaskAnswer(const QString &answer, int task, const QString &question,
                                             const QString &selectionRequestId);
    static QString finishPlainAnswer(const QString &answer, const QString &question);

    static QString progressCardHtml(const QString &title, const QString &subtitle, const QList<int> &widths);
    static QString genericProgressHtml();
    static QString documentTaskProgressHtml(int task);
    static QString selectionTaskProgressHtml(int task);
    static QString errorBoxHtml(const QString &message);
};

#endif // AIANSWERHTML_H
