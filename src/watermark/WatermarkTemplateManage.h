#ifndef WATERMARKTEMPLATEMANAGE_H
#define WATERMARKTEMPLATEMANAGE_H

#include "model/WatermarkTemplate.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The user's kept watermark templates: one JSON file per template, named after its
// UUID-shaped WatermarkId, in the folder "wartermark" of the per-user data folder. Files
// that hold no usable template are moved aside under a name the store no longer lists,
// never deleted. GUI thread only.
class WatermarkTemplateManage
{
public:
    // The process's store, made on first use on DefaultFolder().
    static WatermarkTemplateManage *Instance();
    // Makes the process's store anew on that folder (tests point it at their own).
    static void ResetInstance(const QString &folder);
    // "wartermark" in the per-user data folder; empty when there is none.
    static QString DefaultFolder();
    // True for the 36-character UUID form (hexadecimal digits and four hyphens).
    static bool IsValidId(const QString &id);

    // Loads every template file of the folder, then makes the folder when missing.
    explicit WatermarkTemplateManage(const QString &folder);

    QString Folder() const { return _folder; }
    // In loading order, added templates at the end; not sorted.
    const QList<QSharedPointer<WatermarkTemplate>> &Templates() const { return _templates; }

    // The absolute path of the file of that ID; empty for an ID that is not UUID-shaped.
    QString FilePathForId(const QString &id) const;
    // The absolute paths of the folder's "*.json" files (any letter case), in directory order.
    QStringList ListTemplateFiles() const;
    void LoadAll();
    bool EnsureFolder() const;
    // Writes one template file in place of the old one; false when its ID is refused or
    // the file could not be written whole.
    bool Save(const QSharedPointer<WatermarkTemplate> &watermark);
    // Writes every template and deletes the files of templates this store loaded or saved
    // that are no longer in its list; false when any of that failed.
    bool SaveAll();
    // Takes the first template of that ID out of the list; its file goes at the next SaveAll.
    bool RemoveById(const QString &id);
    // Puts the template (not a copy) at the end in place of one with its ID; false, adding
    // nothing, for an ID that is not UUID-shaped.
    bool Add(const QSharedPointer<WatermarkTemplate> &watermark);

private:
    // Moves a file that holds no usable template to a free "<name>.unreadable[-n]".
    void KeepAside(const QString &path) const;

    QString _folder;
    QList<QSharedPointer<WatermarkTemplate>> _templates;
    // Files this store read a template from or wrote one to.
    QSet<QString> _ownedFiles;
};

#endif // WATERMARKTEMPLATEMANAGE_H
