#ifndef DEBUGCAPTURE_H
#define DEBUGCAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects the debug lines written while it lives.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    // How many captured lines contain the text.
    int Count(const QString &part) const;

    QStringList lines;

private:
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &text);

    QtMessageHandler previous;
};

#endif // DEBUGCAPTURE_H
