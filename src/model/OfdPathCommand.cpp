#include "OfdPathCommand.h"

#include "core/OfdNumberText.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/XmlNode.h"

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

void ParseAbbreviatedData(OfdPathCommandList &commands, const QString &text)
{
    if (text.isEmpty())
        return;
    const QChar *chars = text.constData();
    const int count = text.size();
    // Exactly the commands the text holds: a page keeps its paths parsed, mostly short ones.
    int letters = 0;
    for (int i = 0; i < count; ++i)
        letters += chars[i].unicode() >= 'A' && CodeOfLetter(chars[i]) != OfdPathCommand::None;
    commands.reserve(commands.size() + letters);
    OfdPathCommand current;
    bool hasCommand = false;
    int tokenStart = -1;
    const auto endToken = [&](int end) {
        if (tokenStart >= 0 && hasCommand)
            current.MmOperands.append(ParseNumberFastChars(end - tokenStart, chars + tokenStart));
        tokenStart = -1;
    };
    for (int i = 0; i < count; ++i) {
        const QChar c = chars[i];
        if (IsSeparator(c)) {
            endToken(i);
            continue;
        }
        const quint32 code = CodeOfLetter(c);
        if (code == OfdPathCommand::None) {
            if (tokenStart < 0)
                tokenStart = i;
            continue;
        }
        endToken(i);
        if (hasCommand)
            commands.append(current);
        current = OfdPathCommand();
        current.Command = code;
        current.Relative = c.unicode() >= 'a';
        hasCommand = true;
    }
    endToken(count);
    if (hasCommand)
        commands.append(current);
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
