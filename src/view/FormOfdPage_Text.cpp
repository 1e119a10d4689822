/*
 * Text selection on a page, delegated to its scene; without a scene every call gives false, an
 * empty string or a zero rectangle. A selection area comes in page coordinates, in view
 * coordinates at the page's zoom, or as two points mapped through MapToPage.
 */
#include "view/FormOfdPage.h"

#include "view/OfdPageScene.h"

bool FormOfdPage::SelectTextInRect(const QRectF &rect)
{
    if (!_ofdPageScene)
        return false;
    const QRectF page(0, 0, _ofdPageScene->GetPageWidth(), _ofdPageScene->GetPageHeight());
    if (!rect.intersects(page))
        return false;
    _ofdPageScene->SelectTextByRect(rect);
    return true;
}

bool FormOfdPage::SelectTextInViewRect(const QRectF &rect)
{
    if (!_ofdPageScene || _zoom <= 0 || !rect.intersects(QRectF(_pageRect)))
        return false;
    // The view rectangle is moved to the page's origin and divided by the zoom. With zoom 2 and
    // the page at (100, 50), view (300, 250, 40, 20) becomes (100, 100, 20, 10). A zoom of 0 or
    // below is refused above.
    const QRectF unzoomed((rect.x() - _pageRect.left()) / _zoom, (rect.y() - _pageRect.top()) / _zoom,
                          rect.width() / _zoom, rect.height() / _zoom);
    _ofdPageScene->SelectTextByRect(MapRectToPage(unzoomed));
    return true;
}

bool FormOfdPage::SelectTextBetween(const QPointF &from, const QPointF &to)
{
    if (!_ofdPageScene)
        return false;
    _ofdPageScene->SelectTextBetween(MapToPage(from), MapToPage(to));
    return true;
}

QString FormOfdPage::GetPageText() const
{
    return _ofdPageScene ? _ofdPageScene->GetPageText() : QString();
}

QString FormOfdPage::GetSelectedTextList() const
{
    return _ofdPageScene ? _ofdPageScene->GetSelectedText() : QString();
}

void FormOfdPage::ClearSelectText()
{
    if (_ofdPageScene)
        _ofdPageScene->ClearSelectText();
}

bool FormOfdPage::HasSelectedText() const
{
    return _ofdPageScene && _ofdPageScene->HasSelectedText();
}

QRectF FormOfdPage::GetSelectionRect() const
{
    return _ofdPageScene ? _ofdPageScene->GetSelectionRect() : QRectF(0, 0, 0, 0);
}
