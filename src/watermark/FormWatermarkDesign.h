#ifndef FORMWATERMARKDESIGN_H
#define FORMWATERMARKDESIGN_H

#include <QDialog>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QSizeF>

#include <functional>

class FormOfdPage;
class OfdPageId;
class OfdPageScene;
class OfdViewStatus;
class PrintPreviewGraphicsView;
class Ui_FormWatermarkDesign;
class WartermarkImageInfo;
class WartermarkItem;
class WartermarkTextInfo;
class WatermarkTemplate;

// The modal "添加水印" dialog: a text or picture watermark with its look, placement and
// pages, shown live on copies of the document's pages. It never changes the document: the
// caller takes the confirmed design from GetWatermarkTemplate.
class FormWatermarkDesign : public QDialog
{
    Q_OBJECT

public:
    // The indexes of comboBoxRotation.
    enum RotationChoice : int {
        Rotation_45 = 0,
        Rotation_Minus45 = 1,
        Rotation_90 = 2,
        Rotation_None = 3,
        Rotation_Custom = 4,
    };
    // The indexes of comboBoxApplyTo.
    enum PageChoice : int {
        Pages_All = 0,
        Pages_Current = 1,
        Pages_Odd = 2,
        Pages_Even = 3,
        Pages_Custom = 4,
    };

    // The document page at a 0-based index; null for a page the preview cannot show.
    using PageSource = std::function<QSharedPointer<OfdPageId>(int pageIndex)>;

    explicit FormWatermarkDesign(QWidget *parent = nullptr);
    ~FormWatermarkDesign() override;

    // Before SetPageSource, whose preview depends on both.
    void SetPageInfo(int pageCount, int currentPageIndex);
    // Where the preview finds the pages it shows, and the view state it shows them at.
    void SetPageSource(const PageSource &source, const QSharedPointer<OfdViewStatus> &viewStatus);
    // The confirmed design with items of its own; empty unless OK accepted it.
    QSharedPointer<WatermarkTemplate> GetWatermarkTemplate() const { return resultTemplate; }

    // The design as the controls show it; without copyItems it shares the dialog's item.
    QSharedPointer<WatermarkTemplate> BuildTemplate(bool copyItems);
    void LoadTemplate(const QSharedPointer<WatermarkTemplate> &watermark);
    // 0-based, ascending.
    QList<int> SelectedPageIndexes() const;
    // The factor that makes an item of the given unrotated size, turned by the angle, take
    // up percent of the page in its tighter direction; 0 when a size is not positive.
    static double ScaleToPage(double itemWidth, double itemHeight, double degrees, double pageWidth,
                              double pageHeight, int percent);

    // The preview (FormWatermarkDesign_Preview.cpp).
    void RefreshPreview();
    void ApplyPreviewWatermark(const QSharedPointer<WatermarkTemplate> &watermark);
    void ClearPreviewWatermark();
    PrintPreviewGraphicsView *GetPreviewView() const { return previewView; }
    // The document page index shown, or -1.
    int CurrentPreviewPageIndex() const;
    // The copy of the page shown; null without one.
    OfdPageScene *GetPreviewScene() const;

protected:
    // Return in the page box goes to the page instead of confirming the dialog.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ConnectAlpha();
    void ConnectHandlers();
    void ConnectTextHandlers();
    void SetAlphaControls(int value);
    void OnSourceToggled(bool text);
    void OnRotationActivated(int index);
    void OnApplyToActivated(int index);
    void ChooseTextColor();
    void ChooseImage();
    void OnOk();
    void OnCancel();
    void LoadStoredTemplate();

    void ReadTextControls();
    void ShowTextItem();
    void ShowImageItem();
    void UpdateSourceControls();
    void ResetTextItem(bool defaultText);
    float RotationOfChoice() const;
    QString EnsureWatermarkId();
    QSharedPointer<WartermarkItem> SourceItem(bool copyItems, float rotation) const;
    // The page size in millimetres the scale refers to; empty without a known page.
    QSizeF ScalePageSizeMm() const;

    // FormWatermarkDesign_Preview.cpp
    void SetupPreview();
    void ConnectNavigation();
    // Replaces the copy shown by one of the page at that index.
    void ShowPreviewPage(int pageIndex);
    void UpdatePageNavigation();
    void RepaintPreview();
    void RemovePreviewWatermark(OfdPageScene *copy, const QString &id);
    bool HasPreviewPages() const;
    void MovePreviewTo(int pageIndex);
    void OnPageNumberEdited();

    Ui_FormWatermarkDesign *ui;
    bool updatingControls = false;
    // While a template fills the controls, their handlers leave the preview alone.
    bool loadingTemplate = false;
    bool sourceIsText = true;
    int textOpacity = 50;
    int imageOpacity = 50;
    QSharedPointer<WartermarkTextInfo> textItem;
    QSharedPointer<WartermarkImageInfo> imageItem;
    int pageCount = 0;
    int currentPageIndex = 0;
    PageSource pageSource;
    QSharedPointer<OfdViewStatus> previewStatus;
    // The copy of the page shown, and its index (-1 for none).
    FormOfdPage *previewPage = nullptr;
    int previewIndex = -1;
    // The design the preview shows, put on each page shown that it applies to.
    QSharedPointer<WatermarkTemplate> previewWatermark;
    // The current page's size, in millimetres, that the scale refers to.
    QSizeF scalePageMm;
    QString watermarkId;
    QSharedPointer<WatermarkTemplate> resultTemplate;
    PrintPreviewGraphicsView *previewView = nullptr;
    // The angle of "自定义...", asked when it is chosen or taken from a loaded template.
    float customRotation = 0;
    int lastRotationIndex = Rotation_Minus45;
    // The 0-based pages of "自定义页面范围...", from the range the user typed.
    QList<int> customPages;
    QString customRangeText;
    int lastApplyToIndex = Pages_All;
};

#endif // FORMWATERMARKDESIGN_H
