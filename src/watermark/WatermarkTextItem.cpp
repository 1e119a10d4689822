/*
 * Shows one WartermarkTextInfo record as a movable, selectable text item and keeps record and item
 * in step both ways. ApplyInfo copies the record into font, text, colour, opacity, rotation and,
 * on request, position. itemChange writes user moves back in millimetres. The updating flag keeps
 * ApplyInfo's own setPos from being written back. A double click opens a modal editor whose
 * changes replace the record and reapply it.
 */
#include "watermark/WatermarkTextItem.h"

#include "core/OfdUnits.h"
#include "model/WartermarkTextInfo.h"
#include "watermark/CanvasEditorParent.h"
#include "watermark/FormTextItemEdit.h"

#include <QFont>

namespace {

const int BoldWeight = 75;
const int NormalWeight = 50;


} // namespace

WatermarkTextItem::WatermarkTextItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
    // The canvas follows the user's moves through the position notices.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

WatermarkTextItem::~WatermarkTextItem() = default;

void WatermarkTextItem::SetTextInfo(const QSharedPointer<WartermarkTextInfo> &info)
{
    textInfo = info;
    ApplyInfo(true);
    emit SignalWatermarkChanged(this);
}

void WatermarkTextItem::SetEditorParent(QWidget *parent)
{
    editorParent = parent;
}

void WatermarkTextItem::SetTemplateTransparency(float transparency)
{
    // qFuzzyCompare fails near zero, so both sides are shifted by one; for example, 0 against
    // 0.0000001 counts as equal and nothing is redone.
    if (qFuzzyCompare(transparency + 1, templateTransparency + 1))
        return;
    templateTransparency = transparency;
    ApplyInfo(false);
}

void WatermarkTextItem::ApplyInfo(bool moveToo)
{
    if (!textInfo)
        return;
    // Held for the whole update, so itemChange ignores the position change that setPos below
    // causes.
    updating = true;
    if (moveToo) {
        // setPos leaves an unchanged position alone.
        setPos(MmToPx(QPointF(textInfo->PosX, textInfo->PosY)));
    }
    QFont font(textInfo->FontName);
    // Whole points, at least one: Qt refuses sizes below that.
    font.setPointSize(qMax(1, static_cast<int>(textInfo->FontPointSize())));
    font.setItalic(textInfo->IsItalic);
    font.setWeight(textInfo->IsBold ? BoldWeight : NormalWeight);
    setFont(font);
    setPlainText(textInfo->Text);
    setDefaultTextColor(textInfo->Color);
    setOpacity(textInfo->CombinedOpacity(templateTransparency));
    setTransform(QTransform().rotate(textInfo->RotationDegree));
    updating = false;
}

QVariant WatermarkTextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // ItemPositionHasChanged arrives only because the constructor sets ItemSendsGeometryChanges.
    if (change == ItemPositionHasChanged && !updating && textInfo) {
        const QPointF mm = PxToMm(value.toPointF());
        textInfo->PosX = mm.x();
        textInfo->PosY = mm.y();
        emit SignalWatermarkMoved(this);
    }
    return QGraphicsTextItem::itemChange(change, value);
}

void WatermarkTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    OpenEditor();
}

void WatermarkTextItem::OpenEditor()
{
    FormTextItemEdit editor(CanvasEditorParent(this, editorParent));
    editor.SetTextInfo(textInfo);
    // The connection ends with the editor when this method returns. On each change the item takes
    // whatever record the editor hands back and redraws it, position included.
    connect(&editor, &FormTextItemEdit::SignalTextInfoChanged, this, [this](FormTextItemEdit *sender) {
        textInfo = sender->GetTextInfo();
        ApplyInfo(true);
        emit SignalWatermarkChanged(this);
    });
    editor.exec();
}
