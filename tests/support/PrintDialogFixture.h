#ifndef PRINTDIALOGFIXTURE_H
#define PRINTDIALOGFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QSizeF>
#include <QVector>

class FormOfdPage;
class FormOfdPrint;
class OfdFileManage;

// A document of coloured pages (ColouredPagesPackage), or of a package given, with one page
// controller per page, as a document window hands them to the print dialog.
class PrintDialogFixture
{
public:
    explicit PrintDialogFixture(const QVector<QSizeF> &sizesMm);
    // The pages of the package.
    explicit PrintDialogFixture(const QByteArray &package);
    ~PrintDialogFixture();

    // A dialog over all pages, Init with the current page; null when the document did not
    // open. The caller owns it.
    FormOfdPrint *NewDialog(int currentPage) const;

    QSharedPointer<OfdFileManage> document;
    QList<FormOfdPage *> pages;

private:
    QObject owner;
};

#endif // PRINTDIALOGFIXTURE_H
