#ifndef ANNOTSUMMARY_H
#define ANNOTSUMMARY_H

#include <QColor>
#include <QString>

// What the annotation list shows of one annotation, and the ID by which its page finds it
// again. Held by QSharedPointer and never copied.
class AnnotSummary
{
public:
    void SetID(int id) { ID = id; }
    int GetID() const { return ID; }
    void SetCreator(const QString &text) { creator = text; }
    // "未知" when no creator was recorded.
    QString GetCreator() const;
    void SetDateText(const QString &text) { dateText = text; }
    QString GetDateText() const { return dateText; }
    void SetType(const QString &text) { type = text; }
    QString GetType() const { return type; }
    void SetSubtype(const QString &text) { subtype = text; }
    // The type when no subtype was given (a null text, not an empty one).
    QString GetSubtype() const;
    void SetVisible(bool shown) { visible = shown; }
    bool GetVisible() const { return visible; }

    // Only a colour-change record carries a colour.
    QColor color;

private:
    int ID = -1;
    QString creator;
    QString dateText;
    QString type;
    QString subtype;
    bool visible = true;
};

#endif // ANNOTSUMMARY_H
