#ifndef PARSEDPAGEENTRY_H
#define PARSEDPAGEENTRY_H

#include <QSharedPointer>

class OfdXmlPage;

// One page of the parsed-page cache; not changed after it has been stored.
class ParsedPageEntry
{
public:
    explicit ParsedPageEntry(int id = -1) : id(id) {}

    void SetPage(const QSharedPointer<OfdXmlPage> &parsedPage)
    {
        page = parsedPage;
        parsed = !parsedPage.isNull();
    }

    int GetId() const { return id; }
    QSharedPointer<OfdXmlPage> GetPage() const { return page; }
    bool IsParsed() const { return parsed; }

private:
    int id;
    QSharedPointer<OfdXmlPage> page;
    bool parsed = false;
};

#endif // PARSEDPAGEENTRY_H
