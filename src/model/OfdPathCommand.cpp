#include "OfdPathCommand.h"

#include "core/OfdNumberText.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/XmlNode.h"
#include "model/PageBudget.h"

#include <QXmlStreamReader>

namespace {

// Indexed by code; code 0 has no letter.
const char CommandLetters[] = "\0SMLQBAC";
constexpr quint32 LastCode = OfdPathCommand::Close;

quint32 CodeOfLetter(QChar c)
{
    // ASCII only: QChar::toUpper would also turn letters such as U+017F into "S".
    const ushort u = c.unicode();
    const ushort upper = (u >= 'a' && u <= 'z') ? ushort(u - 'a' + 'A') : u;
    for (quint32 code = 1; code <= LastCode; ++code) {
        if (upper == ushort(CommandLetters[code]))
            return code;
    }
    return OfdPathCommand::None;
}

bool IsSeparator(QChar c)
{
    const ushort u = c.unicode();
    return u == '\t' || u == '\n' || u == '\r' || u == ' ' || u == ',';
}

OfdPathOperands ScaledOperands(const OfdPathOperands &millimetres, double scale)
{
    OfdPathOperands device(millimetres.size());
    for (int i = 0; i < millimetres.size(); ++i)
        device[i] = millimetres.at(i) * scale;
    return device;
}

qint64 CountCommandLetters(const QChar *chars, int count)
{
    qint64 letters = 0;
    for (int i = 0; i < count; ++i) {
        if (CodeOfLetter(chars[i]) != OfdPathCommand::None)
            ++letters;
    }
    return letters;
}

} // namespace

void OfdPathCommand::UpdateDeviceValues()
{
    DeviceScale = PixelsPerMm();
    DeviceOperands = ScaledOperands(MmOperands, DeviceScale);
}

void OfdPathCommand::MapDeviceOperands(const QTransform &transform)
{
    for (int i = 0; i + 1 < DeviceOperands.size(); i += 2) {
        const QPointF mapped = transform.map(QPointF(DeviceOperands.at(i), DeviceOperands.at(i + 1)));
        DeviceOperands[i] = mapped.x();
        DeviceOperands[i + 1] = mapped.y();
    }
}

OfdPathOperands OfdPathCommand::CurrentDeviceOperands() const
{
    const double scale = PixelsPerMm();
    if (DeviceScale == scale && DeviceOperands.size() == MmOperands.size())
        return DeviceOperands;
    return ScaledOperands(MmOperands, scale);
}

namespace {

// Reads path data handed over in pieces, as an XML reader hands out the text of an element: a
// number cut at the end of one piece is finished by the next.
class AbbreviatedDataParser
{
public:
    explicit AbbreviatedDataParser(OfdPathCommandList &commands) : commands(commands) {}

    void Feed(const QChar *chars, int count)
    {
        if (cut) {
            PageBudget::NoteCut(PageBudget::PathCommandsCut, CountCommandLetters(chars, count), 0);
            return;
        }
        MakeRoom(chars, count);
        int i = FinishCarriedNumber(chars, count);
        int tokenStart = -1;
        for (; i < count; ++i) {
            const QChar c = chars[i];
            const quint32 code = CodeOfLetter(c);
            if (code == OfdPathCommand::None && !IsSeparator(c)) {
                if (tokenStart < 0)
                    tokenStart = i;
                continue;
            }
            if (tokenStart >= 0)
                EndNumber(chars + tokenStart, i - tokenStart);
            tokenStart = -1;
            if (code != OfdPathCommand::None && !StartCommand(c, code)) {
                // The rest of a path past its budget is left out, counted for the log.
                PageBudget::NoteCut(PageBudget::PathCommandsCut, CountCommandLetters(chars + i, count - i));
                return;
            }
        }
        if (tokenStart >= 0)
            carried = QString(chars + tokenStart, count - tokenStart);
    }

    void Finish()
    {
        if (cut)
            return;
        if (!carried.isEmpty())
            EndNumber(carried.constData(), carried.size());
        carried.clear();
        if (hasCommand)
            commands.append(current);
        hasCommand = false;
    }

private:
    // Room for the commands of a piece: what the first one asks, as a path keeps its list and a
    // guess would hold unused room per path; doubled after that, so that texts appended piece by
    // piece do not copy the list each time; never past the budget.
    void MakeRoom(const QChar *chars, int count)
    {
        const qint64 needed = commands.size() + (hasCommand ? 1 : 0) + CountCommandLetters(chars, count);
        if (needed <= commands.capacity())
            return;
        const qint64 room = commands.isEmpty() ? needed : qMax(needed, 2 * qint64(commands.capacity()));
        commands.reserve(int(qMin<qint64>(room, PageBudget::MaxPathCommands)));
    }

    // Completes a number the previous piece ended in; returns where this piece goes on.
    int FinishCarriedNumber(const QChar *chars, int count)
    {
        if (carried.isEmpty())
            return 0;
        int i = 0;
        while (i < count && !IsSeparator(chars[i]) && CodeOfLetter(chars[i]) == OfdPathCommand::None)
            ++i;
        carried.append(chars, i);
        if (i < count) {
            EndNumber(carried.constData(), carried.size());
            carried.clear();
        }
        return i;
    }

    void EndNumber(const QChar *chars, int count)
    {
        if (hasCommand)
            current.MmOperands.append(ParseNumberFastChars(count, chars));
    }

    // False once the path has its most commands.
    bool StartCommand(QChar letter, quint32 code)
    {
        if (hasCommand)
            commands.append(current);
        hasCommand = false;
        if (commands.size() >= PageBudget::MaxPathCommands) {
            cut = true;
            return false;
        }
        current = OfdPathCommand();
        current.Command = code;
        current.Relative = letter.unicode() >= 'a';
        hasCommand = true;
        return true;
    }

    OfdPathCommandList &commands;
    OfdPathCommand current;
    // The start of a number the last piece ended in.
    QString carried;
    bool hasCommand = false;
    bool cut = false;
};

} // namespace

void ParseAbbreviatedData(OfdPathCommandList &commands, const QString &text)
{
    if (text.isEmpty())
        return;
    AbbreviatedDataParser parser(commands);
    parser.Feed(text.constData(), text.size());
    parser.Finish();
}

void ReadAbbreviatedData(OfdPathCommandList &commands, QXmlStreamReader &reader)
{
    // The text as readElementText gathers it, child elements skipped.
    AbbreviatedDataParser parser(commands);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference)
            parser.Feed(reader.text().unicode(), reader.text().size());
        else if (token == QXmlStreamReader::StartElement)
            reader.skipCurrentElement();
        else if (token == QXmlStreamReader::EndElement || reader.hasError())
            break;
    }
    parser.Finish();
}

void ParseAbbreviatedDataOf(OfdPathCommandList &commands, const QSharedPointer<XmlNode> &element)
{
    if (element)
        ParseAbbreviatedData(commands, element->GetText());
}

void UpdatePathCommandsDeviceValues(OfdPathCommandList &commands)
{
    for (OfdPathCommand &command : commands)
        command.UpdateDeviceValues();
}

void MapPathCommandsDeviceOperands(OfdPathCommandList &commands, const QTransform &transform)
{
    for (OfdPathCommand &command : commands)
        command.MapDeviceOperands(transform);
}

QString WriteAbbreviatedData(const OfdPathCommandList &commands)
{
    QString text;
    for (const OfdPathCommand &command : commands) {
        // A command without a known operator has no letter; writing one would
        // hand its numbers to the previous command on the next read.
        if (command.Command == OfdPathCommand::None || command.Command > LastCode)
            continue;
        if (!text.isEmpty())
            text.append(QLatin1Char(' '));
        text.append(QLatin1Char(CommandLetters[command.Command]));
        for (double value : command.MmOperands) {
            text.append(QLatin1Char(' '));
            text.append(OfdNumberText::Format(value));
        }
    }
    return text;
}

quint32 PathCommandCodeFromLetter(const QString &text)
{
    return text.size() == 1 ? CodeOfLetter(text.at(0)) : quint32(OfdPathCommand::None);
}
