/*
 * Stores what the host hands over and parses its comma-separated lists into flags. Menu names are
 * matched to fixed member flags, and button names go into a map that IsBtnShow reads.
 */
#include "app/ProcessData.h"

#include <QPair>
#include <QStringList>
#include <QVector>

namespace {
// Each part's name and flag, in order; a part without ":" is its own name and value.
QVector<QPair<QString, bool>> ParseList(const QString &list)
{
    // For example, "menuFile:false,menuEdit" gives (menuFile, false) and (menuEdit, true). An
    // empty list yields one part with an empty name and the value true.
    QVector<QPair<QString, bool>> parts;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? part : part.left(colon);
        const QString value = colon < 0 ? part : part.mid(colon + 1);
        parts.append(qMakePair(name, value != QLatin1String("false")));
    }
    return parts;
}
}

QString ProcessData::GetUserName() const
{
    return userName;
}

void ProcessData::SetUserName(const QString &name)
{
    userName = name;
}

void ProcessData::SetReadFlag(bool readOnly)
{
    readFlag = readOnly;
    if (!readOnly)
        return;
    // menuMain is left as it is. A later SetShowMenuList can set the other flags again.
    menuFile = menuConvert = menuAnnot = menuReview = menuPage = menuSign = menuEdit = false;
}

void ProcessData::SetShowMenuList(const QString &list)
{
    const QMap<QString, bool *> flags{
        {QStringLiteral("menuFile"), &menuFile},     {QStringLiteral("menuMain"), &menuMain},
        {QStringLiteral("menuConvert"), &menuConvert}, {QStringLiteral("menuAnnot"), &menuAnnot},
        {QStringLiteral("menuReview"), &menuReview}, {QStringLiteral("menuPage"), &menuPage},
        {QStringLiteral("menuSign"), &menuSign},     {QStringLiteral("menuEdit"), &menuEdit},
    };
    for (const auto &part : ParseList(list)) {
        // A name not in the table returns a null pointer and is skipped. A name given twice keeps
        // its last value.
        if (bool *flag = flags.value(part.first))
            *flag = part.second;
    }
}

void ProcessData::SetShowBtnList(const QString &list)
{
    for (const auto &part : ParseList(list))
        buttonFlags.insert(part.first, part.second);
}

bool ProcessData::IsBtnShow(const QString &name) const
{
    return buttonFlags.value(name, true);
}
