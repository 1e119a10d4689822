#ifndef FORMOFDPRINT_H
#define FORMOFDPRINT_H

#include "print/PrintSideOrder.h"
#include "print/PrintSystem.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <functional>

class FormOfdPage;
class FramelessHelper;
class OfdFileManage;
class OfdPageScene;
class PrintPreviewGraphicsView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPainter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
struct PrintRunState;

// One page to print: a page of an opened document.
struct PrintPageSource
{
    QSharedPointer<OfdFileManage> file;
    int pageId = -1;
    // Print "第n页" on the page.
    bool showPageLabel = false;
};

// The pages the range options name.
struct PrintRangeResult
{
    // Preview pages, in document order.
    QList<FormOfdPage *> pages;
    bool ok = true;
    // Why the range is not ok.
    QString message;
};

// The print dialog: a preview of one page placed on the chosen paper on the left, the
// printer, range, paper and placement options on the right. The document window runs
// it modally; the print diagnostic mode drives it unseen and exports PDF files with it.
class FormOfdPrint : public QDialog
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet and the diagnostic mode find them.
    struct Form
    {
        QVBoxLayout *outerLayout = nullptr;
        QFrame *dialogBg = nullptr;
        QVBoxLayout *innerLayout = nullptr;
        QWidget *widgetTitle = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *labelPrintIcon = nullptr;
        QLabel *label_15 = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QHBoxLayout *horizontalLayoutMain = nullptr;
        QWidget *widgetPreview = nullptr;
        QVBoxLayout *verticalLayout_2 = nullptr;
        QWidget *widgetPreviewContainer = nullptr;
        QWidget *widgetPageNav = nullptr;
        QHBoxLayout *horizontalLayout_10 = nullptr;
        QPushButton *pushButtonPrevPage = nullptr;
        QLabel *labelPrePageNum = nullptr;
        QPushButton *pushButtonNextPage = nullptr;
        QWidget *widget = nullptr;
        QVBoxLayout *verticalLayout_6 = nullptr;
        QGroupBox *groupBox = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QLabel *labelPrinterName = nullptr;
        QComboBox *comboBoxPrinterName = nullptr;
        // Says why nothing can be printed when no printer was found.
        QLabel *labelPrinterHint = nullptr;
        QGroupBox *groupBoxPrintRange = nullptr;
        QVBoxLayout *verticalLayout_4 = nullptr;
        QHBoxLayout *horizontalLayout_11 = nullptr;
        QLabel *labelPrintCopyCount_3 = nullptr;
        QSpinBox *spinBoxCount = nullptr;
        QHBoxLayout *horizontalLayout_6 = nullptr;
        QRadioButton *radioButtonPageRangAll = nullptr;
        QRadioButton *radioButtonPageRangeCur = nullptr;
        QHBoxLayout *horizontalLayout_8 = nullptr;
        QRadioButton *radioButtonRangeSet = nullptr;
        QLineEdit *lineEditPageRange = nullptr;
        // The reason a given page range cannot be printed.
        QLabel *labelRangeHint = nullptr;
        QHBoxLayout *horizontalLayout_desc = nullptr;
        QCheckBox *checkBoxDescOrder = nullptr;
        QGroupBox *groupBox_2 = nullptr;
        QVBoxLayout *verticalLayout_3 = nullptr;
        QHBoxLayout *horizontalLayout_4 = nullptr;
        QLabel *labelPrintCopyCount_8 = nullptr;
        QComboBox *comboBoxPageSize = nullptr;
        QHBoxLayout *horizontalLayout_5 = nullptr;
        QLabel *labelPrintCopyCount_9 = nullptr;
        QRadioButton *radioButtonDirLongitudinal = nullptr;
        QRadioButton *radioButtonDirTransverse = nullptr;
        QButtonGroup *buttonGroupDir = nullptr;
        QGroupBox *groupBoxPrintRange_2 = nullptr;
        QVBoxLayout *verticalLayout_5 = nullptr;
        QHBoxLayout *horizontalLayout_9 = nullptr;
        QLabel *labelFitMode = nullptr;
        QSpinBox *comboBoxRatio = nullptr;
        QHBoxLayout *horizontalLayout_35 = nullptr;
        QLabel *labelSidePrint = nullptr;
        QRadioButton *radioButtonPageSingle = nullptr;
        QRadioButton *radioButtonPageOdd = nullptr;
        QRadioButton *radioButtonPageDouble = nullptr;
        QButtonGroup *buttonGroupSidePrint = nullptr;
        QHBoxLayout *horizontalLayout_36 = nullptr;
        QGridLayout *gridLayout = nullptr;
        QCheckBox *checkBoxGray = nullptr;
        QCheckBox *checkBoxAutoRotate = nullptr;
        QCheckBox *checkBoxAutoCenter = nullptr;
        QWidget *horizontalWidget_5 = nullptr;
        QHBoxLayout *horizontalLayout_3 = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    // The paper chosen in the paper box, in millimetres.
    struct PaperGeometryResult
    {
        bool ok = false;
        QSizeF sizeMm{-1, -1};
        QRectF printableMm;
    };

    explicit FormOfdPrint(QWidget *parent = nullptr);
    ~FormOfdPrint() override;

    const Form *GetForm() const { return ui; }
    PrintPreviewGraphicsView *GetPreviewView() const { return _previewView; }

    // The pages of a document window, in order; null entries are skipped.
    void SetPages(const QList<FormOfdPage *> &pages);
    // The same from page scenes, for the diagnostic mode.
    void SetPageScenes(const QVector<QSharedPointer<OfdPageScene>> &scenes);
    // After SetPages or SetPageScenes: builds the preview pages, wires the options and
    // starts listing the printers in the background.
    void Init(int currentPage);

    QPageLayout::Orientation OrientationFor(const FormOfdPage *page) const;
    PrintRangeResult EvaluatePageRange() const;
    void RefreshRange();
    void UpdatePrintButton(const PrintRangeResult &result);
    void ShowRangeError(const PrintRangeResult &result);
    // Several requests within the delay give one refresh.
    void ScheduleRefresh(int delayMs);
    // The page's scene for drawing: the view's own where it was built (it holds the work not
    // saved yet), else a fresh off-screen one; null for no page. The caller holds it and sets
    // the 72 dpi scope around the call.
    QSharedPointer<OfdPageScene> CreatePrintScene(const FormOfdPage *page) const;

    // Renders the range through the print path into a PDF file, or through the named
    // printer when native; no message box. The metrics describe the printer and the first
    // page's placement. False, with the reason in error, at any failure.
    bool ExportDiagnosticPdf(const QString &outputPath, int dpi, const QString &printerName, bool native,
                             QString *error, QString *metrics);

    // Puts one sheet side on the job's printer: the page, drawn from a fresh scene dropped
    // once the side is printed, or a blank side for null.
    void PrintPageToSheet(FormOfdPage *page, PrintRunState &state);
    static void ReadPrintableArea(PrintRunState &state);
    double MarginMm() const;
    static QPrinter::DuplexMode DuplexModeFor(bool landscape);

    // "id:<PageSizeId>", "custom:<w>x<h>" in millimetres, or empty for an invalid size.
    static QString PaperSizeKey(const QPageSize &size);
    static QString FormatMmNumber(double value);
    static QString PaperDisplayName(const QPageSize &size);
    // Offered when no printer is known or a printer reports no sizes.
    static QList<QPageSize> FallbackPaperSizes();
    PaperGeometryResult PaperGeometry(QPageLayout::Orientation orientation) const;

    // The printer of the last job this process started; preselected next time.
    static QString LastPrinterName();

    double GetScale() const { return _scale; }
    QList<FormOfdPage *> GetPreviewPages() const { return _previewPages; }
    QList<FormOfdPage *> GetRangePages() const { return _rangePages; }
    int GetPreviewIndex() const { return _previewIndex; }
    QVector<QPageSize> GetPaperSizes() const { return _paperSizes; }
    FormOfdPage *GetSelectedPage() const { return _selectedPage; }
    // True while the printers are still being listed.
    bool IsListingPrinters() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void OnPrinterListFinished();
    void OnShowSelectFlag(FormOfdPage *sender, QMouseEvent *event);
    void comboPageSize_currentIndexChanged(int index);
    void OnPrevPage();
    void OnNextPage();

private:
    // Form
    void SetupUi();
    void BuildTitle();
    void BuildPreviewSide();
    void BuildOptionsPanel();
    void BuildPrinterGroup();
    void BuildRangeGroup();
    void BuildPaperGroup();
    void BuildPlacementGroup();
    void BuildButtonBar();
    void SetupPaperBox();
    void SetupScaleBox();
    void AddMarginRow();
    void ConnectOptions();

    // Pages, range, orientation, scale
    void AddPageSource(const QSharedPointer<OfdFileManage> &file, int pageId, bool showPageLabel);
    void BuildPreviewPages();
    void ApplyRangeToPreview(const PrintRangeResult &result);
    FormOfdPage *CurrentPreviewPage() const;
    FormOfdPage *CallerCurrentPage() const;
    QPageLayout::Orientation OrientationOfPage(const FormOfdPage *page) const;
    void SetOrientationChoice(QPageLayout::Orientation orientation, bool forced);
    void FollowPageOrientation(const FormOfdPage *page);
    void ChooseOrientation(QPageLayout::Orientation orientation);
    void ApplyPrintScale();
    void OnRefreshTimer();
    void UpdatePageNav();

    // Printers and paper
    void StartPrinterEnumeration();
    PrintSystem::PrinterEntry FindPrinterInfo(const QString &name) const;
    std::unique_ptr<PrintDevice> CreatePrinter(const QString &name) const;
    void OnPrinterChanged();
    void RebuildPaperSizes(const QString &preferredKey);
    void AddPaperSize(const QString &name, const QPageSize &size);
    void ResetPaperAndScale();

    // Preview
    void UpdatePreview();
    void ClearPreview();
    void OnFirstPreviewTimer();

    // Print job
    void OnPrintClicked();
    void RunPrint();
    void Warn(const QString &text);
    PrintSideOrder::Mode SideMode() const;
    // Colour, paper, orientation and duplex as the options say.
    void ConfigurePrinter(PrintDevice &device, const QPageSize &pageSize, QPageLayout::Orientation orientation) const;
    // Called once the printable area of the first sheet is known, with a fresh scene of the
    // first page.
    using BeforeSides = std::function<void(const PrintRunState &state, const OfdPageScene *first)>;
    // Paints the pages in the job's side order on the begun printer and ends it; false when
    // the printer did not take every side.
    bool PrintSides(PrintDevice &device, QPainter &painter, const QList<FormOfdPage *> &rangePages,
                    QPageLayout::Orientation orientation, bool promptBetweenPasses, const BeforeSides &beforeSides);

    // Diagnostic export
    QString DiagnosticMetrics(const PrintRunState &state, const OfdPageScene *scene) const;

    Form *ui = nullptr;
    FramelessHelper *_frameless = nullptr;
    QStringList _paperNames;
    QVector<QPageSize> _paperSizes;
    QHash<QString, QList<QPageSize>> _pageSizeCache;
    double _scale = 1.0;
    QVector<PrintPageSource> _pageSources;
    QList<FormOfdPage *> _previewPages;
    FormOfdPage *_selectedPage = nullptr;
    int _currentPage = -1;
    QList<FormOfdPage *> _rangePages;
    QPageLayout::Orientation _orientation = QPageLayout::Portrait;
    bool _orientationForced = false;
    int _previewIndex = 0;
    PrintPreviewGraphicsView *_previewView = nullptr;
    QSharedPointer<OfdPageScene> _previewScene;
    bool _refreshPending = false;
    bool _refreshScheduled = false;
    bool _firstPreviewDone = false;
    QLabel *_marginLabel = nullptr;
    QDoubleSpinBox *_marginSpin = nullptr;
    QList<PrintSystem::PrinterEntry> _printers;
    QFutureWatcher<QList<PrintSystem::PrinterEntry>> _printerWatcher;
    bool _updatingRange = false;
    FormOfdPage *_previewSourcePage = nullptr;

    static QString _lastPrinterName;
};

#endif // FORMOFDPRINT_H
