#ifndef EDITNEWCHARLAYER_H
#define EDITNEWCHARLAYER_H

#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

class EditCharInfo;
class EditGraphicsNewChar;
class OfdEditPage;
class OfdPageScene;
class QPainter;

// The new characters of an edit page shown outside text blocks (selection mode): the layer
// holds them, its one scene item paints them at their page positions.
class EditNewCharLayer
{
public:
    EditNewCharLayer();
    ~EditNewCharLayer();
    EditNewCharLayer(const EditNewCharLayer &) = delete;
    EditNewCharLayer &operator=(const EditNewCharLayer &) = delete;

    void SetEditPage(OfdEditPage *page);
    void SetPageScene(const QSharedPointer<OfdPageScene> &pageScene);
    void ClearChars();
    void AddChar(const QSharedPointer<EditCharInfo> &editChar);
    // Makes the item on first use and recomputes the characters' union.
    void UpdateItem();
    // The scene is going away with its items: forget the item without deleting it.
    void ReleaseItem();
    void OnCharsRemoved();
    void DrawChars(QPainter *painter);
    QRectF GetRect() const;
    EditGraphicsNewChar *GetItem() const;

private:
    void MeasureChars();

    OfdEditPage *editPage = nullptr;
    QSharedPointer<OfdPageScene> scene;
    QVector<QSharedPointer<EditCharInfo>> chars;
    QPointer<EditGraphicsNewChar> item;
    QRectF rect;
};

#endif // EDITNEWCHARLAYER_H
