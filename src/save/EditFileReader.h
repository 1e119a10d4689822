#ifndef EDITFILEREADER_H
#define EDITFILEREADER_H

#include "core/XmlNode.h"
#include "creator/OfdPageImporter.h"

#include <QSharedPointer>

class ImportPageSource;
class OfdCreator;
class OfdFileManage;

// The renumbering of one opened document in a save run: every page, template, object and
// resource gets an ID of the rebuilt package from the run's one counter (through the
// page importer, which keeps the old-to-new tables), and the references found outside
// the pages (destinations, custom-tag object references) follow them. The annotations the
// document's annotation store holds unsaved are written with the stored ones.
class EditFileReader
{
public:
    EditFileReader(OfdCreator *creator, const QSharedPointer<OfdFileManage> &document);

    // Every page in document order, taken from the source; false when one could not be written.
    bool SavePages(ImportPageSource *source);
    void SetProgress(const std::atomic<bool> *cancel, const std::function<void(int)> &pageDone)
    {
        importer.SetProgress(cancel, pageDone);
    }
    int FindPageNewId(int oldPageId) const { return importer.FindNewPageId(oldPageId); }
    int FindObjectNewId(int oldId) const { return importer.FindNewObjectId(oldId); }
    // Every Dest PageID of the subtree.
    void RemapPageRefs(const XmlNodePtr &node) { importer.RemapPageRefs(node); }
    // Every ObjectRef of a custom-tag tree: its PageRef and the object ID it holds.
    void RemapObjectRefs(const XmlNodePtr &node) const;

private:
    void RemapObjectRef(const XmlNodePtr &objectRef) const;

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<ImportSourceGroup> group;
    OfdPageImporter importer;
};

#endif // EDITFILEREADER_H
