#ifndef ANNOTRECORD_H
#define ANNOTRECORD_H

#include "core/XmlNode.h"

#include <QString>

// One annotation of a page as data: the fields of its Annot element and the element itself,
// which holds the appearance objects and the parameters as they are written.
struct AnnotRecord
{
    enum class State
    {
        Stored,  // as the package holds it
        Changed, // the package holds an older element
        Added    // not in the package yet
    };

    int id = 0;
    QString type;
    QString subtype;
    QString boundary;
    QString creator;
    QString lastModDate;
    bool visible = true;
    bool readOnly = false;
    State state = State::Stored;
    XmlNodePtr node;
};

#endif // ANNOTRECORD_H
