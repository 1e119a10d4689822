/*
 * Loads the recognition library on first use and runs file recognition through it. The folder,
 * last error, library, handle and function pointer are file-scope state guarded by engineLock, so
 * only one recognition runs at a time. RecognizeFile loads through LoadLocked, calls the library,
 * reads the result file and converts it from GB18030 to UTF-8. ParseHwOcrResult turns that JSON
 * into a HanwangPageResult. SetLibraryFolder takes effect only before the library is loaded,
 * because the folder is read only while library is null.
 */
#include "ocr/HwOcrEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QMutex>
#include <QTextCodec>

namespace {

using Initialize = int (*)(void **);
using RecognizeFileCall = int (*)(const char *, const char *, int, void *, int, const char *);

// The engine lock: the library, its handle and every file recognition.
QMutex engineLock;
QString libraryFolder;
QString lastError;
QLibrary *library = nullptr;
void *handle = nullptr;
RecognizeFileCall recognizeFile = nullptr;

// Under the engine lock.
bool LoadLocked()
{
    // The handle is set only after initialisation succeeds, so once loaded, later calls return at
    // once.
    if (handle)
        return true;
    if (!library) {
        // Tesseract's own threads slow it down many times; its OpenMP runtime reads the limit
        // when the library brings it in.
        qputenv("OMP_THREAD_LIMIT", "1");
        const QString folder = libraryFolder.isEmpty() ? QCoreApplication::applicationDirPath() : libraryFolder;
        auto *candidate = new QLibrary(QDir(folder).filePath(QLatin1String(HwOcrEngine::LibraryName)));
        // The given folder is tried first, then the bare name, which leaves the search to the
        // system loader.
        if (!candidate->load()) {
            candidate->setFileName(QLatin1String(HwOcrEngine::LibraryName));
            if (!candidate->load()) {
                lastError = QCoreApplication::translate("HwOcrEngine", "识别引擎库无法加载：%1").arg(candidate->errorString());
                delete candidate;
                return false;
            }
        }
        // The library is kept even if initialisation fails below, so a later call retries only the
        // initialisation.
        library = candidate;
    }
    const auto initialize = reinterpret_cast<Initialize>(library->resolve("HWOCR_SDKInitialize"));
    recognizeFile = reinterpret_cast<RecognizeFileCall>(library->resolve("HWOCR_RecognizeFile"));
    void *made = nullptr;
    // A missing entry point, a nonzero return or a null handle all count as failure and set
    // lastError.
    if (!initialize || !recognizeFile || initialize(&made) != 0 || !made) {
        lastError = QCoreApplication::translate("HwOcrEngine", "识别引擎无法初始化！");
        return false;
    }
    handle = made;
    // Cleared so that LastError reports nothing once the engine is ready.
    lastError.clear();
    return true;
}

} // namespace

void HwOcrEngine::SetLibraryFolder(const QString &folder)
{
    QMutexLocker locker(&engineLock);
    libraryFolder = folder;
}

QString HwOcrEngine::LastError()
{
    QMutexLocker locker(&engineLock);
    return lastError;
}

bool HwOcrEngine::RecognizeFile(const QString &imagePath, const QString &resultPath, const QString &workFolder,
                                QByteArray &resultUtf8, double &engineMs)
{
    // Set first so that every failure before the call reports 0 ms.
    engineMs = 0;
    // The lock is held through the call and the file read, so concurrent callers wait their turn.
    QMutexLocker locker(&engineLock);
    if (!LoadLocked()) {
        qWarning("[HwOcrEngine::RecognizeFile] %s", qUtf8Printable(lastError));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    const int rc = recognizeFile(imagePath.toUtf8().constData(), resultPath.toUtf8().constData(), 200, handle, 0,
                                 workFolder.toUtf8().constData());
    // Nanoseconds to fractional milliseconds: 1,500,000 ns gives 1.5.
    engineMs = timer.nsecsElapsed() / 1e6;
    // On failure resultUtf8 is left unchanged.
    if (rc != 0) {
        qWarning("[HwOcrEngine::RecognizeFile] the engine answered %d for %s", rc, qUtf8Printable(imagePath));
        return false;
    }
    QFile file(resultPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Without the GB18030 codec the bytes are passed on unconverted. An empty file returns false
    // even though resultUtf8 has been set.
    QTextCodec *codec = QTextCodec::codecForName("GB18030");
    resultUtf8 = codec ? codec->toUnicode(bytes).toUtf8() : bytes;
    return !bytes.isEmpty();
}

QSharedPointer<HanwangPageResult> ParseHwOcrResult(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return nullptr;
    const QJsonObject root = document.object();
    auto page = QSharedPointer<HanwangPageResult>::create();
    // The value is wrapped in an array to apply JsonArrayToInts's whole-number rule: 1654 stays
    // 1654, 1654.5 becomes 0. pageIndex and the timings are not set here and stay 0.
    page->imageWidth = JsonArrayToInts(QJsonArray{root.value("nWidth")}).first();
    page->imageHeight = JsonArrayToInts(QJsonArray{root.value("nHeight")}).first();
    for (const QJsonValue &block : root.value("Block").toArray()) {
        for (const QJsonValue &line : block.toObject().value("line").toArray()) {
            for (const QJsonValue &value : line.toObject().value("char").toArray()) {
                const QJsonObject member = value.toObject();
                auto ch = QSharedPointer<HanwangChar>::create();
                // Only the edges that are present are appended, in HanwangChar's left, top, right,
                // bottom order, so a char that lacks one has fewer than four numbers.
                for (const char *edge : {"left", "top", "right", "bottom"}) {
                    if (member.contains(QLatin1String(edge)))
                        ch->position.append(JsonArrayToInts(QJsonArray{member.value(QLatin1String(edge))}).first());
                }
                // Every char entry is kept; a missing "character" gives empty text.
                ch->text = member.value("character").toString();
                page->chars.append(ch);
            }
        }
    }
    return page;
}
