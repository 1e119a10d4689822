#ifndef WATERMARKJSONVALUE_H
#define WATERMARKJSONVALUE_H

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// How watermark documents read their keys: an absent key leaves the field as it is; a
// present key always sets it, a value of the wrong kind giving the empty text, 0 or false.
// Integers take only whole numbers within 32 bits; floats only numbers within single
// precision. Each returns whether the key was present with a value of the right kind.
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, QString &field);
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, int &field);
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, float &field);
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, double &field);
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, bool &field);
// "yyyy-MM-dd hh:mm:ss" in local time; text without the separators gives the current time.
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, QDateTime &field);
// An array read element by element (an element that is not an integer gives 0) and appended;
// a value that is not an array appends nothing.
bool ReadWatermarkValue(const QJsonObject &object, const QString &key, QList<int> &field);

// The integer of a JSON value when it is a whole number within 32 bits.
bool WatermarkIntOf(const QJsonValue &value, int &result);

#endif // WATERMARKJSONVALUE_H
