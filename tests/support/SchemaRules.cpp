/*
 * Checks the XML parts of an OFD package against a few of the standard schema's rules: child order
 * and required children, date formats, the allowed ZOrder values, and required IDs and attributes.
 * PartProblems chooses the checks by the root element's name. PackageProblems runs them over every
 * XML entry and prefixes each problem with the entry name. NewProblems reports only the problems
 * in a written package whose text, without the entry name, the original package did not already
 * have.
 */
#include "SchemaRules.h"

#include "support/CreatedPackageCheck.h"

#include <QRegularExpression>
#include <QSet>

namespace SchemaRules {
namespace {

// order lists the children in the only allowed sequence; required lists those that must appear at
// least once.
struct Sequence
{
    QStringList order;
    QStringList required;
};

// xs:sequence of each complex type, as the standard's schema has it.
const Sequence DocBody{{"DocInfo", "DocRoot", "Versions", "Signatures"}, {"DocInfo"}};
const Sequence DocInfo{{"DocID", "Title", "Author", "Subject", "Abstract", "CreationDate", "ModDate", "DocUsage",
                        "Cover", "Keywords", "Creator", "CreatorVersion", "CustomDatas"},
                       {}};
const Sequence Document{{"CommonData", "Pages", "Outlines", "Permissions", "Actions", "VPreferences", "Bookmarks",
                         "Attachments", "Annotations", "CustomTags", "Extensions"},
                        {"CommonData", "Pages"}};
const Sequence CommonData{{"MaxUnitID", "PageArea", "PublicRes", "DocumentRes", "TemplatePage", "DefaultCS"},
                          {"MaxUnitID", "PageArea"}};
const Sequence Page{{"Template", "PageRes", "Area", "Content", "Actions"}, {}};
const Sequence Annot{{"Remark", "Parameters", "Appearance"}, {"Appearance"}};
const QStringList AnnotAttributes{"ID",      "Type",     "Creator",  "LastModDate", "Visible",
                                  "Subtype", "Print",    "NoZoom",   "NoRotate",    "ReadOnly"};
const QStringList AnnotRequired{"ID", "Type", "Creator", "LastModDate"};
const QStringList ZOrders{"Background", "Foreground"};

// Accepts only a bare year-month-day date with an optional Z or ±hh:mm offset, so a value that
// also carries a time of day is reported.
bool IsDate(const QString &text)
{
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(Z|[+-]\\d{2}:\\d{2})?$"));
    return date.match(text).hasMatch();
}

// reached is the rank of the last accepted child. Equal ranks pass, so a repeated element such as
// several Page children is allowed. Example: CommonData after Pages gives "Document: CommonData
// after Pages". Names outside the order are reported and do not move reached.
void CheckSequence(const XmlNodePtr &node, const Sequence &sequence, QStringList &problems)
{
    int reached = 0;
    QString previous;
    for (const XmlNodePtr &child : node->GetChildren()) {
        const int rank = sequence.order.indexOf(child->GetName());
        if (rank < 0)
            problems << QStringLiteral("%1: unexpected child %2").arg(node->GetName(), child->GetName());
        else if (rank < reached)
            problems << QStringLiteral("%1: %2 after %3").arg(node->GetName(), child->GetName(), previous);
        else {
            reached = rank;
            previous = child->GetName();
        }
    }
    for (const QString &name : sequence.required) {
        if (!node->GetChild(name))
            problems << QStringLiteral("%1: missing %2").arg(node->GetName(), name);
    }
}

void CheckDateChild(const XmlNodePtr &node, const QString &name, QStringList &problems)
{
    const XmlNodePtr child = node->GetChild(name);
    // An absent child is not reported here; only one that is present with non-date text is.
    if (child && !IsDate(child->GetText().trimmed()))
        problems << QStringLiteral("%1: %2 is not a date").arg(node->GetName(), name);
}

void CheckZOrder(const XmlNodePtr &node, QStringList &problems)
{
    const QString zOrder = node->GetAttribute(QStringLiteral("ZOrder"));
    // A missing ZOrder is allowed; a given one must be Background or Foreground.
    if (!zOrder.isNull() && !ZOrders.contains(zOrder))
        problems << QStringLiteral("%1: ZOrder %2").arg(node->GetName(), zOrder);
}

void CheckAnnot(const XmlNodePtr &annot, QStringList &problems)
{
    CheckSequence(annot, Annot, problems);
    // Any attribute outside the allowed list is reported on its own line.
    for (const XmlAttribute &attribute : annot->GetAttributes()) {
        if (!AnnotAttributes.contains(attribute.first))
            problems << QStringLiteral("Annot: attribute %1").arg(attribute.first);
    }
    for (const QString &name : AnnotRequired) {
        if (annot->GetAttribute(name).isNull())
            problems << QStringLiteral("Annot: missing attribute %1").arg(name);
    }
    const QString date = annot->GetAttribute(QStringLiteral("LastModDate"));
    if (!date.isNull() && !IsDate(date))
        problems << QStringLiteral("Annot: LastModDate is not a date");
}

void CheckLayers(const XmlNodePtr &node, QStringList &problems)
{
    for (const XmlNodePtr &child : node->GetChildren()) {
        if (child->GetName() == QLatin1String("Layer") && child->GetAttribute(QStringLiteral("ID")).isEmpty())
            problems << QStringLiteral("Layer: missing ID");
    }
}

void CheckDocument(const XmlNodePtr &root, QStringList &problems)
{
    CheckSequence(root, Document, problems);
    const XmlNodePtr commonData = root->GetChild(QStringLiteral("CommonData"));
    // A missing CommonData is already reported by the sequence check, so there is nothing more to
    // inspect.
    if (!commonData)
        return;
    CheckSequence(commonData, CommonData, problems);
    for (const XmlNodePtr &templatePage : commonData->GetChildrenByName(QStringLiteral("TemplatePage")))
        CheckZOrder(templatePage, problems);
}

void CheckPage(const XmlNodePtr &root, QStringList &problems)
{
    CheckSequence(root, Page, problems);
    for (const XmlNodePtr &reference : root->GetChildrenByName(QStringLiteral("Template"))) {
        CheckZOrder(reference, problems);
        // Every template reference must name its template; its ZOrder is checked like a
        // TemplatePage's.
        if (reference->GetAttribute(QStringLiteral("TemplateID")).isEmpty())
            problems << QStringLiteral("Template: missing TemplateID");
    }
    if (const XmlNodePtr content = root->GetChild(QStringLiteral("Content")))
        CheckLayers(content, problems);
}

} // namespace

QStringList PartProblems(const XmlNodePtr &root)
{
    QStringList problems;
    // A null tree gives no problems.
    if (!root)
        return problems;
    const QString &name = root->GetName();
    if (name == QLatin1String("OFD")) {
        for (const XmlNodePtr &body : root->GetChildrenByName(QStringLiteral("DocBody"))) {
            CheckSequence(body, DocBody, problems);
            if (const XmlNodePtr info = body->GetChild(QStringLiteral("DocInfo"))) {
                CheckSequence(info, DocInfo, problems);
                CheckDateChild(info, QStringLiteral("CreationDate"), problems);
                CheckDateChild(info, QStringLiteral("ModDate"), problems);
            }
        }
    } else if (name == QLatin1String("Document")) {
        CheckDocument(root, problems);
    } else if (name == QLatin1String("Page")) {
        CheckPage(root, problems);
    } else if (name == QLatin1String("Annotations")) {
        // Each child of the annotation index must be a Page with both a PageID and a FileLoc.
        for (const XmlNodePtr &page : root->GetChildren()) {
            if (page->GetName() != QLatin1String("Page"))
                problems << QStringLiteral("Annotations: unexpected child %1").arg(page->GetName());
            else if (page->GetAttribute(QStringLiteral("PageID")).isEmpty() || !page->GetChild(QStringLiteral("FileLoc")))
                problems << QStringLiteral("Annotations: Page without PageID or FileLoc");
        }
    } else if (name == QLatin1String("PageAnnot")) {
        for (const XmlNodePtr &annot : root->GetChildren()) {
            if (annot->GetName() == QLatin1String("Annot"))
                CheckAnnot(annot, problems);
            else
                problems << QStringLiteral("PageAnnot: unexpected child %1").arg(annot->GetName());
        }
    }
    // Roots with any other name get no checks and give no problems.
    return problems;
}

QStringList PackageProblems(const QByteArray &package)
{
    QStringList problems;
    for (const QString &entry : CreatedPackageCheck::EntryNames(package)) {
        // Matches the .xml ending in any case; other entries are skipped.
        if (!entry.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        for (const QString &problem : PartProblems(CreatedPackageCheck::EntryTree(package, entry)))
            problems << entry + QStringLiteral(": ") + problem;
    }
    return problems;
}

QStringList NewProblems(const QByteArray &original, const QByteArray &written)
{
    QSet<QString> known;
    for (const QString &problem : PackageProblems(original))
        known.insert(problem.section(QStringLiteral(": "), 1));
    QStringList fresh;
    for (const QString &problem : PackageProblems(written)) {
        if (!known.contains(problem.section(QStringLiteral(": "), 1)))
            fresh << problem;
    }
    return fresh;
}

} // namespace SchemaRules
