#ifndef FILESAVEUNREFERENCEDPARTS_H
#define FILESAVEUNREFERENCEDPARTS_H

#include "package/PackageEntry.h"

class OfdFileManage;
class OfdFileReader;

// The entries of a stored package that no part reached from its root names (a custom-tag
// folder Document.xml does not list, an integrity record, a data file of another program):
// a rebuild cannot renumber what it does not read, so it carries them byte for byte.
// References are matched by file name, so a part named like a referenced one counts as
// referenced: the rebuild writes that kind of part itself.
namespace FileSaveUnreferencedParts {

// The unreferenced entries, each at its stored path, leaving out any whose path (in any
// letter case) the rebuilt entries already take, and the encryption marker.
PackageEntryList Collect(OfdFileReader &original, const PackageEntryList &rebuilt);

// The stored files that a resource of the document names but that lie elsewhere than its
// declaration says (a folder the package lacks): the rebuild cannot read them as resources, so
// it carries them at their stored paths, unless a rebuilt entry holds the same bytes.
PackageEntryList CollectMisplacedResourceFiles(OfdFileManage &document, const PackageEntryList &rebuilt);

} // namespace FileSaveUnreferencedParts

#endif // FILESAVEUNREFERENCEDPARTS_H
