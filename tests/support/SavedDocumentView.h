#ifndef SAVEDDOCUMENTVIEW_H
#define SAVEDDOCUMENTVIEW_H

#include "support/ShownPageView.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <memory>

class OfdFileReader;

// A document opened from its file, as the document window opens it, in a page view that is
// never shown: the object a save works on.
class SavedDocumentView
{
public:
    explicit SavedDocumentView(const QString &path);

    bool IsOpen() const { return shown != nullptr; }
    FormPageManage &View() { return shown->view; }
    QSharedPointer<OfdViewStatus> Status() const { return shown->status; }
    // A bookmark added through the bookmark editor, the document marked modified as the window does.
    bool AddBookmark(const QString &name);

    // The minimal document with an incompressible attachment-sized part, so its package is
    // larger than a small file-size limit.
    static QByteArray TestPackage();

    QSharedPointer<OfdFileReader> reader;
    QSharedPointer<OfdFileManage> document;

private:
    std::unique_ptr<ShownPageView> shown;
};

#endif // SAVEDDOCUMENTVIEW_H
