#ifndef HWOCRENGINE_H
#define HWOCRENGINE_H

#include "ocr/HanwangRecords.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

// The binding to the engine library libhwocrdetect, loaded once per process at run time: one
// engine handle for the process, and one file recognition at a time under the engine lock.
// Safe from any thread.
class HwOcrEngine
{
public:
    static constexpr const char *LibraryName = "libhwocrdetect";

    // The folder the library is looked for first (tests); empty: the application's folder.
    // The loader's own search path comes after it.
    static void SetLibraryFolder(const QString &folder);
    // Why the engine could not be had; empty while it could.
    static QString LastError();
    // Recognises the picture file into the result file and reads the result back (the engine
    // writes GB18030); false when the engine is missing or failed.
    static bool RecognizeFile(const QString &imagePath, const QString &resultPath, const QString &workFolder,
                              QByteArray &resultUtf8, double &engineMs);

private:
    static void *Handle();
};

// The engine's result file read as a page result; null when it is no JSON object.
QSharedPointer<HanwangPageResult> ParseHwOcrResult(const QByteArray &utf8);

#endif // HWOCRENGINE_H
