#ifndef PAGELAYERSELECTINFO_H
#define PAGELAYERSELECTINFO_H

#include <QList>
#include <QSharedPointer>
#include <QStringList>

class OfdPageTemplate;

// Which layers of one page the layer panel shows; page-object items read it when
// they decide whether to paint.
class PageLayerSelectInfo
{
public:
    // True when a shown template has this TemplateID (the ID of its template page).
    bool IsTemplateShown(int templateId) const;
    // True when the seals of the signature with this SignedValue path are shown.
    bool IsSealKeyShown(const QString &key) const { return shownSeals.contains(key); }

    bool contentVisible = true;
    bool annotVisible = true;
    QList<QSharedPointer<OfdPageTemplate>> shownTemplates;
    // The SignedValue paths of the signatures whose seals are shown.
    QStringList shownSeals;
};

#endif // PAGELAYERSELECTINFO_H
