#include "view/FormOfdPage.h"

#include "view/OfdPageScene.h"

void FormOfdPage::SearchText(const QString &text)
{
    // Clearing needs no scene; searching makes one so the page's text can be found.
    if (text.isEmpty()) {
        if (_ofdPageScene)
            _ofdPageScene->SearchText(text);
        return;
    }
    GetOrCreatePageScene()->SearchText(text);
}

void FormOfdPage::ClearSearch()
{
    SearchText(QString());
}

int FormOfdPage::GetSearchHitCount() const
{
    return _ofdPageScene ? _ofdPageScene->GetSearchHitCount() : 0;
}

QRectF FormOfdPage::GetSearchHitRect(int index) const
{
    return _ofdPageScene ? _ofdPageScene->GetSearchHitRect(index) : QRectF(0, 0, 0, 0);
}

void FormOfdPage::SetCurrentSearchHit(int index)
{
    if (_ofdPageScene)
        _ofdPageScene->SetCurrentSearchHit(index);
}

QStringList FormOfdPage::GetSearchHitTexts(int length) const
{
    return _ofdPageScene ? _ofdPageScene->GetSearchHitTexts(length) : QStringList();
}

QString FormOfdPage::GetSearchText() const
{
    return _ofdPageScene ? _ofdPageScene->GetSearchText() : QString();
}

int FormOfdPage::GetCurrentSearchHitIndex() const
{
    return _ofdPageScene ? _ofdPageScene->GetCurrentSearchHitIndex() : -1;
}
