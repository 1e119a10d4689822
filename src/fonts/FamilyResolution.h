#ifndef FAMILYRESOLUTION_H
#define FAMILYRESOLUTION_H

#include <QString>

// What the family matcher made of one requested family name.
struct FamilyResolution
{
    // The family to give to Qt.
    QString family;
    // 0: known, or an alias of the name as given; 1: an alias of its family key;
    // 2: a generic Chinese family chosen by keywords; 3: the default family.
    int method = 3;
    // Chinese type class of the request: 0 Song, 1 Hei, 2 FangSong, 3 Kai, 4 none.
    int cjkClass = 4;
    // The requested name itself is registered, installed or generic.
    bool known = false;
};

#endif // FAMILYRESOLUTION_H
