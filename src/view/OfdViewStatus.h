#ifndef OFDVIEWSTATUS_H
#define OFDVIEWSTATUS_H

#include "model/DocumentChangeRecord.h"

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class FormPageManage;
class MainToolbarAction;
class QWidget;

// The active tool of a document view. 5 to 29 are annotation tools.
enum EN_OfdViewType : int {
    OfdViewType_Hand = 0,
    OfdViewType_TextSelect = 1,
    OfdViewType_AnnotSelect = 2,
    OfdViewType_Eraser = 3,
    OfdViewType_None = 4,
    OfdViewType_Line = 5,
    OfdViewType_Arrow = 6,
    OfdViewType_Rect = 7,
    OfdViewType_Ellipse = 8,
    OfdViewType_Pen = 9,
    OfdViewType_Cloud = 10,
    OfdViewType_Polyline = 11,
    OfdViewType_Polygon = 12,
    OfdViewType_Squiggly = 13,
    OfdViewType_Link = 14,
    OfdViewType_Picture = 15,
    OfdViewType_Blank = 16,
    OfdViewType_TextBox = 17,
    OfdViewType_Highlight = 18,
    OfdViewType_Underline = 19,
    OfdViewType_Strikeout = 20,
    OfdViewType_ReviewFirst = 21,
    OfdViewType_ReviewLast = 29,
};

// The model a document window is in: 0 reading, 1 to 4 editing (1 is the page editor).
enum EN_OfdModelType : int {
    OfdModelType_Read = 0,
    OfdModelType_PageEdit = 1,
    OfdModelType_Edit2 = 2,
    OfdModelType_Edit3 = 3,
    OfdModelType_Edit4 = 4,
};

Q_DECLARE_METATYPE(EN_OfdViewType)
Q_DECLARE_METATYPE(EN_OfdModelType)

// The view state of one open document, shared by its window, page view, page controllers
// and page scenes. A QObject only for its change signals.
class OfdViewStatus : public QObject
{
    Q_OBJECT

public:
    // How the zoom was chosen; a fit mode is computed again when the view resizes.
    enum ZoomMode : int {
        ZoomMode_ActualSize = 0,
        ZoomMode_FitWidth = 1,
        ZoomMode_FitPage = 2,
        ZoomMode_Free = 3,
    };

    explicit OfdViewStatus(QObject *parent = nullptr);

    // Announces a change before storing it, so slots still read the old model type.
    void SetModelType(int modelType);
    int GetModelType() const;
    bool IsEditModel() const;

    // Stores the type and announces it, also when it did not change.
    void SetViewType(int viewType);
    int GetViewType() const;
    bool IsHandView() const;
    bool IsTextSelectView() const;
    bool IsAnnotSelectView() const;
    bool IsTextMarkupView() const;
    // An annotation-drawing tool is active (types 5 to 29 other than the text markups).
    bool IsAnnotDrawView() const;

    // The document's pending changes, by where they were made (DocumentChangeRecord): the
    // document itself (bookmarks, custom tags, properties, password), its annotations and
    // watermarks, the page editor and the page organiser. Leaving a mode never clears them; true
    // records a change of the document itself, false means everything was saved or dropped.
    // SignalFileModifyStat follows IsFileModified.
    void SetFileModified(bool modified);
    // Anything pending: what the tab's "*" shows and every save writes.
    bool IsFileModified() const;
    // Pending changes other than the page editor's and the organiser's.
    bool IsDocumentModified() const;
    void SetEditModified(bool modified);
    bool IsEditModified() const;
    void SetOrganiseModified(bool modified);
    bool IsOrganiseModified() const;
    void RecordChange(DocumentChangeRecord::ChangeKind kind, const QString &description);
    // The changes of the kind are gone: undone back to the state last saved.
    void ClearChanges(DocumentChangeRecord::ChangeKind kind);

    double GetZoom() const;
    // Stores the zoom through ClampZoom and returns the stored value.
    double SetZoom(double zoom);
    // 1.0 for a non-finite zoom, otherwise kept inside 0.01 to 4.
    static double ClampZoom(double zoom);
    // The neighbouring value on the zoom ladder.
    static double NextZoomStep(bool up, double zoom);
    QString ZoomText() const;
    // The zoom a view action asks for; not stored.
    double ZoomForAction(const QSharedPointer<MainToolbarAction> &action) const;
    void SetZoomMode(int zoomMode);
    void SetZoomModeForAction(int actionKind);
    // Actual size at zoom 1.0 exactly, otherwise the stored zoom mode.
    int GetEffectiveZoomMode() const;

    void SetRotation(int rotation);
    int GetRotation() const;
    // The rotation a view action asks for, in 0 to 360; not stored.
    int RotationForAction(const QSharedPointer<MainToolbarAction> &action) const;

    void SetPagesPerRow(int pagesPerRow);
    int GetPagesPerRow() const;
    void SetContinuous(bool continuous);
    bool IsContinuous() const;
    // Until the document view has put its first page on the screen, page tiles wait for it:
    // that first paint draws the page directly and nothing else takes the GUI thread first.
    void SetFirstPageShown(bool shown) { _firstPageShown = shown; }
    bool IsFirstPageShown() const { return _firstPageShown; }
    void ApplyLayoutAction(const QSharedPointer<MainToolbarAction> &action);
    void SetLayoutByActionId(int actionKind);

    void SetCurrentPageIndex(int pageIndex);
    int GetCurrentPageIndex() const;
    void SetScrollValue(int scrollValue);
    int GetScrollValue() const;
    // The page view that computes fit zooms; not owned.
    void SetPageManage(FormPageManage *pageManage);
    void SetOpenMode(int openMode);
    int GetOpenMode() const;

    void SetAnnotColor(const QColor &color);
    QColor GetAnnotColor() const;
    void SetLineWidth(float lineWidth);
    float GetLineWidth() const;
    // The text of the next text annotation, or the picture path of the picture tool.
    void SetAnnotText(const QString &text);
    QString GetAnnotText() const;

    void SetFontName(const QString &fontName);
    QString GetFontName() const;
    void SetFontSize(int fontSize);
    int GetFontSize() const;
    // The style of new text boxes, beside the font name and size above.
    void SetTextBold(bool bold);
    bool IsTextBold() const;
    void SetTextItalic(bool italic);
    bool IsTextItalic() const;
    // Qt::Alignment bits.
    void SetTextAlignment(int alignment);
    int GetTextAlignment() const;
    void SetTextOpacityPercent(int percent);
    int GetTextOpacityPercent() const;

    // Each returns whether the flag changed.
    bool SetPageOffsetFlagA(bool flag);
    bool SetPageOffsetFlagB(bool flag);
    bool IsDoublePageFlag() const;
    double GetExtraPageWidth() const;

    // Sets the widget's cursor for the current view type.
    void ApplyCursor(QWidget *widget) const;

    // Review marks read from the document are shown (pages loaded later follow).
    void SetReviewMarksShown(bool shown) { _reviewMarksShown = shown; }
    bool IsReviewMarksShown() const { return _reviewMarksShown; }

signals:
    void SignalOfdViewTypeChange(EN_OfdViewType oldType, EN_OfdViewType newType);
    void SignalOfdModelTypeChange(EN_OfdModelType oldType, EN_OfdModelType newType);
    void SignalFileModifyStat(OfdViewStatus *sender);
    // The stored zoom changed; the window shows it as ZoomText.
    void SignalZoomChange(double zoom);

private:
    double _extraPageWidth = 0.0;
    int _openMode = 0;
    EN_OfdModelType _modelType = OfdModelType_Read;
    double _zoom = 1.0;
    int _rotation = 0;
    bool _pageOffsetFlagA = false;
    bool _pageOffsetFlagB = false;
    bool _continuous = true;
    bool _firstPageShown = true;
    int _pagesPerRow = 1;
    int _currentPageIndex = -1;
    int _scrollValue = 0;
    FormPageManage *_pageManage = nullptr;
    int _zoomMode = ZoomMode_ActualSize;
    EN_OfdViewType _viewType = OfdViewType_TextSelect;
    // Changes the record and announces a change of IsFileModified.
    template <typename Change> void ChangeRecord(Change change);

    DocumentChangeRecord _changes;
    float _lineWidth = 2.0f;
    QColor _annotColor = QColor(255, 0, 0);
    QString _fontName = QStringLiteral("Arial");
    int _fontSize = 12;
    bool _textBold = false;
    bool _textItalic = false;
    int _textAlignment = Qt::AlignLeft;
    int _textOpacityPercent = 100;
    QString _annotText;
    bool _reviewMarksShown = false;
};

#endif // OFDVIEWSTATUS_H
