#include "view/FormOfdPage.h"

#include "view/OfdPageScene.h"

// A page without a scene keeps the text for the scene the view builds when it shows the
// page: a search over a long document makes no scene of its own for every page.
void FormOfdPage::SearchText(const QString &text)
{
    _searchText = text;
    if (_ofdPageScene)
        _ofdPageScene->GetSearch().SearchText(text);
}

void FormOfdPage::ClearSearch()
{
    SearchText(QString());
}

int FormOfdPage::GetSearchHitCount() const
{
    return _ofdPageScene ? _ofdPageScene->GetSearch().GetSearchHitCount() : 0;
}

QRectF FormOfdPage::GetSearchHitRect(int index) const
{
    return _ofdPageScene ? _ofdPageScene->GetSearch().GetSearchHitRect(index) : QRectF(0, 0, 0, 0);
}

void FormOfdPage::SetCurrentSearchHit(int index)
{
    if (_ofdPageScene)
        _ofdPageScene->GetSearch().SetCurrentSearchHit(index);
}

QStringList FormOfdPage::GetSearchHitTexts(int length) const
{
    return _ofdPageScene ? _ofdPageScene->GetSearch().GetSearchHitTexts(length) : QStringList();
}

QString FormOfdPage::GetSearchText() const
{
    return _ofdPageScene ? _ofdPageScene->GetSearch().GetSearchText() : _searchText;
}

int FormOfdPage::GetCurrentSearchHitIndex() const
{
    return _ofdPageScene ? _ofdPageScene->GetSearch().GetCurrentSearchHitIndex() : -1;
}
