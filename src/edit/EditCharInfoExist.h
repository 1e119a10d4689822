#ifndef EDITCHARINFOEXIST_H
#define EDITCHARINFOEXIST_H

#include "edit/EditCharInfo.h"

class EditCharShowInfo;
class OfdGraphicsText;
class OfdGraphicsTextInfo;

// A character that already exists on the page: the viewer's text item keeps painting it,
// so every change is pushed to that item as a display record.
class EditCharInfoExist : public EditCharInfo
{
public:
    static QSharedPointer<EditCharInfo> Create(const QSharedPointer<OfdGraphicsTextInfo> &textInfo);

    int GetType() const override { return ExistChar; }
    QSharedPointer<EditCharInfo> Clone() const override;
    void OnDelete() override;
    // Pushes the edited look to the text item; the painter is not used.
    void Draw(QPainter *painter) override;
    void SetSelectionBrush(const QSharedPointer<QBrush> &brush) override { selectionBrush = brush; }
    void ClearSelectionBrush() override { selectionBrush.reset(); }
    void UpdateShow() override;
    QFont GetFont() const override;
    QSharedPointer<OfdTypeFont> GetEmbeddedFontRef() const override;
    void SetFontSize(double points) override;
    float GetWidth() const override;
    float GetLineHeight() const override;

    // The live text item, or null with a warning naming the caller.
    OfdGraphicsText *GetGraphicsText(const char *caller) const;
    bool DiffersFromPage() const;
    void SetCtmScale(double value) { ctmScale = value; }
    double GetCtmScale() const { return ctmScale; }
    void SetPageFont(const QFont &value) { pageFont = value; }
    QFont GetPageFont() const { return pageFont; }
    bool IsEmbeddedFont() const { return embeddedFont; }
    QSharedPointer<OfdGraphicsTextInfo> GetTextInfo() const { return textInfo; }
    QSharedPointer<EditCharShowInfo> GetLastShowInfo() const { return lastShowInfo; }
    // The record the text item shows this character by: its offset from its page position,
    // colour and fonts.
    QSharedPointer<EditCharShowInfo> MakeShowInfo() const;

private:
    bool embeddedFont = false;
    double ctmScale = 1.0;
    QFont pageFont;
    QSharedPointer<QBrush> selectionBrush;
    QSharedPointer<OfdGraphicsTextInfo> textInfo;
    QSharedPointer<EditCharShowInfo> lastShowInfo;
};

#endif // EDITCHARINFOEXIST_H
