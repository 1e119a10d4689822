#ifndef EXPORTRESULT_H
#define EXPORTRESULT_H

#include <QByteArray>

// The result of an export: finished once the build ran; data empty when it failed.
struct ExportResult
{
    bool finished = false;
    QByteArray data;
};

#endif // EXPORTRESULT_H
