#ifndef OFDPAGEITEMPATH_H
#define OFDPAGEITEMPATH_H

#include "model/OfdPageItem.h"
#include "model/OfdPathCommand.h"

#include <QList>

// A "PathObject": its outline in millimetres with the stroke and fill settings, most
// of which fall back to the object's drawing parameters.
class OfdPageItemPath : public OfdPageItem
{
public:
    OfdPageItemPath();
    ~OfdPageItemPath() override;

    int GetType() const override { return TypePath; }
    void ParseXml(const XmlNodePtr &element) override;
    // The reader stands on the "PathObject" start element; reads through its end.
    void ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document);

    bool HasDashPattern() const { return !DashPattern.isEmpty(); }
    const QList<float> &GetDashPattern() const { return DashPattern; }
    // Empty when the colour does not exist.
    QSharedPointer<OfdTypeColorSpace> GetFillColorSpace() const;
    QSharedPointer<OfdTypeColorSpace> GetStrokeColorSpace() const;

    bool Stroke = true;
    // The path's own Alpha; the painter uses this one.
    int PathAlpha = 255;
    bool Fill = false;
    double LineWidth = 0.353;
    QString Join = QStringLiteral("Miter");
    QString Cap = QStringLiteral("Butt");
    double MiterLimit = 3.528;
    double DashOffset = 0;
    QList<float> DashPattern;
    QString Rule = QStringLiteral("NonZero");
    QSharedPointer<OfdTypeColor> FillColor;
    QSharedPointer<OfdTypeColor> StrokeColor;
    // Millimetres are the model; painters take the device numbers of their own DPI
    // (OfdPathCommand::CurrentDeviceOperands).
    OfdPathCommandList PathCommands;

private:
    void InheritColors(const OfdTypeDrawParam *drawParam);
};

#endif // OFDPAGEITEMPATH_H
