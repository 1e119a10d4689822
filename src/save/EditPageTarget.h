#ifndef EDITPAGETARGET_H
#define EDITPAGETARGET_H

#include <QSharedPointer>

class OfdTypeColorSpace;
class OfdTypeFont;
class OfdTypeMultiMedia;

// Where the writing of an edited page takes its new IDs and resources from, and how it finds a
// stored object in the page it writes: a whole package built anew (every ID renumbered) or the
// document's own parts (every ID kept).
class EditPageTarget
{
public:
    virtual ~EditPageTarget() = default;

    virtual int NextId() = 0;
    // The ID of a resource the written page may name; 0 from AddColorSpace means that the
    // document's default colour space is this one, so colours name none.
    virtual int AddFont(const QSharedPointer<OfdTypeFont> &font) = 0;
    virtual int AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace) = 0;
    virtual int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media) = 0;
    // The ID the stored object of this ID has in the page being written; 0 when it has none.
    virtual int WrittenObjectId(int storedId) const = 0;
};

#endif // EDITPAGETARGET_H
