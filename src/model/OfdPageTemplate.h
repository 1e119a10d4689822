#ifndef OFDPAGETEMPLATE_H
#define OFDPAGETEMPLATE_H

#include "core/XmlNode.h"

#include <QString>

#include <atomic>

// One Template reference of a page.
class OfdPageTemplate
{
public:
    void Parse(const XmlNodePtr &element);

    int GetTemplateID() const { return templateId; }
    QString GetZOrder() const { return zOrder; }
    XmlNodePtr GetNode() const { return node; }
    // Position of the TemplatePage among the document's template pages; -1 until the
    // document hands the page's template list out, which may happen on several threads.
    int GetOrder() const { return order.load(std::memory_order_relaxed); }
    void SetOrder(int value) { order.store(value, std::memory_order_relaxed); }

private:
    std::atomic<int> order{-1};
    int templateId = 0;
    QString zOrder;
    XmlNodePtr node;
};

#endif // OFDPAGETEMPLATE_H
