#ifndef OFDPATHCOMMAND_H
#define OFDPATHCOMMAND_H

#include <QSharedPointer>
#include <QString>
#include <QTransform>
#include <QVarLengthArray>
#include <QVector>

// Every operator's standard numbers fit without a heap allocation.
using OfdPathOperands = QVarLengthArray<double, 8>;

// One operator of an "AbbreviatedData" text with its numbers.
class OfdPathCommand
{
public:
    enum Code : quint32 {
        None = 0,
        Start = 1,     // S
        Move = 2,      // M
        Line = 3,      // L
        Quadratic = 4, // Q
        Cubic = 5,     // B
        Arc = 6,       // A
        Close = 7      // C
    };

    // Fills DeviceOperands from the millimetres at the calling thread's DPI.
    void UpdateDeviceValues();
    // Maps DeviceOperands pairwise as points; an odd last value stays.
    void MapDeviceOperands(const QTransform &transform);
    // The device numbers to paint with on the calling thread: DeviceOperands when
    // they were built at its DPI, otherwise derived afresh from the millimetres.
    // A parsed path is shared by screen, tile and print painters at different DPIs.
    OfdPathOperands CurrentDeviceOperands() const;

    quint32 Command = None;
    // The letter was lower case; kept, but neither written back nor painted.
    bool Relative = false;
    // The numbers as read, in millimetres: the model.
    OfdPathOperands MmOperands;
    // A working copy in device pixels (UpdateDeviceValues, MapDeviceOperands).
    OfdPathOperands DeviceOperands;
    // Pixels per millimetre DeviceOperands were built at; 0 before the first build.
    double DeviceScale = 0;
};

using OfdPathCommandList = QVector<OfdPathCommand>;
using OfdPathCommandListPtr = QSharedPointer<OfdPathCommandList>;

class QXmlStreamReader;
class XmlNode;

// Appends the commands of an "AbbreviatedData" text.
void ParseAbbreviatedData(OfdPathCommandList &commands, const QString &text);
// As ParseAbbreviatedData over the text of the element the reader stands on, read through its
// end: the text is parsed where the reader holds it, never gathered into one string.
void ReadAbbreviatedData(OfdPathCommandList &commands, QXmlStreamReader &reader);
void ParseAbbreviatedDataOf(OfdPathCommandList &commands, const QSharedPointer<XmlNode> &element);
void UpdatePathCommandsDeviceValues(OfdPathCommandList &commands);
void MapPathCommandsDeviceOperands(OfdPathCommandList &commands, const QTransform &transform);
// The text of the commands in upper-case letters and millimetres.
QString WriteAbbreviatedData(const OfdPathCommandList &commands);
// The code of a one-letter operator text in either case; 0 for anything else.
quint32 PathCommandCodeFromLetter(const QString &text);

#endif // OFDPATHCOMMAND_H
