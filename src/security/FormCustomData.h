#ifndef FORMCUSTOMDATA_H
#define FORMCUSTOMDATA_H

#include "core/XmlNode.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QWidget>

class FormCustomDataItem;
class OfdFileManage;
class QVBoxLayout;

// A read-only list of name and value pairs from the document information: its simple
// elements (the description) or its CustomData entries (the metadata), with readable labels
// for the names official documents use. A page is filled once.
class FormCustomData : public QWidget
{
    Q_OBJECT

public:
    explicit FormCustomData(QWidget *parent = nullptr);

    void SetFileManage(const QSharedPointer<OfdFileManage> &document) { this->document = document; }
    void LoadDescription();
    void LoadCustomData();
    QList<FormCustomDataItem *> GetItems() const;

private:
    enum class Source { DocInfo, CustomDatas };

    void SetupUi();
    void Load(Source source);
    void AddItem(const XmlNodePtr &element);

    QVBoxLayout *verticalLayout_Content = nullptr;
    QHash<QString, QString> labels;
    bool loaded = false;
    int labelWidth = 0;
    QSharedPointer<OfdFileManage> document;
};

#endif // FORMCUSTOMDATA_H
