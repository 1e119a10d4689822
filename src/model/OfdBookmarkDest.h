#ifndef OFDBOOKMARKDEST_H
#define OFDBOOKMARKDEST_H

#include "core/XmlNode.h"

#include <QString>

// A destination inside the document (a Dest element); positions in millimetres.
class OfdBookmarkDest
{
public:
    static const QString XYZ;
    static const QString FitH;
    static const QString FitV;

    void ParseXml(const XmlNodePtr &node);
    bool IsXYZ() const { return Type == XYZ; }
    bool IsFitH() const { return Type == FitH; }
    bool IsFitV() const { return Type == FitV; }

    QString Type;
    int PageID = 0;
    double Top = 0.0;
    double Left = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;
    double Zoom = 1.0;
};

#endif // OFDBOOKMARKDEST_H
