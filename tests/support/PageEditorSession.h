#ifndef PAGEEDITORSESSION_H
#define PAGEEDITORSESSION_H

#include "support/SavedDocumentView.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class EditTextBlock;
class OfdEditPage;
class OfdEditPageManage;

// A copy of a document in a private folder, opened in a page view in the page-edit model
// with the page editor the window would make: edits are made through it and saved onto
// the copy by the page view's writer.
class PageEditorSession
{
public:
    explicit PageEditorSession(const QByteArray &package);
    ~PageEditorSession();

    // The page shown, its text painted and its edit page made.
    QSharedPointer<OfdEditPage> Edit(int index);
    // The page's scene painted, as the screen paints it after each edit.
    void Paint(int index);
    // Scene pixels per millimetre of the page.
    double MmToScene(int index) const;
    // Saves onto the copy (or the target) as the document window's save does.
    bool Save(const QString &target = QString());
    // Every character of the block selected, as a drag over all of it selects them.
    static void SelectAll(const QSharedPointer<EditTextBlock> &block);

    QTemporaryDir dir;
    QString path;
    QByteArray original;
    std::unique_ptr<SavedDocumentView> document;
    QSharedPointer<OfdEditPageManage> manage;
};

#endif // PAGEEDITORSESSION_H
