#ifndef MIXEDDOCUMENTPACKAGE_H
#define MIXEDDOCUMENTPACKAGE_H

#include <QByteArray>

// A long A4 document whose pages take four kinds in turn, as an office or archive file
// mixes them: text in an embedded font (the text fixture's font, whose glyphs are solid
// blocks), text in an installed font (宋体, not embedded), vector drawings of several
// hundred paths, and scanned pages (a 1200 x 1700 JPEG of its own each).
namespace MixedDocumentPackage {

enum PageKind : int {
    PageKind_EmbeddedText = 0,
    PageKind_InstalledText = 1,
    PageKind_Vector = 2,
    PageKind_Scan = 3,
    PageKind_Count = 4,
};

PageKind KindOfPage(int pageIndex);

// The package; empty when the embedded font could not be made.
QByteArray Build(int pageCount);

} // namespace MixedDocumentPackage

#endif // MIXEDDOCUMENTPACKAGE_H
