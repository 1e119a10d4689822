#ifndef OFDCOMMON_H
#define OFDCOMMON_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>

class QColor;
class QPointF;
class QWidget;

// Small stateless helpers shared by the whole program. Failures show as an
// empty or false result; nothing throws.

// Files and folders (paths use "/" separators).
QString AppDataBaseDir();
QByteArray ReadFileBytes(const QString &path);
QString ReadFileText(const QString &path);
// Atomic: the old file stays intact unless every byte reached the new one.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);
bool WriteFileText(const QString &path, const QString &text);
// Writes the bytes under that file name in a new private temporary folder.
QString TempFilePath(const QString &fileName, const QByteArray &bytes);
bool RemoveFile(const QString &path);
bool MakePath(const QString &folderPath);
bool PathExists(const QString &path);
bool IsExistingFile(const QString &path);
QString AbsoluteFilePathOf(const QString &path);
QString AbsoluteFilePathIn(const QString &folder, const QString &name);
QString FileNameOf(const QString &path);
QString CompleteBaseName(const QString &path);
QString FileSuffix(const QString &path);
QString StripLastExtension(const QString &text);
bool OpenWithDesktop(const QString &path);

// Dates and times, in local time.
QString DateTimeText(const QDateTime &dateTime);
QString CurrentDateTimeText();
double MsecsSince(const QDateTime &dateTime);
bool ParseDateTimeParts(const QString &text, int &year, int &month, int &day, int &hour, int &minute,
                        int &second);
QDateTime DateTimeFromText(const QString &text);

// Text, numbers and encodings.
QString SizeText(qint64 byteCount);
// A URL as a log may show it: scheme, host, port and path, without user name, password,
// query or fragment, which may hold secrets.
QString UrlForLog(const QString &url);
// The text with every "scheme://" address in it shown as UrlForLog does; for messages that
// name a URL, such as the network stack's errors.
QString UrlsForLog(const QString &text);
// Characters a file name must not keep: controls, and format characters such as the
// direction override that shows "evil\u202Egpj.ofd" as "evildfo.jpg".
bool IsHiddenNameChar(QChar c);
int ToIntOr(const QString &text, int defaultValue);
double ToDoubleOr(const QString &text, double defaultValue);
QList<int> ExtractDigitRuns(const QString &text);
QPair<float, float> ParseFloatPair(const QString &text);
QByteArray Gb18030ToUtf8(const QByteArray &bytes);
QByteArray Utf8ToGb18030(const QByteArray &bytes);
QString NewUuidText();
QString CurrentUserName();
void ZeroBytes(void *buffer, size_t length);

// Geometry, angles and colours.
QRectF RectFromCorners(double x1, double y1, double x2, double y2);
QRectF RectFromCornersF(double x1, double y1, double x2, double y2);
QRectF DefaultSceneRect();
void OffsetPoint(QPointF &point, float dx, float dy);
double Distance(double x1, double y1, double x2, double y2);
double RadiansToDegrees(double angle);
int NormalizeAngle(int angle);
Qt::PenJoinStyle PenJoinFromName(const QString &name);
Qt::PenCapStyle PenCapFromName(const QString &name);
QString ColorRgbText(const QColor &color);
// Red, green and blue of CMYK components given as 0 to 255.
std::array<float, 3> CmykToRgbRounded(float cyan, float magenta, float yellow, float black);

// Widgets, dialogs and waiting; GUI thread only.
void ReplaceInStyleSheet(QWidget *widget, const QString &oldText, const QString &newText);
void CollapseWidth(QWidget *widget);
void ShowCriticalMessage(const QString &text);
void ProcessPendingEvents();
void WaitMs(int milliseconds);

#endif // OFDCOMMON_H
