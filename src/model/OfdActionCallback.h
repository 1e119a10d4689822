#ifndef OFDACTIONCALLBACK_H
#define OFDACTIONCALLBACK_H

// How actions of page objects reach the document page view.
class OfdActionCallback
{
public:
    virtual ~OfdActionCallback() = default;
    // x and y in pixels at the current DPI.
    virtual void GotoPageDest(int pageId, double x, double y, double zoom) = 0;
    virtual void OpenAttachmentDest(int attachId, bool newWindow) = 0;
};

#endif // OFDACTIONCALLBACK_H
