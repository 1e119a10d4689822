#include "support/BlockingFileManage.h"

#include "model/OfdFileManage.h"
#include "model/OfdXmlSignature.h"

#include <QCoreApplication>
#include <QThread>

QByteArray BlockingFileManage::ReadFile(const QString &path)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread() && ++workerReads == 1) {
        held.release();
        released.acquire();
    }
    return FakeFileManage::ReadFile(path);
}

bool BlockingFileManage::WaitHeld(int timeoutMs)
{
    return held.tryAcquire(1, timeoutMs);
}

void BlockingFileManage::Release()
{
    if (!releasedOnce.exchange(true))
        released.release();
}

QSharedPointer<BlockingFileManage> BlockingFileManage::HoldSignatureReads(const QSharedPointer<OfdFileManage> &document)
{
    OfdSignatureList signatures;
    if (!document || document->GetSignatures(signatures) <= 0)
        return {};
    const auto blocking = FakeFileManage::Create<BlockingFileManage>(document->GetFileReader());
    for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures)) {
        signature->GetSeal();
        signature->GetSignedValue();
        signature->SetFileManage(blocking);
    }
    return blocking;
}
