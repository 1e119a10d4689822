#ifndef DIAGNOSTICLOG_H
#define DIAGNOSTICLOG_H

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The process-wide diagnostic log: a Qt message handler that appends warnings, critical and
// fatal messages to an owner-only file in an owner-only folder, links written without their
// credentials, query and fragment, keeping one previous file when the size cap is reached.
// Every message still reaches the handler that was installed before. Thread-safe.
class DiagnosticLog
{
public:
    static constexpr qint64 DefaultSizeLimit = 2 * 1024 * 1024;

    // "pelmoraofd_diag.log" in the folder ".rarevuzur" of the home folder.
    static QString DefaultPath();
    // The file the log moves aside when it is full.
    static QString PreviousFilePath(const QString &path);
    // Creates the file's folder owner-only (a failure, or a folder another user owns or may
    // change, only means no lines) and installs the handler once.
    static void Install(const QString &path, qint64 sizeLimit = DefaultSizeLimit);
    // Puts the earlier handler back; nothing is written afterwards.
    static void Uninstall();
    // The line written for a message, without its line feed; empty for debug and info messages.
    static QString FormatLine(QtMsgType type, const QString &message, const QDateTime &time);

private:
    static void HandleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void AppendLine(const QString &line);
};

#endif // DIAGNOSTICLOG_H
