#ifndef KEPTPARTSPACKAGE_H
#define KEPTPARTSPACKAGE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class Sm2TestSigner;

// A two-page document holding every kind of part a save must keep: DocInfo with custom data,
// outlines, permissions, bookmarks, an attachment, custom tags, extensions, a part no reader
// knows, and a real signature over the second page, the attachment and the unknown part (so
// changes to the first page, the document's lists or its annotations leave it valid). The first
// page holds a line of text and a picture for the page editor.
namespace KeptPartsPackage {

// The entries the signature signs.
QStringList SignedEntries();
// The package; the signers must outlive nothing (their signature is made at once).
QByteArray Build(const Sm2TestSigner &signer, const Sm2TestSigner &maker);

} // namespace KeptPartsPackage

#endif // KEPTPARTSPACKAGE_H
