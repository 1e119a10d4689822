/*
 * Checks the edit message classes. Each action event reports its own type code, which receivers
 * switch on before casting. A fresh event holds no optional values and no set flags. Setters store
 * values that getters hand back as shared pointers. View statuses start with the state they were
 * given and null object pointers, and their concrete kind can be recovered by casting.
 */
#include "edit/EditActionEvent_Block.h"
#include "edit/EditActionEvent_Font.h"
#include "edit/EditActionEvent_Image.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditActionEvent_Path.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/EditViewStatus_Text.h"

#include <QtTest>

// Registered so a data column can hold events of mixed subclasses behind one base type.
Q_DECLARE_METATYPE(QSharedPointer<EditActionEvent>)

class TestEditMessages : public QObject
{
    Q_OBJECT

private slots:
    // Receivers route by the type code and then cast: each class must report its own.
    void TypeCodes_data()
    {
        QTest::addColumn<QSharedPointer<EditActionEvent>>("action");
        QTest::addColumn<int>("type");
        QTest::newRow("base") << QSharedPointer<EditActionEvent>::create() << 0;
        // Each subclass is stored through a base pointer, so the type code is read through the
        // base type, as a receiver reads it.
        QTest::newRow("model") << QSharedPointer<EditActionEvent>(new EditActionEvent_Model) << 1;
        QTest::newRow("operation") << QSharedPointer<EditActionEvent>(new EditActionEvent_Operation) << 2;
        QTest::newRow("font") << QSharedPointer<EditActionEvent>(new EditActionEvent_Font) << 3;
        QTest::newRow("block") << QSharedPointer<EditActionEvent>(new EditActionEvent_Block) << 4;
        QTest::newRow("image") << QSharedPointer<EditActionEvent>(new EditActionEvent_Image) << 5;
        QTest::newRow("path") << QSharedPointer<EditActionEvent>(new EditActionEvent_Path) << 6;
        QTest::newRow("toolbar") << QSharedPointer<EditActionEvent>(new EditActionEvent_Toolbar) << 7;
    }
    void TypeCodes()
    {
        QFETCH(QSharedPointer<EditActionEvent>, action);
        QFETCH(int, type);
        QCOMPARE(action->GetActionType(), type);
    }

    // A fresh message changes nothing: every optional value is absent, every flag false.
    void FreshMessagesCarryNothing()
    {
        const EditActionEvent_Font font;
        // Optional getters return null shared pointers when unset, so negation tests for absence
        // rather than for a zero value.
        QVERIFY(!font.GetFont() && !font.GetFontSize() && !font.GetLineSpacing() && !font.GetLetterSpacing());
        QVERIFY(!font.GetCharAlign() && !font.GetLineAlign());
        QVERIFY(!font.IsToggleBold() && !font.IsToggleItalic());
        const EditActionEvent_Operation operation;
        QVERIFY(!operation.GetColor() && !operation.IsInsertText() && !operation.IsInsertImage());
        QVERIFY(operation.GetImageData().isEmpty());
        const EditActionEvent_Block block;
        QVERIFY(!block.GetX() && !block.GetY() && !block.GetWidth() && !block.GetWidthFixed());
        const EditActionEvent_Path path;
        QVERIFY(!path.GetAlpha() && !path.GetRotation() && !path.GetColor() && !path.GetLineWidth());
        QVERIFY(!path.GetX() && !path.GetY() && !path.GetWidth() && !path.GetHeight() && !path.IsKeepRatio());
        const EditActionEvent_Image image;
        QVERIFY(!image.GetAlpha() && !image.GetHeight() && !image.IsKeepRatio());
        // Model and toolbar carry plain integers instead of optional values, and these start at 0.
        QCOMPARE(EditActionEvent_Model().GetModel(), 0);
        QCOMPARE(EditActionEvent_Toolbar().command, 0);
    }

    // Setting one value fills that value alone; setting it again replaces the held copy,
    // and a getter's copy taken before keeps the old value.
    void OptionalValuesAreHeldCopies()
    {
        EditActionEvent_Font font;
        font.SetFontSize(12);
        // This copy keeps 12 after the next set, which shows the setter replaces the held pointer
        // instead of writing through it.
        const QSharedPointer<double> first = font.GetFontSize();
        font.SetFontSize(0.5);
        QCOMPARE(*first, 12.0);
        QCOMPARE(*font.GetFontSize(), 0.5);
        QVERIFY(!font.GetFont() && !font.GetLineSpacing() && !font.GetCharAlign() && !font.IsToggleBold());

        EditActionEvent_Block block;
        block.SetWidthFixed(false);
        // A stored false is still present: the pointer is non-null while its value is false, so
        // presence and value must be tested separately.
        QVERIFY(block.GetWidthFixed());
        QCOMPARE(*block.GetWidthFixed(), false);

        EditActionEvent_Path path;
        path.SetWidth(40);
        path.SetKeepRatio(true);
        QCOMPARE(*path.GetWidth(), 40.0);
        QVERIFY(path.IsKeepRatio());
        QVERIFY(!path.GetHeight());
    }

    void ViewStatusesStartEmpty()
    {
        const EditViewStatus_Text text;
        // A text status built without arguments starts in the Changed state.
        QCOMPARE(text.state, int(EditViewStatus::Changed));
        QVERIFY(!text.textBlock && !text.editPage);
        const EditViewStatus_Image image(EditViewStatus::ShowProperties);
        // The constructor stores the given state; ShowProperties compares equal to 1.
        QCOMPARE(image.state, 1);
        QVERIFY(!image.imageManage);
        const QSharedPointer<EditViewStatus> nothing(new EditViewStatus_Path(EditViewStatus::NothingSelected));
        // Through a base pointer, dynamicCast is what tells a path status from a text status.
        QVERIFY(nothing.dynamicCast<EditViewStatus_Path>());
        QVERIFY(!nothing.dynamicCast<EditViewStatus_Text>());
        QVERIFY(!nothing.dynamicCast<EditViewStatus_Path>()->pathManage);
    }
};

QTEST_GUILESS_MAIN(TestEditMessages)
#include "tst_editmessages.moc"
