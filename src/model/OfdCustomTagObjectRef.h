#ifndef OFDCUSTOMTAGOBJECTREF_H
#define OFDCUSTOMTAGOBJECTREF_H

#include <QString>

// One "ObjectRef" of a custom tag: a page object named by page and object ID.
class OfdCustomTagObjectRef
{
public:
    // Null when the element has no PageRef.
    QString PageRef;
    // The element's text, as stored.
    QString ObjectId;
};

#endif // OFDCUSTOMTAGOBJECTREF_H
