#include "FuzzEntryPoints.h"

#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QDir>
#include <QFile>

namespace {

// Seeds whose name begins with this are valid inputs: the target must take them to its last stage.
const QString ValidPrefix = QStringLiteral("ok-");

QFileInfoList InputFiles(const QString &kind, FuzzTarget target)
{
    const QDir folder(TestSourcePath(QStringLiteral("fuzz/%1/%2").arg(kind, FuzzTargetName(target))));
    // SOURCES.tsv notes where the real files come from.
    QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QFileInfo &file) { return file.fileName() == QLatin1String("SOURCES.tsv"); }),
                files.end());
    return files;
}

} // namespace

// Every seed and every past finding of the fuzz targets, through the same entry points
// the libFuzzer programs call, so what fuzzing found stays found.
class TestFuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    // A target without valid seeds would start fuzzing from nothing.
    void EveryTargetHasValidSeeds_data()
    {
        QTest::addColumn<int>("target");
        for (const FuzzTarget target : AllFuzzTargets())
            QTest::newRow(qPrintable(FuzzTargetName(target))) << int(target);
    }

    void EveryTargetHasValidSeeds()
    {
        QFETCH(int, target);
        const QFileInfoList seeds = InputFiles(QStringLiteral("corpus"), FuzzTarget(target));
        QVERIFY(std::any_of(seeds.begin(), seeds.end(),
                            [](const QFileInfo &seed) { return seed.fileName().startsWith(ValidPrefix); }));
    }

    void ReplayInput_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        for (const FuzzTarget target : AllFuzzTargets()) {
            for (const QString &kind : {QStringLiteral("corpus"), QStringLiteral("findings")}) {
                for (const QFileInfo &file : InputFiles(kind, target)) {
                    QTest::addRow("%s/%s/%s", qPrintable(kind), qPrintable(FuzzTargetName(target)),
                                  qPrintable(file.fileName()))
                        << int(target) << file.filePath();
                }
            }
        }
    }

    // Ends without a crash; a valid seed gets through.
    void ReplayInput()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const bool accepted = RunFuzzTarget(FuzzTarget(target), file.readAll());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QFileInfo(path).fileName().startsWith(ValidPrefix))
            QVERIFY2(accepted, qPrintable(path));
    }
};

OFD_TEST_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
