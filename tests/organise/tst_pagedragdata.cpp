/*
 * Checks the byte form of a page drag record: the path goes out as a QDataStream string, then the
 * page index and index as 32-bit big-endian numbers, and reading those bytes back gives the same
 * values. Bytes from elsewhere that are short, inconsistent or out of range read as a record with
 * an empty path and both numbers -1.
 */
#include "organise/PageDragData.h"
#include "support/TestMain.h"

#include <QDataStream>
#include <QtTest>

#include <climits>

namespace {
// Builds a payload by hand so that the length field can disagree with the text after it;
// textLength goes out as a quint32 and each number as a qint32, big-endian as QDataStream writes
// by default.
QByteArray Payload(quint32 textLength, const QByteArray &text, const QList<qint32> &numbers)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << textLength;
    stream.writeRawData(text.constData(), text.size());
    for (const qint32 number : numbers)
        stream << number;
    return bytes;
}

// "a.ofd" as UTF-16, big-endian.
const QByteArray AOfd = QByteArray::fromHex("0061002E006F00660064");
} // namespace

class TestPageDragData : public QObject
{
    Q_OBJECT

private slots:
    void WritesPathThenPageIndexThenIndexBigEndian()
    {
        PageDragData data;
        data.path = QStringLiteral("a.ofd");
        data.pageIndex = 2;
        data.index = 5;
        // The length field counts bytes, not characters: Payload(10, AOfd, ...) below is the
        // well-formed case, its five UTF-16 characters taking ten bytes.
        QCOMPARE(data.ToBytes().toHex(' '), QByteArray("00 00 00 0a 00 61 00 2e 00 6f 00 66 00 64 00 00 00 02 00 00 00 05"));
        QCOMPARE(PageDragMimeType, QStringLiteral("application/vemlo-drage-data"));
    }

    void ReadsBackWhatItWrote_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<int>("index");
        QTest::newRow("a file") << QStringLiteral("/tmp/合同 2024.ofd") << 2 << 5;
        QTest::newRow("first page of the first card") << QStringLiteral("a.ofd") << 0 << 0;
        // A null QString must come back null, not merely empty, which the isNull comparison below
        // checks.
        QTest::newRow("a null path") << QString() << 1 << 1;
        // INT_MAX - 1 is the largest value that survives the round trip; payloads carrying INT_MAX
        // are refused further down.
        QTest::newRow("the largest index") << QStringLiteral("b.ofd") << INT_MAX - 1 << INT_MAX - 1;
    }
    void ReadsBackWhatItWrote()
    {
        QFETCH(QString, path);
        QFETCH(int, pageIndex);
        QFETCH(int, index);
        PageDragData data;
        data.path = path;
        data.pageIndex = pageIndex;
        data.index = index;
        const PageDragData read = PageDragData::FromBytes(data.ToBytes());
        QCOMPARE(read.path, path);
        QCOMPARE(read.path.isNull(), path.isNull());
        QCOMPARE(read.pageIndex, pageIndex);
        QCOMPARE(read.index, index);
    }

    // Payloads from other programs: nothing overflows or reserves what is not there, and
    // the record names no page.
    void RefusesHostilePayloads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("shorter than a length") << QByteArray::fromHex("000000");
        QTest::newRow("text cut short") << Payload(10, AOfd.left(4), {});
        QTest::newRow("huge text length") << Payload(0x7FFFFFFE, AOfd, {2, 5});
        // QDataStream marks a null QString with length 0xFFFFFFFF, so 0xFFFFFFFE is an ordinary
        // but enormous length that must be neither taken as null nor reserved.
        QTest::newRow("text length one below null") << Payload(0xFFFFFFFE, AOfd, {2, 5});
        // Nine bytes cannot hold whole UTF-16 characters.
        QTest::newRow("odd text length") << Payload(9, AOfd, {2, 5});
        QTest::newRow("no numbers") << Payload(10, AOfd, {});
        QTest::newRow("index missing") << Payload(10, AOfd, {2});
        QTest::newRow("negative page index") << Payload(10, AOfd, {-3, 5});
        QTest::newRow("negative index") << Payload(10, AOfd, {2, -1});
        QTest::newRow("INT_MIN index") << Payload(10, AOfd, {2, INT_MIN});
        QTest::newRow("INT_MAX page index") << Payload(10, AOfd, {INT_MAX, 5});
        QTest::newRow("INT_MAX index") << Payload(10, AOfd, {2, INT_MAX});
    }
    void RefusesHostilePayloads()
    {
        QFETCH(QByteArray, bytes);
        const PageDragData read = PageDragData::FromBytes(bytes);
        QVERIFY(read.path.isEmpty());
        QCOMPARE(read.pageIndex, -1);
        QCOMPARE(read.index, -1);
    }
};

OFD_TEST_MAIN(TestPageDragData)
#include "tst_pagedragdata.moc"
