/*
 * Keeps a single registered shell pointer behind the static accessors and gives empty defaults for
 * the three optional queries, so a shell that overrides none of them still builds.
 */
#include "docwindow/OfdViewHost.h"

namespace {
OfdViewHost *instance = nullptr;
} // namespace

OfdViewHost::~OfdViewHost()
{
    // Clears the registration only when this host is the registered one, so destroying an older
    // host leaves a newer registration in place.
    if (instance == this)
        instance = nullptr;
}

OfdViewHost *OfdViewHost::Instance()
{
    return instance;
}

void OfdViewHost::SetInstance(OfdViewHost *host)
{
    instance = host;
}

QString OfdViewHost::FindOtherTabOf(const QString &, const FormOfdView *) const
{
    return QString();
}

QList<FormOfdView *> OfdViewHost::GetDocumentViews() const
{
    return {};
}

bool OfdViewHost::OpenDocumentBytes(const QString &, const QByteArray &, int)
{
    return false;
}
