#ifndef PAGELAYERSELECTINFO_H
#define PAGELAYERSELECTINFO_H

#include <QList>
#include <QSharedPointer>

class OfdPageTemplate;

// Which layers of one page the layer panel shows; page-object items read it when
// they decide whether to paint.
class PageLayerSelectInfo
{
public:
    // True when a shown template has this TemplateID (the ID of its template page).
    bool IsTemplateShown(int templateId) const;

    bool contentVisible = true;
    bool annotVisible = true;
    QList<QSharedPointer<OfdPageTemplate>> shownTemplates;
};

#endif // PAGELAYERSELECTINFO_H
