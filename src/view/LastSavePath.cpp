#include "view/LastSavePath.h"

namespace {
QString &LastSavePath()
{
    static QString path;
    return path;
}
} // namespace

QString GetLastSavePath()
{
    return LastSavePath();
}

void SetLastSavePath(const QString &path)
{
    LastSavePath() = path;
}
