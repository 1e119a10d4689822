#ifndef INSTALLEDFACEWEIGHT_H
#define INSTALLEDFACEWEIGHT_H

// How heavy text in an installed family is drawn. Bold takes the family's bold face when it
// has one and thickens the regular outlines otherwise; ExtraBold thickens whichever of the
// two Bold would take (a family drawn in its bold face already, asked for bold once more).
enum class InstalledFaceWeight { Regular, Bold, ExtraBold };

#endif // INSTALLEDFACEWEIGHT_H
