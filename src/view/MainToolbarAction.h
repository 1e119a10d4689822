#ifndef MAINTOOLBARACTION_H
#define MAINTOOLBARACTION_H

#include <QSharedPointer>
#include <QString>
#include <QTime>

class QObject;

// The ids a MainToolbarAction carries in its type; panels keep them in their buttons'
// "BtnActionType" property, so the values are fixed.
enum MainToolbarActionType : int {
    // The page view switches to the hand or the text tool.
    ToolbarAction_Hand = 1,
    ToolbarAction_TextSelect = 2,
    // View changes.
    ToolbarAction_ZoomIn = 3,
    ToolbarAction_ZoomOut = 4,
    ToolbarAction_ZoomTo = 5,
    ToolbarAction_ZoomActual = 6,
    ToolbarAction_FitWidth = 7,
    ToolbarAction_FitPage = 8,
    ToolbarAction_FullScreen = 9,
    ToolbarAction_RotateRight = 10,
    ToolbarAction_RotateLeft = 11,
    ToolbarAction_RotateTo = 12,
    ToolbarAction_SinglePage = 13,
    ToolbarAction_SingleContinuous = 14,
    ToolbarAction_DoublePage = 15,
    ToolbarAction_DoubleContinuous = 16,
    // Page view commands.
    ToolbarAction_FindText = 17,
    ToolbarAction_CheckSignatures = 18,
    ToolbarAction_RecognizeText = 19,
    ToolbarAction_ShowText = 20,
    ToolbarAction_Screenshot = 21,
    ToolbarAction_PageFirst = 22,
    ToolbarAction_PageUp = 23,
    ToolbarAction_PageDown = 24,
    ToolbarAction_PageBottom = 25,
    ToolbarAction_PageToNum = 26,
    ToolbarAction_SetViewType = 27,
    // File commands.
    ToolbarAction_FileNew = 28,
    ToolbarAction_FileOpen = 29,
    ToolbarAction_FileSave = 30,
    ToolbarAction_FileSaveAs = 31,
    ToolbarAction_FileClose = 32,
    ToolbarAction_FileProperties = 33,
    ToolbarAction_FileRecent = 34,
    // Exports.
    ToolbarAction_ExportPdf = 35,
    ToolbarAction_ExportText = 36,
    ToolbarAction_ExportBmp = 37,
    ToolbarAction_ExportPng = 38,
    ToolbarAction_ExportJpg = 39,
    ToolbarAction_ExportGif = 40,
    ToolbarAction_ExportTiff = 41,
    ToolbarAction_ExportSvg = 42,
    // Seals, stamps, watermarks and protection.
    ToolbarAction_AddSeal = 43,
    ToolbarAction_AddStampPicture = 44,
    ToolbarAction_AddPreSeal = 45,
    ToolbarAction_AddImageStamp = 46,
    ToolbarAction_AddSignatureSeal = 47,
    ToolbarAction_AddWatermark = 48,
    ToolbarAction_ClearWatermarks = 49,
    ToolbarAction_EncryptDocument = 50,
    ToolbarAction_PlaceSignature = 51,
};

// How a document window routes an action id; an id outside every group reaches the
// page view, which ignores it.
enum MainToolbarActionGroup : int {
    ToolbarGroup_None = 0,
    // Coalesced by the window, then applied by the page view.
    ToolbarGroup_ViewChange,
    ToolbarGroup_PageView,
    ToolbarGroup_File,
    ToolbarGroup_Export,
    // Seals, stamps, watermarks and protection.
    ToolbarGroup_Seal,
};

// One command of a document window, sent by its panels, shortcuts and tool bars.
// Receivers read it and never change it.
class MainToolbarAction
{
public:
    MainToolbarAction();
    explicit MainToolbarAction(int type);
    MainToolbarAction(int type, double value);

    // Builders of the shared record every sender hands over.
    static QSharedPointer<MainToolbarAction> Create(int type, double value = 0);
    static QSharedPointer<MainToolbarAction> CreateWithParam(int type, int param);
    static QSharedPointer<MainToolbarAction> CreateWithText(int type, const QString &text);
    // A view-type change; text is the picture to place for the picture tools.
    static QSharedPointer<MainToolbarAction> CreateViewType(int viewType, const QString &text = QString());
    // The action id kept in the button's "BtnActionType" property; null when it has none.
    static QSharedPointer<MainToolbarAction> CreateFromButton(const QObject *button);
    // A view-type change to the view type kept in the button's "BtnActionType" property;
    // null when it has none.
    static QSharedPointer<MainToolbarAction> CreateViewTypeFromButton(const QObject *button);

    static MainToolbarActionGroup GroupOf(int type);
    // The id's name as the id table gives it ("ZoomIn"); empty for an unknown id.
    static QString NameOf(int type);


    // A MainToolbarActionType; kept an int because panels store and send the number.
    int type = ToolbarAction_Hand;
    QTime time;
    // Real argument: the zoom factor of a zoom-to action.
    double value = 0;
    // Integer argument: view type, page number, degrees of a rotate-to action, capture mode.
    int param = 0;
    QString text;
};

#endif // MAINTOOLBARACTION_H
