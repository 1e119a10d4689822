#ifndef CUSTOMTAGXMLEDITOR_H
#define CUSTOMTAGXMLEDITOR_H

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// The edits of the custom-tag panel on the text of a tag file. Rows of the tag tree are
// mapped to the child elements that are neither ObjectRef nor ObjectData, which is what
// the tag model shows as nodes. Every edit keeps the text well-formed: new elements
// are in a declared namespace and their names are checked.
class CustomTagXmlEditor
{
public:
    enum Result : int {
        Result_Changed = 0,
        Result_NotFound = 1,
        Result_InvalidName = 2,
        Result_IsRoot = 3,
        Result_NotXml = 4,
    };
    enum Placement : int {
        Placement_Child = 0,
        Placement_Above = 1,
        Placement_Below = 2,
    };
    // (page ID, object ID) of one referenced object.
    using ObjectRefs = QList<QPair<int, int>>;

    explicit CustomTagXmlEditor(const QByteArray &xmlText);

    // Whether the name may become the local name of an element.
    static bool IsValidNodeName(const QString &name);
    // pageRef is written as the ObjectRef's PageRef when not null.
    Result InsertNode(const QVector<int> &rowPath, Placement placement, const QString &name, const QString &pageRef);
    // Replaces the references of the row's element; its ObjectData stay.
    Result LinkObjects(const QVector<int> &rowPath, const ObjectRefs &refs);
    Result DeleteNode(const QVector<int> &rowPath);
    // The text after the edits, indented by one blank per level.
    QByteArray GetXml() const;

private:
    QDomElement FindElement(const QVector<int> &rowPath) const;
    QDomElement MakeElement(const QString &localName) const;

    QDomDocument document;
    bool parsed = false;
    // The prefix new elements are written with, declared on the root when needed.
    QString prefix;
};

#endif // CUSTOMTAGXMLEDITOR_H
