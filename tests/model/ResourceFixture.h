/*
 * ResXml wraps resource elements in a namespaced Res root with optional root attributes.
 * CountingDocument counts every part read, whatever the path. OpenDocument builds a package and
 * opens it as a counting document, returning null when the reader cannot open it.
 */
#ifndef RESOURCEFIXTURE_H
#define RESOURCEFIXTURE_H

#include "core/OfdFileReader.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"

#include <QString>

#include <atomic>

// Resource-part text and a document that counts how often a part is read.
inline QString ResXml(const QString &body, const QString &rootAttributes = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\"%1>%2</ofd:Res>\n")
        .arg(rootAttributes, body);
}

class CountingDocument : public FakeFileManage
{
public:
    using FakeFileManage::FakeFileManage;
    // Counts all reads, including repeated reads and reads of missing paths.
    QByteArray ReadFile(const QString &path) override
    {
        ++reads;
        return FakeFileManage::ReadFile(path);
    }
    std::atomic<int> reads{0};
};

inline QSharedPointer<CountingDocument> OpenDocument(const OfdPackageBuilder &builder)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(builder.Build()))
        return {};
    return FakeFileManage::Create<CountingDocument>(reader);
}

#endif // RESOURCEFIXTURE_H
