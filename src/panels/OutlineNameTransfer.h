#ifndef OUTLINENAMETRANSFER_H
#define OUTLINENAMETRANSFER_H

#include <QString>

// Gives the display name of a custom-tag key; this base shows keys as they are.
class OutlineNameTransfer
{
public:
    virtual ~OutlineNameTransfer() = default;
    virtual QString Translate(QString key);
};

#endif // OUTLINENAMETRANSFER_H
