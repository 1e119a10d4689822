#ifndef PAGELAYERSELECTINFO_H
#define PAGELAYERSELECTINFO_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdPageTemplate;
class OfdSealStamp;

// Which layers of one page the layer panel shows; page-object items read it when
// they decide whether to paint. Made anew for every change of the panel.
class PageLayerSelectInfo
{
public:
    // Searches in list order for a template with this TemplateID.
    bool IsTemplateShown(int templateId) const;
    bool IsTemplateHidden(int templateId) const;
    // Searches in list order for a seal whose SignedValue path is this key.
    bool IsSealShown(const QString &key) const;
    bool IsSealHidden(const QString &key) const;

    int pageId = 0;
    // Matched by object identity, never by file.
    QSharedPointer<OfdFileManage> document;
    bool contentVisible = true;
    // The panel had an annotations node for the page, so annotVisible means something.
    bool hasAnnotState = false;
    bool annotVisible = true;
    QList<QSharedPointer<OfdPageTemplate>> shownTemplates;
    QList<QSharedPointer<OfdPageTemplate>> hiddenTemplates;
    QList<QSharedPointer<OfdSealStamp>> shownSeals;
    QList<QSharedPointer<OfdSealStamp>> hiddenSeals;
};

#endif // PAGELAYERSELECTINFO_H
