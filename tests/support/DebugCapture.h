#ifndef DEBUGCAPTURE_H
#define DEBUGCAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects the lines of one type (debug lines unless told) written while it lives; the
// other lines are dropped.
class DebugCapture
{
public:
    explicit DebugCapture(QtMsgType type = QtDebugMsg);
    ~DebugCapture();
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    // How many captured lines contain the text.
    int Count(const QString &part) const;

    QStringList lines;

private:
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &text);

    QtMsgType captured;
    QtMessageHandler previous;
};

#endif // DEBUGCAPTURE_H
