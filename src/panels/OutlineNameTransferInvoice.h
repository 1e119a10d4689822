#ifndef OUTLINENAMETRANSFERINVOICE_H
#define OUTLINENAMETRANSFERINVOICE_H

#include "panels/OutlineNameTransfer.h"

#include <QHash>

// The Chinese names of the e-invoice custom-tag keys. The lookup is exact: case and
// prefix must match; other keys come back unchanged.
class OutlineNameTransferInvoice : public OutlineNameTransfer
{
public:
    OutlineNameTransferInvoice();
    ~OutlineNameTransferInvoice() override = default;
    QString Translate(QString key) override;

private:
    void BuildTable();

    QHash<QString, QString> nameTable;
};

#endif // OUTLINENAMETRANSFERINVOICE_H
