/*
 * Holds the new characters that are shown outside text blocks, together with the single scene item
 * that paints them. Callers refill the list with ClearChars and AddChar, then call UpdateItem. The
 * first call that has a scene creates the item, adds it to the scene and links it to the layer.
 * Every call then re-measures the union rectangle that GetRect returns. The destructor unlinks the
 * item, and ReleaseItem forgets it when the scene goes away with its items.
 */
#include "edit/EditNewCharLayer.h"

#include "edit/EditCharInfo.h"
#include "edit/EditCharInfoNew.h"
#include "edit/EditGraphicsNewChar.h"
#include "view/OfdPageScene.h"

#include <QImage>
#include <QPainter>

EditNewCharLayer::EditNewCharLayer() = default;

// The item may outlive the layer in its scene; it must not paint through a dead layer.
EditNewCharLayer::~EditNewCharLayer()
{
    if (item)
        item->SetLayer(nullptr);
}

void EditNewCharLayer::SetEditPage(OfdEditPage *page)
{
    editPage = page;
}

void EditNewCharLayer::SetPageScene(const QSharedPointer<OfdPageScene> &pageScene)
{
    scene = pageScene;
}

void EditNewCharLayer::ClearChars()
{
    chars.resize(0);
}

void EditNewCharLayer::AddChar(const QSharedPointer<EditCharInfo> &editChar)
{
    chars.append(editChar);
}

void EditNewCharLayer::UpdateItem()
{
    if (!item) {
        // Without a scene nothing is created or measured, and rect keeps its previous value.
        if (!scene)
            return;
        item = new EditGraphicsNewChar();
        // The scene's index is switched off while the item is added and switched back on
        // afterwards.
        scene->SetItemIndexed(false);
        scene->addItem(item);
        scene->SetItemIndexed(true);
        item->SetLayer(this);
    }
    // This runs before MeasureChars changes rect, so the geometry change is announced while the
    // old bounds still hold.
    item->PrepareGeometryChange();
    MeasureChars();
}

// Painting records each new character's drawn rectangle; a scratch image is enough.
void EditNewCharLayer::MeasureChars()
{
    // Only the side effect of drawing matters here; the 10x10 image is never read.
    QImage scratch(10, 10, QImage::Format_RGB32);
    {
        QPainter painter(&scratch);
        DrawChars(&painter);
    }
    QRectF united;
    for (const QSharedPointer<EditCharInfo> &editChar : qAsConst(chars)) {
        auto *newChar = dynamic_cast<EditCharInfoNew *>(editChar.data());
        if (!newChar)
            continue;
        const QRectF drawn = newChar->GetDrawnRect();
        // An empty union is replaced by the first drawn rectangle. For example, (0,0,10,10)
        // followed by (20,0,5,10) unite to (0,0,25,10). Characters that are not EditCharInfoNew
        // add nothing to the union.
        united = united.width() <= 0 || united.height() <= 0 ? drawn : united.united(drawn);
    }
    rect = united;
}

void EditNewCharLayer::ReleaseItem()
{
    // Only the guarded pointer is cleared; the item itself is left to its scene.
    item.clear();
}

void EditNewCharLayer::OnCharsRemoved()
{
}

void EditNewCharLayer::DrawChars(QPainter *painter)
{
    for (const QSharedPointer<EditCharInfo> &editChar : qAsConst(chars))
        editChar->Draw(painter);
}

QRectF EditNewCharLayer::GetRect() const
{
    return rect;
}

EditGraphicsNewChar *EditNewCharLayer::GetItem() const
{
    return item;
}
