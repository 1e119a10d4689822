#ifndef OFDGRAPHICSITEMPARENT_H
#define OFDGRAPHICSITEMPARENT_H

#include <QSharedPointer>

// The frame that encloses the scene items of page objects (an annotation appearance
// or a composite object); contexts nest through their outer context.
class OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParent();
    virtual ~OfdGraphicsItemParent();
    OfdGraphicsItemParent(const OfdGraphicsItemParent &) = delete;
    OfdGraphicsItemParent &operator=(const OfdGraphicsItemParent &) = delete;

    void SetOuter(const QSharedPointer<OfdGraphicsItemParent> &context) { outer = context; }
    QSharedPointer<OfdGraphicsItemParent> GetOuter() const { return outer; }

private:
    QSharedPointer<OfdGraphicsItemParent> outer;
};

#endif // OFDGRAPHICSITEMPARENT_H
