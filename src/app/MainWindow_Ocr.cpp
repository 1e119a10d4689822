/*
 * Runs text recognition on one OFD file the user picks, and only while no run is held in ocrRun.
 * On success the returned bytes open as a new double-layer document under the source path. When
 * the config asks for test data, the bytes are also written to a time-stamped file first. The run
 * deletes itself on SignalEnded.
 */
#include "app/MainWindow.h"

#include "app/AppFileRecord.h"
#include "core/OfdFileDialogs.h"
#include "core/RarEvuzurConfig.h"
#include "ocr/OcrRun.h"

#include <QDateTime>
#include <QFile>

bool MainWindow::RecognizeFileFromDialog()
{
    if (ocrRun)
        return false;
    const QStringList chosen = ChooseOfdFiles(this, tr("OCR"), AppFileRecord::GetInstance()->GetLastOpenDir());
    if (chosen.isEmpty())
        return false;
    ocrRun = new OcrRun(this, OcrRun::CreateManager());
    connect(ocrRun, &OcrRun::SignalSucceeded, this, [this](const QString &path, const QByteArray &bytes) {
        RarEvuzurConfig *config = RarEvuzurConfig::Instance();
        if (config->IsWriteTestData()) {
            const QString name = QStringLiteral("newocr_%1.ofd").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")));
            QFile file(config->WorkFilePath(QStringLiteral("ocr/generated"), name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qWarning("[MainWindow::RecognizeFileFromDialog] cannot keep %s", qUtf8Printable(file.fileName()));
        }
        OpenDocumentBytes(path, bytes, DocKind_OcrDoubleLayer);
    });
    connect(ocrRun, &OcrRun::SignalEnded, ocrRun, &QObject::deleteLater);
    // Only the first chosen file is recognised.
    ocrRun->Start(chosen.first());
    return true;
}
