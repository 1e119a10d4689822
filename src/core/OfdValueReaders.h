#ifndef OFDVALUEREADERS_H
#define OFDVALUEREADERS_H

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class QDomElement;
class QStringRef;
class QXmlStreamReader;
struct PageMouseDrag;

// Lenient, locale-free readers of OFD attribute values. They never fail:
// unreadable text gives 0, an empty rectangle, the caller's default or nothing appended.
// Numbers: optional sign, digits, optional point and digits, optional exponent;
// reading stops at the first other character ("12px" is 12, " 5" is 0).
// Number lists are appended to the caller's list, never cleared.

// Millimetres beyond this either way are held there when a rectangle is read: far past any
// page (10 km), and small enough that its pixels at print resolution still fit an int.
constexpr double MaxCoordinateMm = 1e7;
// A double narrowed to float without overflow: finite values beyond float's range are held at
// its largest either way; NaN and infinities pass as they are.
float NarrowToFloat(double value);

// The fast decimal reader in double precision over a run of characters.
double ParseNumberFastChars(int count, const QChar *chars);
float ParseNumberFast(const QString &text);
int TextToInt(const QString &text);
// True for "true" in any case and for "1".
bool ParseBoolText(const QString &text, bool defaultValue);
bool ParseBoolChars(int count, const QChar *chars, bool defaultValue);
QString DomElementText(const QDomElement &element);
// Compares the names after their prefixes.
bool SameLocalName(const QString &qualifiedName, const QString &otherQualifiedName);

// QDomElement attributes; an absent attribute and an empty value are alike.
int DomAttributeInt(const QDomElement &element, const QString &name, int defaultValue);
bool DomAttributeBool(const QDomElement &element, const QString &name, bool defaultValue);
float DomAttributeFloat(const QDomElement &element, const QString &name, float defaultValue);
double DomAttributeDouble(const QDomElement &element, const QString &name, double defaultValue);
QRectF DomAttributeRect(const QDomElement &element, const QString &name);
int DomAttributeNumberList(const QDomElement &element, const QString &name, QList<float> &list);

// Attributes of the reader's current start tag, by qualified name.
bool XmlReaderHasAttribute(const QXmlStreamReader &reader, const QString &name);
QString XmlReaderAttribute(const QXmlStreamReader &reader, const QString &name, const QString &defaultText);
int XmlReaderAttributeInt(const QXmlStreamReader &reader, const QString &name, int defaultValue);
bool XmlReaderAttributeBool(const QXmlStreamReader &reader, const QString &name, bool defaultValue);
float XmlReaderAttributeFloat(const QXmlStreamReader &reader, const QString &name, float defaultValue);
double XmlReaderAttributeDouble(const QXmlStreamReader &reader, const QString &name, double defaultValue);
QRectF XmlReaderAttributeRect(const QXmlStreamReader &reader, const QString &name);
int XmlReaderAttributeNumberList(const QXmlStreamReader &reader, const QString &name, QList<float> &list);
// With the repeat form "g count value"; counts "g" and counts as items.
int XmlReaderAttributeRepeatList(const QXmlStreamReader &reader, const QString &name, QList<float> &list);
int XmlReaderAttributeDoubleList(const QXmlStreamReader &reader, const QString &name, QList<double> &list);
int XmlReaderAttributeFloatList(const QXmlStreamReader &reader, const QString &name, QVector<float> &values);
int XmlReaderAttributeNumberListInto(const QXmlStreamReader &reader, const QString &name,
                                     QVector<double> &values);
// Local name to value; later duplicates win. Returns the hash size.
int XmlReaderAttributesToHash(const QXmlStreamReader &reader, QHash<QString, QString> &hash);
// Lets parts that use the "ofd" prefix without declaring it parse.
void AddOfdNamespaceDeclaration(QXmlStreamReader &reader);

// Lists and rectangles over texts and character runs.
int ParseNumberList(const QString &text, QList<float> &list);
// Blank-separated numbers with the repeat form; returns the number of tokens.
int ParseNumberListInto(const QString &text, QVector<double> &values);
int ParseNumberListRef(const QStringRef &text, QVector<double> &values);
int ParseNumberListChars(int count, const QChar *chars, QVector<double> &values);
// White-space separated numbers; "#" starts a hexadecimal one. Returns the count appended.
int ParseFloatList(const QString &text, QVector<float> &values);
// "x y w h"; fewer than four numbers give the empty rectangle.
QRectF ParseRectChars(int count, const QChar *chars);
QRectF ParseRect(const QString &text);
QSharedPointer<QRectF> MakeSharedRect(const QString &text);
QString RectTextF(const QRectF &rect);

// Colours.
QColor DefaultBlack();
QSharedPointer<QBrush> MakeSharedBlackBrush();
// "RGB" with 3 values, "GRAY" with 1 or "CMYK" with 4 through the colour cache; else black.
QColor ColorFromCmykOrGray(const QVector<float> &values, const QString &colorSpaceType, int alpha);
QString ColorToRgbText(const QColor &color);

// Page areas and drags.
QString BoxTypeName(int boxType);
QRectF DragRectFromPoints(const PageMouseDrag &drag);
QRectF DragRectFromSecondPoints(const PageMouseDrag &drag);

#endif // OFDVALUEREADERS_H
