#ifndef DOCUMENTCHANGERECORD_H
#define DOCUMENTCHANGERECORD_H

#include <QList>
#include <QString>

// The pending changes of one open document, whatever mode made them: the tab's "*" shows that it
// is not empty. Leaving a mode never clears it; a save clears what it wrote; undoing every
// annotation step back to the saved state empties the annotation part. Data only.
class DocumentChangeRecord
{
public:
    enum ChangeKind {
        // Bookmarks, outlines, custom tags, properties, permissions, password.
        ChangeKind_Document,
        // Annotations and watermarks: undone step by step in reading mode.
        ChangeKind_Annotation,
        // The page editor's edits of page content.
        ChangeKind_PageEdit,
        // The organiser's pages: turns, moves, inserts, deletes, merges.
        ChangeKind_Organise,
    };

    struct Change
    {
        ChangeKind kind = ChangeKind_Document;
        QString description;
    };

    // Notes a change; one of a kind with the same description is noted once.
    void Record(ChangeKind kind, const QString &description = QString());
    // The changes of the kind are saved, dropped or undone.
    void Clear(ChangeKind kind);
    void ClearAll();

    bool IsEmpty() const { return changes.isEmpty(); }
    bool Has(ChangeKind kind) const;
    QList<Change> GetChanges() const { return changes; }

private:
    QList<Change> changes;
};

#endif // DOCUMENTCHANGERECORD_H
