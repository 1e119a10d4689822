/*
 * Builds the shared command records that panels and shortcuts send, each stamped with the time it
 * was made, and maps action ids to their routing group and name. The button builders read the id
 * from the sender's "BtnActionType" property and return null, after a warning, when it is missing
 * or not a number.
 */
#include "view/MainToolbarAction.h"

#include "view/ViewLog.h"

#include <QDebug>
#include <QObject>
#include <QVariant>

MainToolbarAction::MainToolbarAction()
    : MainToolbarAction(ToolbarAction_Hand, 0)
{
}

MainToolbarAction::MainToolbarAction(int type)
    : MainToolbarAction(type, 0)
{
}

MainToolbarAction::MainToolbarAction(int type, double value)
    : type(type)
    , time(QTime::currentTime())
    , value(value)
{
}

QSharedPointer<MainToolbarAction> MainToolbarAction::Create(int type, double value)
{
    return QSharedPointer<MainToolbarAction>::create(type, value);
}

QSharedPointer<MainToolbarAction> MainToolbarAction::CreateWithParam(int type, int param)
{
    // Create leaves value at 0, so only param carries the argument.
    const QSharedPointer<MainToolbarAction> action = Create(type);
    action->param = param;
    return action;
}

QSharedPointer<MainToolbarAction> MainToolbarAction::CreateWithText(int type, const QString &text)
{
    const QSharedPointer<MainToolbarAction> action = Create(type);
    action->text = text;
    return action;
}

QSharedPointer<MainToolbarAction> MainToolbarAction::CreateViewType(int viewType, const QString &text)
{
    // The view type travels in param; type is always ToolbarAction_SetViewType.
    const QSharedPointer<MainToolbarAction> action = CreateWithParam(ToolbarAction_SetViewType, viewType);
    action->text = text;
    return action;
}

namespace {
// The button's int property "BtnActionType"; false when it is missing or not a number.
bool ButtonActionNumber(const QObject *button, int &number)
{
    // A null button yields an invalid QVariant, whose toInt fails, so ok stays false; a string
    // property holding digits converts and counts as a number.
    const QVariant property = button ? button->property("BtnActionType") : QVariant();
    bool ok = false;
    number = property.toInt(&ok);
    if (!ok)
        qCWarning(lcView) << "[MainToolbarAction::CreateFromButton] the sender carries no action id";
    return ok;
}
} // namespace

QSharedPointer<MainToolbarAction> MainToolbarAction::CreateFromButton(const QObject *button)
{
    int type = 0;
    // type is read only when the conversion succeeded.
    return ButtonActionNumber(button, type) ? Create(type) : QSharedPointer<MainToolbarAction>();
}

QSharedPointer<MainToolbarAction> MainToolbarAction::CreateViewTypeFromButton(const QObject *button)
{
    int viewType = 0;
    return ButtonActionNumber(button, viewType) ? CreateViewType(viewType) : QSharedPointer<MainToolbarAction>();
}

// The ranges rely on the enum values being contiguous. Hand (1) and TextSelect (2) fall below
// every range and get None, as do ids above 51; for example 26 (PageToNum) lies in 17..27 and maps
// to PageView.
MainToolbarActionGroup MainToolbarAction::GroupOf(int type)
{
    if (type >= ToolbarAction_ZoomIn && type <= ToolbarAction_DoubleContinuous)
        return ToolbarGroup_ViewChange;
    if (type >= ToolbarAction_FindText && type <= ToolbarAction_SetViewType)
        return ToolbarGroup_PageView;
    if (type >= ToolbarAction_FileNew && type <= ToolbarAction_FileRecent)
        return ToolbarGroup_File;
    if (type >= ToolbarAction_ExportPdf && type <= ToolbarAction_ExportSvg)
        return ToolbarGroup_Export;
    if (type >= ToolbarAction_AddSeal && type <= ToolbarAction_PlaceSignature)
        return ToolbarGroup_Seal;
    return ToolbarGroup_None;
}

QString MainToolbarAction::NameOf(int type)
{
    // Indexed by id from ToolbarAction_ZoomIn on.
    static const char *const names[] = {
        "ZoomIn",          "ZoomOut",          "ZoomTo",         "ZoomActual",       "FitWidth",
        "FitPage",         "FullScreen",       "RotateRight",    "RotateLeft",       "RotateTo",
        "SinglePage",      "SingleContinuous", "DoublePage",     "DoubleContinuous", "FindText",
        "CheckSignatures", "RecognizeText",    "ShowText",       "Screenshot",       "PageFirst",
        "PageUp",          "PageDown",         "PageBottom",     "PageToNum",        "SetViewType",
        "FileNew",         "FileOpen",         "FileSave",       "FileSaveAs",       "FileClose",
        "FileProperties",  "FileRecent",       "ExportPdf",      "ExportText",       "ExportBmp",
        "ExportPng",       "ExportJpg",        "ExportGif",      "ExportTiff",       "ExportSvg",
        "AddSeal",         "AddStampPicture",  "AddPreSeal",     "AddImageStamp",    "AddSignatureSeal",
        "AddWatermark",    "ClearWatermarks",  "EncryptDocument", "PlaceSignature",
    };
    // Stops the build when the name count differs from the number of ids from ZoomIn to
    // PlaceSignature; it checks only the count, not the order.
    static_assert(sizeof(names) / sizeof(names[0]) == ToolbarAction_PlaceSignature - ToolbarAction_ZoomIn + 1,
                  "one name per action id");
    if (type < ToolbarAction_ZoomIn || type > ToolbarAction_PlaceSignature)
        return QString();
    // For example, type 17 (FindText) gives index 14, which is "FindText".
    return QLatin1String(names[type - ToolbarAction_ZoomIn]);
}
