/*
 * Holds the one installed link-dialog function and calls it, always returning a record; a missing
 * asker or a null answer gives a record with accepted false.
 */
#include "view/AnnotLinkAsker.h"

#include "view/ViewLog.h"

#include <QDebug>

#include <utility>

namespace {
AnnotLinkAsker::Asker &CurrentAsker()
{
    // A function-local static, so one asker serves the whole program.
    static AnnotLinkAsker::Asker asker;
    return asker;
}
} // namespace

void AnnotLinkAsker::Install(Asker asker)
{
    CurrentAsker() = std::move(asker);
}

QSharedPointer<AnnotLinkParam> AnnotLinkAsker::Ask(QWidget *parent, int pageCount, const AttachmentList &attachments)
{
    const Asker &asker = CurrentAsker();
    if (!asker) {
        qCWarning(lcView) << "[AnnotLinkAsker::Ask] no link dialog installed";
        return QSharedPointer<AnnotLinkParam>::create();
    }
    QSharedPointer<AnnotLinkParam> link = asker(parent, pageCount, attachments);
    return link ? link : QSharedPointer<AnnotLinkParam>::create();
}
