/*
 * Installs its own message handler on construction and puts the previous one back on destruction;
 * one file-wide pointer sends messages to the newest capture, so only one capture works at a time.
 */
#include "DebugCapture.h"

#include <algorithm>

namespace {
DebugCapture *current = nullptr;
}

DebugCapture::DebugCapture(QtMsgType type)
    : captured(type), previous(qInstallMessageHandler(Handle))
{
    current = this;
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(previous);
    current = nullptr;
}

int DebugCapture::Count(const QString &part) const
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(part); }));
}

void DebugCapture::Handle(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (current && type == current->captured)
        current->lines << text;
}
