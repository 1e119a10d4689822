/*
 * Fills the printer and paper-size boxes of the print dialog and supplies paper geometry.
 * StartPrinterEnumeration runs the printer query on the global thread pool and disables the
 * printer box until OnPrinterListFinished fills it on the GUI thread, so a disabled box means the
 * list is still loading. Choosing a printer leads to RebuildPaperSizes. It looks the printer up in
 * _printers and caches each printer's supported sizes by name, falling back to a fixed list. It
 * keeps _paperNames, _paperSizes and the box items parallel, and stores a size key as each item's
 * data so the chosen paper can carry over between printers.
 */
#include "print/FormOfdPrint.h"

#include "print/PrintDevice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>

namespace {
// A4 is the paper chosen when neither the wanted size nor the printer default is available.
const QPageSize A4Size(QPageSize::A4);

// The box's item and its list view stop repainting while the list is rebuilt.
class PaperBoxFreeze
{
public:
    // For its lifetime this object blocks the box's signals and turns off repainting of both the
    // box and its list view. Clearing, refilling and selecting in a rebuild therefore emit no
    // currentIndexChanged. The destructor restores the saved update states, and the blocker
    // unblocks signals after that.
    explicit PaperBoxFreeze(QComboBox *box)
        : box(box)
        , blocker(box)
        , boxUpdates(box->updatesEnabled())
        , viewUpdates(box->view()->updatesEnabled())
    {
        box->setUpdatesEnabled(false);
        box->view()->setUpdatesEnabled(false);
    }
    ~PaperBoxFreeze()
    {
        box->view()->setUpdatesEnabled(viewUpdates);
        box->setUpdatesEnabled(boxUpdates);
    }

private:
    QComboBox *box;
    QSignalBlocker blocker;
    bool boxUpdates;
    bool viewUpdates;
};
} // namespace

// Static, so the value is shared by every dialog in the process.
QString FormOfdPrint::_lastPrinterName;

QString FormOfdPrint::LastPrinterName()
{
    return _lastPrinterName;
}

// Standard sizes give "id:" plus the enum value. Custom sizes give millimetres with two decimals,
// so 100 x 150.5 becomes "custom:100.00x150.50". Invalid sizes give an empty key, which
// RebuildPaperSizes skips.
QString FormOfdPrint::PaperSizeKey(const QPageSize &size)
{
    if (!size.isValid())
        return QString();
    if (size.id() == QPageSize::Custom) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        return QStringLiteral("custom:%1x%2").arg(mm.width(), 0, 'f', 2).arg(mm.height(), 0, 'f', 2);
    }
    return QStringLiteral("id:%1").arg(int(size.id()));
}

// Uses a whole number within 0.05, otherwise one decimal within 0.01, otherwise two decimals. So
// 99.96 gives "100", 182.5 gives "182.5" and 215.94 gives "215.94".
QString FormOfdPrint::FormatMmNumber(double value)
{
    const double whole = std::round(value);
    if (std::fabs(value - whole) < 0.05)
        return QString::number(whole, 'f', 0);
    const double tenths = std::round(value * 10);
    if (std::fabs(value - tenths / 10) < 0.01)
        return QString::number(tenths / 10, 'f', 1);
    return QString::number(value, 'f', 2);
}

QString FormOfdPrint::PaperDisplayName(const QPageSize &size)
{
    // An empty name becomes "Custom", so the label, for example "A4(210毫米x297毫米)", always starts
    // with a name.
    QString name = size.name().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Custom");
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("%1(%2毫米x%3毫米)").arg(name, FormatMmNumber(mm.width()), FormatMmNumber(mm.height()));
}

// Ten common sizes, used when the printer is unknown or reports no sizes.
QList<QPageSize> FormOfdPrint::FallbackPaperSizes()
{
    QList<QPageSize> sizes;
    for (const QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::A6, QPageSize::B4, QPageSize::B5, QPageSize::B6,
          QPageSize::Letter, QPageSize::Legal, QPageSize::Executive})
        sizes.append(QPageSize(id));
    return sizes;
}

// The printer box stays disabled from the start of the listing until its result is in.
bool FormOfdPrint::IsListingPrinters() const
{
    return !ui->comboBoxPrinterName->isEnabled();
}

// The placeholder item and the disabled box mark the search. The print button stays off until the
// result arrives. UniqueConnection stops a repeated call from connecting finished twice, and the
// lambda holds the PrintSystem shared pointer, which keeps it alive while the worker runs.
void FormOfdPrint::StartPrinterEnumeration()
{
    ui->comboBoxPrinterName->clear();
    ui->comboBoxPrinterName->addItem(tr("正在搜索打印机..."));
    ui->comboBoxPrinterName->setEnabled(false);
    ui->pushButtonOk->setEnabled(false);
    connect(&_printerWatcher, &QFutureWatcher<QList<PrintSystem::PrinterEntry>>::finished, this,
            &FormOfdPrint::OnPrinterListFinished, Qt::UniqueConnection);
    const QSharedPointer<PrintSystem> system = PrintSystem::Instance();
    _printerWatcher.setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [system] { return system->AvailablePrinters(); }));
}

// Runs on the GUI thread when the worker finishes. Filling the box emits currentTextChanged while
// the box is still disabled. The selection order is the last used printer, then the system default
// entry, then the first name, which Qt makes current when it adds items to an empty box.
void FormOfdPrint::OnPrinterListFinished()
{
    _printers = _printerWatcher.result();
    QStringList names;
    for (const PrintSystem::PrinterEntry &printer : qAsConst(_printers))
        names.append(printer.name);
    QComboBox *box = ui->comboBoxPrinterName;
    box->clear();
    box->addItems(names);
    if (!_lastPrinterName.isEmpty() && names.contains(_lastPrinterName)) {
        box->setCurrentText(_lastPrinterName);
    } else {
        for (const PrintSystem::PrinterEntry &printer : qAsConst(_printers)) {
            if (printer.isDefault) {
                box->setCurrentText(printer.name);
                break;
            }
        }
    }
    box->setEnabled(true);
    // The hint text is always set but shows only when no printer was found.
    ui->labelPrinterHint->setText(tr("未找到可用的打印机，请先安装或连接打印机。"));
    ui->labelPrinterHint->setVisible(_printers.isEmpty());
    // Usable even without a printer or paper, so that pressing it says what is missing; a
    // bad page range already says so beside the range.
    const PrintRangeResult range = EvaluatePageRange();
    // Overrides any button state set while the box was being filled. That state was computed while
    // the box was still disabled, so IsListingPrinters was true then.
    ui->pushButtonOk->setEnabled(range.ok && !range.pages.isEmpty());
}

PrintSystem::PrinterEntry FormOfdPrint::FindPrinterInfo(const QString &name) const
{
    // Matches an exact name after trimming. An empty or unknown name returns a value-initialised
    // entry, whose empty name RebuildPaperSizes reads as an unknown printer.
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const PrintSystem::PrinterEntry &printer : _printers) {
        if (printer.name == wanted)
            return printer;
    }
    return {};
}

std::unique_ptr<PrintDevice> FormOfdPrint::CreatePrinter(const QString &name) const
{
    return PrintSystem::Instance()->CreatePrinter(name);
}

void FormOfdPrint::OnPrinterChanged()
{
    // An empty preferred key makes RebuildPaperSizes keep the current paper if the new printer
    // supports it.
    RebuildPaperSizes(QString());
    UpdatePrintButton(EvaluatePageRange());
    ScheduleRefresh(40);
}

void FormOfdPrint::RebuildPaperSizes(const QString &preferredKey)
{
    // The wanted key is the preferred key, or else the current paper's key, or else A4. The
    // current index is read before the box is cleared below.
    const QString name = ui->comboBoxPrinterName->currentText().trimmed();
    const PrintSystem::PrinterEntry info = FindPrinterInfo(name);
    const bool known = !info.name.isEmpty();
    const QSharedPointer<PrintSystem> system = PrintSystem::Instance();
    const QString defaultKey = known ? PaperSizeKey(system->DefaultPageSize(name)) : QString();
    QString wantedKey = preferredKey;
    const int current = ui->comboBoxPageSize->currentIndex();
    if (wantedKey.isEmpty())
        wantedKey = current >= 0 && current < _paperSizes.size() ? PaperSizeKey(_paperSizes.at(current))
                                                                   : PaperSizeKey(A4Size);

    QComboBox *box = ui->comboBoxPageSize;
    const PaperBoxFreeze freeze(box);
    box->clear();
    _paperNames.clear();
    _paperSizes.clear();
    QList<QPageSize> sizes;
    if (known) {
        // Each printer's sizes are queried once and kept for the life of the dialog.
        if (!_pageSizeCache.contains(name))
            _pageSizeCache.insert(name, system->SupportedPageSizes(name));
        sizes = _pageSizeCache.value(name);
    }
    if (sizes.isEmpty())
        sizes = FallbackPaperSizes();
    QStringList keys;
    for (const QPageSize &size : qAsConst(sizes)) {
        const QSizeF mm = size.isValid() ? size.size(QPageSize::Millimeter) : QSizeF();
        const QString key = PaperSizeKey(size);
        // Invalid sizes, zero or negative dimensions and repeated keys are dropped. keys and
        // _paperNames therefore grow together, and keys.at(i) belongs to item i.
        if (!size.isValid() || mm.width() <= 0 || mm.height() <= 0 || key.isEmpty() || keys.contains(key))
            continue;
        keys.append(key);
        AddPaperSize(PaperDisplayName(size), size);
    }
    for (int i = 0; i < _paperNames.size(); ++i)
        box->addItem(_paperNames.at(i), keys.at(i));

    // Selection falls back from the wanted key to the printer default, then A4, then the first
    // item. With an empty box the index stays -1. Example: A4 is chosen and the user switches to a
    // printer without A4, so that printer's default is selected.
    int chosen = box->findData(wantedKey);
    if (chosen < 0 && !defaultKey.isEmpty())
        chosen = box->findData(defaultKey);
    if (chosen < 0)
        chosen = box->findData(PaperSizeKey(A4Size));
    if (chosen < 0 && box->count() > 0)
        chosen = 0;
    // Signals are still blocked here, so comboPageSize_currentIndexChanged does not run for this
    // selection.
    box->setCurrentIndex(chosen);
}

void FormOfdPrint::AddPaperSize(const QString &name, const QPageSize &size)
{
    _paperNames.append(name);
    _paperSizes.append(size);
}

// Called from Init after the printer search has started. The printer box then holds only the
// searching placeholder, so no entry matches it and the fallback sizes fill the box. The blockers
// keep the clearing, the ratio reset and the rebuild from firing handlers. The index-changed
// handler is connected only afterwards, with UniqueConnection so a repeated call does not connect
// it twice.
void FormOfdPrint::ResetPaperAndScale()
{
    ui->radioButtonPageSingle->setChecked(true);
    _paperNames.clear();
    _paperSizes.clear();
    {
        const QSignalBlocker paperBlocker(ui->comboBoxPageSize);
        const QSignalBlocker scaleBlocker(ui->comboBoxRatio);
        ui->comboBoxPageSize->clear();
        ui->comboBoxRatio->setValue(100);
        RebuildPaperSizes(PaperSizeKey(A4Size));
        _scale = 1.0;
        ui->comboBoxRatio->setEnabled(true);
    }
    connect(ui->comboBoxPageSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormOfdPrint::comboPageSize_currentIndexChanged, Qt::UniqueConnection);
}

// Takes the selected paper in millimetres and swaps the sides for landscape, so A4 becomes
// 297x210. The printable rectangle is the whole sheet from the origin. ok stays false when nothing
// valid is selected or a side is not positive.
FormOfdPrint::PaperGeometryResult FormOfdPrint::PaperGeometry(QPageLayout::Orientation orientation) const
{
    PaperGeometryResult result;
    const int index = ui->comboBoxPageSize->currentIndex();
    if (index < 0 || index >= _paperSizes.size())
        return result;
    QSizeF mm = _paperSizes.at(index).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        mm.transpose();
    result.sizeMm = mm;
    result.printableMm = QRectF(QPointF(0, 0), mm);
    result.ok = mm.width() > 0 && mm.height() > 0;
    return result;
}
