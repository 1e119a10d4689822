#ifndef PAGEDDOCUMENTWINDOW_H
#define PAGEDDOCUMENTWINDOW_H

#include "docwindow/HostedDocumentWindow.h"
#include "support/BlankPagesPackage.h"

#include "core/OfdCommon.h"
#include "view/FormPageManage.h"

#include <QDir>
#include <QTimer>

// A hosted document window showing blank A4 pages with page IDs from 11.
struct PagedDocumentWindow : HostedDocumentWindow
{
    static const int OpenTimeoutMs = 30000;

    // False when the package could not be written or the window did not get ready.
    bool Open(int pageCount)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/blank_%1.ofd").arg(pageCount);
        const QByteArray package = BlankPagesPackage(QVector<QSizeF>(pageCount, QSizeF(210, 297)), 100, 200);
        return exposed && WriteFileBytes(path, package) && window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs);
    }

    FormPageManage *View() const { return window->GetPageManage(); }

    QTimer *ViewChangeTimer() const { return window->findChild<QTimer *>(QStringLiteral("viewChangeTimer")); }

    // Applies a view action straight in the page view, bypassing the window.
    void ApplyInView(const QSharedPointer<MainToolbarAction> &action) const { View()->DealAction(action); }
};

#endif // PAGEDDOCUMENTWINDOW_H
