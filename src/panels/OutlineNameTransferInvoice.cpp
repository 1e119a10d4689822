/*
 * Fills a hash from fixed pairs of key and Chinese name once, at construction, then answers each
 * Translate by exact lookup. A key with no pair comes back as it is. Because the table is built in
 * the constructor, it is already full when Translate is first called.
 */
#include "panels/OutlineNameTransferInvoice.h"

#include <utility>

OutlineNameTransferInvoice::OutlineNameTransferInvoice()
{
    BuildTable();
}

void OutlineNameTransferInvoice::BuildTable()
{
    // Pairs of key and display name. Two keys, TaxInclusiveTotalAmount and
    // TaxInclusiveTotalAmountWithWords, share one name, so a shown name does not always identify
    // its key.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("e-invoice"), QStringLiteral("电子发票")},
        {QStringLiteral("eInvoice"), QStringLiteral("发票")},
        {QStringLiteral("TypeCode"), QStringLiteral("开票类型")},
        {QStringLiteral("InvoiceCode"), QStringLiteral("发票代码")},
        {QStringLiteral("Buyer"), QStringLiteral("购买方")},
        {QStringLiteral("BuyerName"), QStringLiteral("购买方名称")},
        {QStringLiteral("BuyerTaxID"), QStringLiteral("购买方纳税人识别号")},
        {QStringLiteral("BuyerAddrTel"), QStringLiteral("购买方地址、电话")},
        {QStringLiteral("BuyerFinancialAccount"), QStringLiteral("购买方开户行及账号")},
        {QStringLiteral("Seller"), QStringLiteral("销售方")},
        {QStringLiteral("SellerAddrTel"), QStringLiteral("销售方地址、电话")},
        {QStringLiteral("SellerFinancialAccount"), QStringLiteral("销售方开户行及账号")},
        {QStringLiteral("SellerName"), QStringLiteral("销售方名称")},
        {QStringLiteral("SellerTaxID"), QStringLiteral("销售方纳税人识别号")},
        {QStringLiteral("InvoiceNo"), QStringLiteral("发票号码")},
        {QStringLiteral("MachineNo"), QStringLiteral("机器编号")},
        {QStringLiteral("InvoiceClerk"), QStringLiteral("开票人")},
        {QStringLiteral("InvoiceCheckCode"), QStringLiteral("发票校验码")},
        {QStringLiteral("TaxControlCode"), QStringLiteral("发票密码区")},
        {QStringLiteral("IssueDate"), QStringLiteral("开票日期")},
        {QStringLiteral("TaxInclusiveTotalAmount"), QStringLiteral("价税合计")},
        {QStringLiteral("TaxExclusiveTotalAmount"), QStringLiteral("合计金额")},
        {QStringLiteral("TaxTotalAmount"), QStringLiteral("合计税额")},
        {QStringLiteral("Payee"), QStringLiteral("收款人")},
        {QStringLiteral("Checker"), QStringLiteral("复核")},
        {QStringLiteral("GoodsInfos"), QStringLiteral("发票明细")},
        {QStringLiteral("GoodsInfo"), QStringLiteral("条目")},
        {QStringLiteral("Item"), QStringLiteral("项目名称")},
        {QStringLiteral("TaxScheme"), QStringLiteral("税率")},
        {QStringLiteral("Amount"), QStringLiteral("金额")},
        {QStringLiteral("TaxAmount"), QStringLiteral("税额")},
        {QStringLiteral("LineNature"), QStringLiteral("发票行性质")},
        {QStringLiteral("Code"), QStringLiteral("商品编码")},
        {QStringLiteral("GraphCode"), QStringLiteral("二维码")},
        {QStringLiteral("LineNo"), QStringLiteral("序号")},
        {QStringLiteral("Specification"), QStringLiteral("规格型号")},
        {QStringLiteral("MeasurementDimension"), QStringLiteral("单位")},
        {QStringLiteral("Quantity"), QStringLiteral("数量")},
        {QStringLiteral("Price"), QStringLiteral("单价")},
        {QStringLiteral("Note"), QStringLiteral("备注")},
        {QStringLiteral("TaxInclusiveTotalAmountWithWords"), QStringLiteral("价税合计")},
        {QStringLiteral("SystemInfos"), QStringLiteral("发票服务平台")},
        {QStringLiteral("SystemType"), QStringLiteral("平台类型")},
        {QStringLiteral("SystemName"), QStringLiteral("平台名称")},
        {QStringLiteral("SystemCode"), QStringLiteral("平台编码")},
    };
    // QHash::insert replaces the value of a repeated key, so a later row would win over an earlier
    // one of the same key.
    for (const auto &row : rows)
        nameTable.insert(row.first, row.second);
}

QString OutlineNameTransferInvoice::Translate(QString key)
{
    // The default argument of value returns the key itself when it is absent. For example,
    // "buyername" comes back as "buyername", since the lookup is case-sensitive.
    return nameTable.value(key, key);
}
