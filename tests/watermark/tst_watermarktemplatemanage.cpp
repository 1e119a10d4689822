/*
 * Tests a store that keeps watermark templates in a folder as one JSON file per template, named
 * after the template's ID. Each test builds its store over a fresh QTemporaryDir, so no test sees
 * another test's files. The helpers build a template with a single text item and list a folder's
 * file names in sorted order. A store reads the folder when it is built, and SaveAll writes its
 * templates out. RemoveById leaves the template's file in place until the next SaveAll, so a test
 * that checks the files on disk builds, changes and saves a store before it looks.
 */
#include "core/OfdCommon.h"
#include "model/WartermarkTextInfo.h"
#include "watermark/WatermarkTemplateManage.h"
#include "support/TestMain.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Each call without an explicit ID draws a fresh NewWatermarkId, so two such templates never share
// a file name. The text becomes the only item, which is where TextOf reads it back.
QSharedPointer<WatermarkTemplate> MakeTemplate(const QString &text, const QString &id = NewWatermarkId())
{
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = id;
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->Text = text;
    watermark->AddItem(item);
    return watermark;
}

QString TextOf(const QSharedPointer<WatermarkTemplate> &watermark)
{
    // Reads item 0 as a text item, which matches the layout MakeTemplate builds.
    return watermark->ListItem.value(0).dynamicCast<WartermarkTextInfo>()->Text;
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList FileNames(const QString &folder)
{
    // QDir::Hidden also lists dot-files, so a stray hidden file would still show up in the counts.
    // Sorting keeps the comparisons independent of directory order.
    return Sorted(QDir(folder).entryList(QDir::Files | QDir::Hidden));
}

} // namespace

class TestWatermarkTemplateManage : public QObject
{
    Q_OBJECT
private slots:
    void FirstStartMakesFolder()
    {
        QTemporaryDir root;
        // Neither "data" nor "wartermark" exists yet, so the constructor has to create the whole
        // path.
        const QString folder = root.filePath("data/wartermark");
        WatermarkTemplateManage store(folder);
        QVERIFY(store.Templates().isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(store.Folder(), QDir(folder).absolutePath());
    }

    void AddSaveReload()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("wartermark");
        const QSharedPointer<WatermarkTemplate> first = MakeTemplate("内部资料");
        const QSharedPointer<WatermarkTemplate> second = MakeTemplate("副本");
        {
            WatermarkTemplateManage store(folder);
            QVERIFY(store.Add(first));
            QVERIFY(store.Add(second));
            QVERIFY(store.SaveAll());
        }
        // Two templates give exactly two files, each named ID + ".json".
        QCOMPARE(FileNames(folder),
                 Sorted({first->WatermarkId + ".json", second->WatermarkId + ".json"}));
        WatermarkTemplateManage reloaded(folder);
        QCOMPARE(reloaded.Templates().size(), 2);
        QStringList texts;
        // The order of Templates() after a reload is not asserted, so the texts are sorted before
        // they are compared.
        for (const auto &watermark : reloaded.Templates())
            texts << TextOf(watermark);
        texts.sort();
        QCOMPARE(texts, Sorted({"内部资料", "副本"}));
        QCOMPARE(reloaded.FilePathForId(first->WatermarkId), QDir(folder).absoluteFilePath(first->WatermarkId + ".json"));
    }

    void AddReplacesSameId()
    {
        QTemporaryDir root;
        WatermarkTemplateManage store(root.filePath("w"));
        const QString id = NewWatermarkId();
        // The return value is ignored here; only the replacing Add on the next lines is checked.
        store.Add(MakeTemplate("old", id));
        store.Add(MakeTemplate("other"));
        const QSharedPointer<WatermarkTemplate> replacement = MakeTemplate("new", id);
        QVERIFY(store.Add(replacement));
        // The count stays at 2 and the replacement comes last, after "other". So the entry with
        // the same ID is dropped and the new one is appended, not written in its old slot.
        QCOMPARE(store.Templates().size(), 2);
        QCOMPARE(store.Templates().last(), replacement);
    }

    // Only UUID-shaped IDs name a file: nothing is written outside the folder or at all.
    void RefusedIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent folder") << "../x";
        QTest::newRow("parent then uuid") << "../" + NewWatermarkId();
        // mid(2) drops two characters and "a/" adds two, so the string is as long as a bare ID and
        // only its shape can refuse it.
        QTest::newRow("subfolder") << "a/" + NewWatermarkId().mid(2);
        QTest::newRow("empty") << "";
        QTest::newRow("braces") << "{" + NewWatermarkId() + "}";
        QTest::newRow("not hex") << "zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz";
        // A pattern that is not anchored at the end of the string would accept this one.
        QTest::newRow("trailing newline") << NewWatermarkId() + "\n";
    }

    void RefusedIds()
    {
        QFETCH(QString, id);
        QTemporaryDir root;
        // The folder is nested in "inner", so an ID beginning with "../" would land in inner,
        // which the last check requires to hold no files.
        const QString folder = root.filePath("inner/wartermark");
        WatermarkTemplateManage store(folder);
        const QSharedPointer<WatermarkTemplate> watermark = MakeTemplate("x", id);
        QVERIFY(store.FilePathForId(id).isEmpty());
        QVERIFY(!store.Add(watermark));
        QVERIFY(store.Templates().isEmpty());
        QVERIFY(!store.Save(watermark));
        // SaveAll still reports success when there is nothing to write.
        QVERIFY(store.SaveAll());
        QCOMPARE(FileNames(folder), QStringList());
        QCOMPARE(FileNames(root.filePath("inner")), QStringList());
    }

    // Files holding no usable template are moved aside byte for byte, never deleted, and
    // stay aside after a SaveAll.
    void UnusableFilesKeptAside()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("wartermark");
        QVERIFY(MakePath(folder));
        // Three kinds of unusable file: truncated JSON, valid JSON that is not an object, and a
        // well-formed template whose ID would name a path outside the folder.
        const QByteArray broken = "{\"WatermarkId\": ";
        const QByteArray array = "[]";
        QByteArray escaping = MakeTemplate("evil", "../evil")->ToJson();
        QVERIFY(WriteFileBytes(folder + "/broken.json", broken));
        // The upper-case ".JSON" extension is still read as a template file, as the check on its
        // moved copy shows.
        QVERIFY(WriteFileBytes(folder + "/array.JSON", array));
        QVERIFY(WriteFileBytes(folder + "/escaping.json", escaping));
        // Because this name is already taken, the store must move the array file to "-1" instead
        // of overwriting it.
        QVERIFY(WriteFileBytes(folder + "/array.JSON.unreadable", "taken"));

        WatermarkTemplateManage store(folder);
        QVERIFY(store.Templates().isEmpty());
        store.Add(MakeTemplate("kept"));
        QVERIFY(store.SaveAll());
        QCOMPARE(ReadFileBytes(folder + "/broken.json.unreadable"), broken);
        QCOMPARE(ReadFileBytes(folder + "/array.JSON.unreadable-1"), array);
        QCOMPARE(ReadFileBytes(folder + "/array.JSON.unreadable"), QByteArray("taken"));
        QCOMPARE(ReadFileBytes(folder + "/escaping.json.unreadable"), escaping);
        QVERIFY(!QFileInfo::exists(root.filePath("evil.json")));
        // Five files are left: four ".unreadable" files plus the file for the kept template.
        QCOMPARE(FileNames(folder).size(), 5);
        // A fresh store loads only the kept template, so ".unreadable" files are never read as
        // templates.
        QCOMPARE(WatermarkTemplateManage(folder).Templates().size(), 1);
    }

    // A file named other than its ID loads under the ID and is rewritten under it.
    void MisnamedFileRewritten()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("wartermark");
        QVERIFY(MakePath(folder));
        const QSharedPointer<WatermarkTemplate> watermark = MakeTemplate("moved");
        // The file name has nothing to do with the ID inside the file.
        QVERIFY(WriteFileBytes(folder + "/old-name.json", watermark->ToJson()));
        WatermarkTemplateManage store(folder);
        QCOMPARE(store.Templates().size(), 1);
        QCOMPARE(store.Templates().first()->WatermarkId, watermark->WatermarkId);
        QVERIFY(store.SaveAll());
        // After SaveAll, "old-name.json" is gone and only the file named by the ID remains.
        QCOMPARE(FileNames(folder), QStringList{watermark->WatermarkId + ".json"});
    }

    // A removed template's file goes at the next SaveAll; a file the store never read stays.
    void RemoveById()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("wartermark");
        const QSharedPointer<WatermarkTemplate> removed = MakeTemplate("removed");
        const QSharedPointer<WatermarkTemplate> kept = MakeTemplate("kept");
        {
            WatermarkTemplateManage store(folder);
            store.Add(removed);
            store.Add(kept);
            QVERIFY(store.SaveAll());
        }
        WatermarkTemplateManage store(folder);
        // Removing an ID the store does not hold returns false and leaves the count unchanged.
        QVERIFY(!store.RemoveById(NewWatermarkId()));
        QCOMPARE(store.Templates().size(), 2);
        QVERIFY(store.RemoveById(removed->WatermarkId));
        QCOMPARE(store.Templates().size(), 1);
        // The file survives RemoveById itself and disappears only at the SaveAll below.
        QVERIFY(QFileInfo::exists(store.FilePathForId(removed->WatermarkId)));

        const QSharedPointer<WatermarkTemplate> arrived = MakeTemplate("from another process");
        // This file is written after the store has loaded, so the store never read it, and SaveAll
        // has to leave it alone.
        QVERIFY(WriteFileBytes(store.FilePathForId(arrived->WatermarkId), arrived->ToJson()));
        QVERIFY(store.SaveAll());
        QCOMPARE(FileNames(folder), Sorted({kept->WatermarkId + ".json", arrived->WatermarkId + ".json"}));
    }

    void SaveReplacesWholeFile()
    {
        QTemporaryDir root;
        WatermarkTemplateManage store(root.filePath("wartermark"));
        // The 2000-character text is saved first, then a short one. If Save did not truncate the
        // file, the tail of the longer JSON would remain and the byte comparison would fail.
        const QSharedPointer<WatermarkTemplate> watermark = MakeTemplate(QString(2000, 'a'));
        QVERIFY(store.Save(watermark));
        watermark->ListItem.first().dynamicCast<WartermarkTextInfo>()->Text = "short";
        QVERIFY(store.Save(watermark));
        QCOMPARE(ReadFileBytes(store.FilePathForId(watermark->WatermarkId)), watermark->ToJson());
    }

    void InstanceFolders()
    {
        const QString defaultFolder = WatermarkTemplateManage::DefaultFolder();
        QCOMPARE(defaultFolder,
                 QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath("wartermark"));
        // The default folder must not be relative to the working directory.
        QVERIFY(!defaultFolder.startsWith(QDir::currentPath() + "/wartermark"));
        QTemporaryDir root;
        // Pointing the shared instance at a temporary folder keeps the test away from the real
        // application data folder.
        WatermarkTemplateManage::ResetInstance(root.filePath("wartermark"));
        WatermarkTemplateManage *store = WatermarkTemplateManage::Instance();
        // Repeated calls to Instance return the same object.
        QCOMPARE(store, WatermarkTemplateManage::Instance());
        QCOMPARE(store->Folder(), QDir(root.filePath("wartermark")).absolutePath());
        QVERIFY(QFileInfo(store->Folder()).isDir());
    }
};

OFD_TEST_MAIN(TestWatermarkTemplateManage)
#include "tst_watermarktemplatemanage.moc"
