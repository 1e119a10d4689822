/*
 * Runs text recognition on a document and opens what it returns. RecognizeDocument keeps at most
 * one run in ocrRun; a second request only raises the running run's progress dialog. When a run
 * succeeds, OpenOcrResult reads the settings afresh and opens the result bytes as a double-layer
 * document, shows their text page by page, or does both.
 */
#include "docwindow/FormOfdView.h"

#include "core/RarEvuzurConfig.h"
#include "core/ShellServices.h"
#include "docwindow/OfdViewHost.h"
#include "ocr/OcrRun.h"
#include "print/OfdTextExtractor.h"

#include <QProgressDialog>

namespace {

// The kind handed over with the result bytes; GetDisplayTitle puts the double-layer prefix before
// the title of a kind 1 document.
const int DocKindOcrDoubleLayer = 1;

} // namespace

void FormOfdView::RecognizeDocument(const QString &path)
{
    if (ocrRun) {
        if (QProgressDialog *dialog = ocrRun->GetProgressDialog())
            dialog->raise();
        return;
    }
    ocrRun = new OcrRun(this, OcrRun::CreateManager());
    connect(ocrRun, &OcrRun::SignalSucceeded, this, &FormOfdView::OpenOcrResult);
    connect(ocrRun, &OcrRun::SignalEnded, ocrRun, &QObject::deleteLater);
    ocrRun->Start(path);
}

void FormOfdView::OpenOcrResult(const QString &path, const QByteArray &bytes)
{
    RarEvuzurConfig *config = RarEvuzurConfig::Instance();
    config->Load();
    const bool asDocument = config->IsOpenOcrOfd();
    OfdViewHost *shell = OfdViewHost::Instance();
    if (asDocument && shell)
        shell->OpenDocumentBytes(path, bytes, DocKindOcrDoubleLayer);
    // Text is shown whenever the result is not opened as a document, and also alongside it when
    // IsOpenOcrText is set. With the document option on but no host, only that second case shows
    // anything.
    if (!asDocument || config->IsOpenOcrText()) {
        OfdTextExtractor extractor;
        extractor.SetFileName(path);
        // A result that does not parse shows no text pages and no message.
        if (!extractor.ParseOfdData(bytes))
            return;
        QStringList pages;
        for (int i = 0; i < extractor.GetPageCount(); ++i)
            pages.append(extractor.GetPageText(i));
        ShellServices::ShowTextPages(path, pages);
    }
}
