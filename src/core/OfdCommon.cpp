/*
 * Wraps Qt, OpenSSL and text-codec calls in free functions that report failure through empty
 * strings, empty arrays, false or fallback values. Files are read whole and written through
 * QSaveFile, and each temporary file goes into a new private folder. Text helpers parse dates,
 * digit runs and number pairs and strip user info, queries and fragments from URLs before logging;
 * geometry and colour helpers normalise corners, angles and CMYK values. ProcessPendingEvents and
 * WaitMs dispatch events while they run, so other handlers may run inside their callers.
 */
#include "core/OfdCommon.h"

#include "core/CoreLog.h"
#include "core/OfdNotifier.h"
#include "core/ShellServices.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <openssl/crypto.h>

#include <algorithm>
#include <cmath>

namespace {
// Decodes with one codec and encodes with the other; an unknown codec name logs a warning and
// gives an empty array, the same result as empty input.
QByteArray Recode(const QByteArray &bytes, const char *from, const char *to)
{
    QTextCodec *fromCodec = QTextCodec::codecForName(from);
    QTextCodec *toCodec = QTextCodec::codecForName(to);
    if (!fromCodec || !toCodec) {
        qCWarning(lcCore) << "[OfdCommon::Recode] missing text codec" << from << to;
        return QByteArray();
    }
    return toCodec->fromUnicode(fromCodec->toUnicode(bytes));
}

// An unset variable gives an empty string.
QString EnvironmentText(const char *name)
{
    return QString::fromUtf8(qgetenv(name).constData());
}
}

// Takes the parent of the first application data location, so the last folder is left off:
// "/home/u/.local/share/Org/App" gives "/home/u/.local/share/Org/". When there is no location, or
// its only slash is the first character, the executable's folder is used; the result always ends
// in a slash.
QString AppDataBaseDir()
{
    const QString location = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation).value(0);
    QString base = location.left(location.lastIndexOf(QLatin1Char('/')));
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    return base + QLatin1Char('/');
}

// An unopenable file and an empty file both give an empty array.
QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Stops at the first zero byte, since the bytes are passed on as a C string through constData.
QString ReadFileText(const QString &path)
{
    return QString::fromUtf8(ReadFileBytes(path).constData());
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    // Any failed step returns false before commit, and QSaveFile then discards the unfinished file
    // on destruction.
    QSaveFile file(path);
    // commit() does not notice a failed flush of the write buffer, so flush first.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

bool WriteFileText(const QString &path, const QString &text)
{
    return WriteFileBytes(path, text.toUtf8());
}

QString TempFilePath(const QString &fileName, const QByteArray &bytes)
{
    // Only the last path element, so a name cannot lead out of the folder.
    const QString name = FileNameOf(fileName);
    // "." and ".." would name the folder or its parent instead of a file; "a/../../b.ofd" keeps
    // only "b.ofd".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // A fresh folder of our own: a fixed name in the shared temporary folder
    // could be taken over beforehand by another user or a symbolic link.
    QTemporaryDir folder(QDir::tempPath() + QLatin1String("/pelmora-XXXXXX"));
    if (!folder.isValid())
        return QString();
    const QString path = folder.filePath(name);
    if (!WriteFileBytes(path, bytes))
        return QString();
    // Turned off only after a successful write, so a failed write leaves no folder behind.
    folder.setAutoRemove(false);
    return path;
}

bool RemoveFile(const QString &path)
{
    return QFile::remove(path);
}

bool MakePath(const QString &folderPath)
{
    return QDir().mkpath(folderPath);
}

bool PathExists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool IsExistingFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

QString AbsoluteFilePathOf(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString AbsoluteFilePathIn(const QString &folder, const QString &name)
{
    return QDir(folder).absoluteFilePath(name);
}

QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString CompleteBaseName(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

QString FileSuffix(const QString &path)
{
    return QFileInfo(path).suffix();
}

// Cuts at the last dot anywhere in the text, even one inside a folder name: "a.b/c" gives "a".
QString StripLastExtension(const QString &text)
{
    const int point = text.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? text : text.left(point);
}

// A file is opened itself; any other existing path, such as a folder, opens the folder above it,
// since absolutePath leaves off the last element.
bool OpenWithDesktop(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString target = info.isFile() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

QString DateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString CurrentDateTimeText()
{
    return DateTimeText(QDateTime::currentDateTime());
}

// Positive when the time lies in the past; an invalid time gives 0, as msecsTo does.
double MsecsSince(const QDateTime &dateTime)
{
    return static_cast<double>(dateTime.msecsTo(QDateTime::currentDateTime()));
}

// Reads five fields up to the separators '-', '-', ' ', ':', ':' and the second from the rest;
// false only when a separator is missing, with the fields before it already written. A field that
// is not a number becomes 0 without failing, so "2020-xx-01 1:2:3" passes with month 0.
bool ParseDateTimeParts(const QString &text, int &year, int &month, int &day, int &hour, int &minute,
                        int &second)
{
    const QChar separators[] = {QLatin1Char('-'), QLatin1Char('-'), QLatin1Char(' '), QLatin1Char(':'),
                                QLatin1Char(':')};
    int *fields[] = {&year, &month, &day, &hour, &minute};
    int start = 0;
    for (int i = 0; i < 5; ++i) {
        const int end = text.indexOf(separators[i], start);
        if (end < 0)
            return false;
        *fields[i] = text.mid(start, end - start).toInt();
        start = end + 1;
    }
    second = text.mid(start).toInt();
    return true;
}

// Unparseable text gives the current time; parsed but impossible values, such as month 0, give an
// invalid QDateTime.
QDateTime DateTimeFromText(const QString &text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ParseDateTimeParts(text, year, month, day, hour, minute, second))
        return QDateTime::currentDateTime();
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Splits the count into whole mebibytes, kibibytes and bytes and leaves out a zero M or K part:
// 1049600 gives "1M 1K 0B" and 500 gives "500B".
QString SizeText(qint64 byteCount)
{
    QStringList parts;
    const qint64 mebibytes = byteCount / 1048576;
    if (mebibytes > 0) {
        parts << QStringLiteral("%1M").arg(mebibytes);
        byteCount %= 1048576;
    }
    const qint64 kibibytes = byteCount / 1024;
    if (kibibytes > 0) {
        parts << QStringLiteral("%1K").arg(kibibytes);
        byteCount %= 1024;
    }
    parts << QStringLiteral("%1B").arg(byteCount);
    return parts.join(QLatin1Char(' '));
}

QString UrlForLog(const QString &url)
{
    // By the text, not by a parse: a URL that does not parse loses its secrets too.
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    static const QRegularExpression userInfo(QStringLiteral("^([^:/?#]*://)[^/?#]*@"));
    QString shown = url.left(url.indexOf(queryOrFragment));
    shown.replace(userInfo, QStringLiteral("\\1"));
    return shown;
}

// Copies the text between matches unchanged and passes each address, up to the next whitespace,
// through UrlForLog; done marks the end of the last match, so the tail after it is appended once.
QString UrlsForLog(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S*"));
    QString shown;
    int done = 0;
    QRegularExpressionMatchIterator matches = address.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        shown += text.midRef(done, match.capturedStart() - done) + UrlForLog(match.captured());
        done = match.capturedEnd();
    }
    return shown + text.midRef(done);
}

// Text that is not a whole number, empty text included, gives the default.
int ToIntOr(const QString &text, int defaultValue)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : defaultValue;
}

// Text that is not a whole number, empty text included, gives the default.
double ToDoubleOr(const QString &text, double defaultValue)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : defaultValue;
}

// Scans one position past the end so that a run reaching the last character is closed too:
// "a12b345" gives 12 and 345. Only ASCII digits count.
QList<int> ExtractDigitRuns(const QString &text)
{
    static const QString digits = QStringLiteral("0123456789");
    QList<int> values;
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool digit = i < text.size() && digits.contains(text.at(i));
        if (digit && start < 0)
            start = i;
        if (!digit && start >= 0) {
            values << text.mid(start, i - start).toInt(); // 0 when too long for an int
            start = -1;
        }
    }
    return values;
}

// Fewer than two space-separated items give (0, 0); items after the second are ignored and an item
// that is not a number becomes 0.
QPair<float, float> ParseFloatPair(const QString &text)
{
    const QStringList items = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (items.size() < 2)
        return qMakePair(0.0f, 0.0f);
    return qMakePair(items.at(0).toFloat(), items.at(1).toFloat());
}

QByteArray Gb18030ToUtf8(const QByteArray &bytes)
{
    return Recode(bytes, "GB18030", "UTF-8");
}

QByteArray Utf8ToGb18030(const QByteArray &bytes)
{
    return Recode(bytes, "UTF-8", "GB18030");
}

QString NewUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Falls back from the shell's user name to the USER and then USERNAME variables, and to a fixed
// name when all are empty, so the result is never empty.
QString CurrentUserName()
{
    QString name = ShellServices::GetUserName();
    if (name.isEmpty())
        name = EnvironmentText("USER");
    if (name.isEmpty())
        name = EnvironmentText("USERNAME");
    if (name.isEmpty())
        name = QStringLiteral("Administrator");
    return name;
}

void ZeroBytes(void *buffer, size_t length)
{
    // Not optimised away, so key material really is wiped.
    OPENSSL_cleanse(buffer, length);
}

// Any two opposite corners give the same rectangle with non-negative width and height: (5, 1) and
// (2, 4) give x 2, y 1, width 3, height 3.
QRectF RectFromCorners(double x1, double y1, double x2, double y2)
{
    return QRectF(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
}

// Same as RectFromCorners, but each coordinate is rounded to float first, so the result carries
// only float precision.
QRectF RectFromCornersF(double x1, double y1, double x2, double y2)
{
    const float fx1 = static_cast<float>(x1);
    const float fy1 = static_cast<float>(y1);
    const float fx2 = static_cast<float>(x2);
    const float fy2 = static_cast<float>(y2);
    return QRectF(std::min(fx1, fx2), std::min(fy1, fy2), std::fabs(fx2 - fx1), std::fabs(fy2 - fy1));
}

QRectF DefaultSceneRect()
{
    return QRectF(-600, -600, 12000, 12000);
}

void OffsetPoint(QPointF &point, float dx, float dy)
{
    point += QPointF(dx, dy);
}

double Distance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

double RadiansToDegrees(double angle)
{
    return angle * 180.0 / 3.14159265358979;
}

int NormalizeAngle(int angle)
{
    // Same as adding or subtracting 360 repeatedly, without the loop.
    if (angle < 0) {
        // -30 gives 330 and -360 gives 0, so negative angles land in 0 to 359.
        angle %= 360;
        return angle < 0 ? angle + 360 : angle;
    }
    // Values 0 to 360 stay as they are; above that the shift by one maps multiples of 360 to 360,
    // not 0: 720 gives 360 and 361 gives 1.
    return angle > 360 ? (angle - 1) % 360 + 1 : angle;
}

// Exact, case-sensitive match; any other name, empty included, gives the miter join.
Qt::PenJoinStyle PenJoinFromName(const QString &name)
{
    if (name == QLatin1String("Round"))
        return Qt::RoundJoin;
    if (name == QLatin1String("Bevel"))
        return Qt::BevelJoin;
    return Qt::MiterJoin;
}

// Exact, case-sensitive match; any other name, empty included, gives the flat cap.
Qt::PenCapStyle PenCapFromName(const QString &name)
{
    if (name == QLatin1String("Round"))
        return Qt::RoundCap;
    if (name == QLatin1String("Square"))
        return Qt::SquareCap;
    return Qt::FlatCap;
}

QString ColorRgbText(const QColor &color)
{
    return QStringLiteral("%1 %2 %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// A black of 0 subtracts each ink from 255 without rounding, and a black of 255 gives black.
// Otherwise each channel is 255 minus the ink, scaled by what black leaves and rounded half up:
// cyan 55 with black 51 gives 200 × 0.8 = 160.
std::array<float, 3> CmykToRgbRounded(float cyan, float magenta, float yellow, float black)
{
    if (black == 0.0f)
        return {255.0f - cyan, 255.0f - magenta, 255.0f - yellow};
    if (black == 255.0f)
        return {0.0f, 0.0f, 0.0f};
    const float factor = 1.0f - black / 255.0f;
    auto scaled = [factor](float value) { return std::floor((255.0f - value) * factor + 0.5f); };
    return {scaled(cyan), scaled(magenta), scaled(yellow)};
}

// Replaces every occurrence as plain text in the current style sheet; a null widget is ignored.
void ReplaceInStyleSheet(QWidget *widget, const QString &oldText, const QString &newText)
{
    if (!widget)
        return;
    widget->setStyleSheet(widget->styleSheet().replace(oldText, newText, Qt::CaseSensitive));
}

// Pins the width to 0 by setting both limits; a null widget is ignored.
void CollapseWidth(QWidget *widget)
{
    if (!widget)
        return;
    widget->setMinimumWidth(0);
    widget->setMaximumWidth(0);
}

// Hands the same text to OfdNotifier in both text arguments, with no parent widget.
void ShowCriticalMessage(const QString &text)
{
    OfdNotifier::Instance()->Critical(nullptr, text, text);
}

void ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

// A zero or negative wait only dispatches events that are already pending; otherwise a local event
// loop runs until the timer quits it, so other events, timers and input are handled during the
// wait.
void WaitMs(int milliseconds)
{
    if (milliseconds <= 0) {
        ProcessPendingEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool IsHiddenNameChar(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}
