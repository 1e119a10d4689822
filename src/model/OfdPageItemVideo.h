#ifndef OFDPAGEITEMVIDEO_H
#define OFDPAGEITEMVIDEO_H

#include "model/OfdPageItem.h"

class OfdTypeMultiMedia;

// A "VideoObject": only its multimedia resource. Read from element trees only.
class OfdPageItemVideo : public OfdPageItem
{
public:
    OfdPageItemVideo();
    ~OfdPageItemVideo() override;

    int GetType() const override { return TypeVideo; }
    void ParseXml(const XmlNodePtr &element) override;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia() const;

    int ResourceID = 0;
};

#endif // OFDPAGEITEMVIDEO_H
