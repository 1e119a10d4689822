/*
 * Forwards the file path and the package and part reads to the reader; without a reader each of
 * them returns an empty value.
 */
#include "FakeFileManage.h"

#include "core/OfdFileReader.h"

FakeFileManage::FakeFileManage(const QSharedPointer<OfdFileReader> &reader)
    : reader(reader)
{
}

QSharedPointer<OfdFileReader> FakeFileManage::GetFileReader()
{
    return reader;
}

QString FakeFileManage::GetFilePath()
{
    return reader ? reader->GetPath() : QString();
}

QByteArray FakeFileManage::ReadPackageBytes()
{
    return reader ? reader->ReadPackageBytes() : QByteArray();
}

QByteArray FakeFileManage::ReadFile(const QString &path)
{
    return reader ? reader->GetFileContent(path) : QByteArray();
}
