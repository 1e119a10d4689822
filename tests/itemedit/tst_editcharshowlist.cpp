/*
 * Checks the per-character edit records and the free functions that keep them in a shared list:
 * storing and removing by character index, the neutral answers for a null or empty list, and how a
 * record turns page font, edited font and CTM scale into a paint scale, a painter font and a pen.
 * Record builds a record with chosen sizes and a fixed colour that the style checks compare
 * against. Many cases paint into a 4 by 4 image only to obtain a QPainter whose transform, pen and
 * font can then be inspected.
 */
#include "core/OfdUnits.h"
#include "itemedit/EditCharShowInfo.h"
#include "itemedit/EditCharShowList.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>

namespace {

// With the defaults the scale is 1: edited size 10 over page size 10 times CTM scale 1. The colour
// (200, 10, 20) is the one the style cases expect on pen and brush.
QSharedPointer<EditCharShowInfo> Record(int index, double pageSize = 10, double editedSize = 10, double ctmScale = 1)
{
    auto record = QSharedPointer<EditCharShowInfo>::create();
    record->SetCharIndex(index);
    QFont pageFont;
    pageFont.setPointSizeF(pageSize);
    QFont font;
    font.setPointSizeF(editedSize);
    record->SetPageFont(pageFont);
    record->SetFont(font);
    record->SetCtmScale(ctmScale);
    record->SetColor(QColor(200, 10, 20));
    return record;
}

} // namespace

class TestEditCharShowList : public QObject
{
    Q_OBJECT

private slots:
    void StoringReplacesTheRecordOfTheSameIndexAtTheEnd()
    {
        auto list = EditCharShowListPtr::create();
        const auto first = Record(3);
        const auto other = Record(5);
        const auto second = Record(3);
        // Storing index 3 again drops the old record and appends the new one, so [first, other]
        // becomes [other, second].
        SetCharShowInfo(list, first);
        SetCharShowInfo(list, other);
        SetCharShowInfo(list, second);
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->at(0), other);
        QCOMPARE(list->at(1), second);
        QCOMPARE(FindCharShowInfo(list, 3), second);

        // Removal reports true only when a record was there; the second call finds nothing.
        QVERIFY(RemoveCharShowInfo(list, 3));
        QVERIFY(!HasCharShowInfo(list, 3));
        QVERIFY(!RemoveCharShowInfo(list, 3));
        QCOMPARE(list->size(), 1);
    }

    void LookupsWithoutARecordGiveTheNeutralAnswer()
    {
        // A null list pointer and an empty list must give the same answers, and setting a
        // transform on either must not crash.
        for (const EditCharShowListPtr &list : {EditCharShowListPtr(), EditCharShowListPtr::create()}) {
            QVERIFY(!HasCharShowInfo(list, 0));
            // No record means shown, scale 1, a null italic answer, and no change to the painter's
            // transform.
            QVERIFY(IsCharShown(list, 0));
            QCOMPARE(GetCharShowScale(list, 0), 1.0);
            QVERIFY(GetCharShowItalic(list, 0).isNull());
            QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            QVERIFY(!ApplyCharShowOffset(list, &painter, 0));
            QVERIFY(!ApplyCharShowStyle(list, &painter, 0, true));
            QCOMPARE(painter.transform(), QTransform());
            SetCharShowTransform(list, 0, QTransform::fromScale(2, 2));
        }
    }

    void DeletedCharactersAreHidden()
    {
        auto list = EditCharShowListPtr::create();
        auto record = Record(2);
        record->SetVisible(false);
        SetCharShowInfo(list, record);
        // Only the index whose record is hidden is affected; index 1 has no record and stays
        // shown.
        QVERIFY(!IsCharShown(list, 2));
        QVERIFY(IsCharShown(list, 1));
    }

    void ScaleIsTheSizeChangeInTextObjectUnits_data()
    {
        QTest::addColumn<double>("pageSize");
        QTest::addColumn<double>("editedSize");
        QTest::addColumn<double>("ctmScale");
        QTest::addColumn<double>("scale");
        // Scale is edited size over page size times CTM scale: 20 / (10 × 2) = 1, 20 / (10 × 1) =
        // 2, and 6 / (12 × 0.5) = 1.
        QTest::newRow("page size times CTM scale is no change") << 10.0 << 20.0 << 2.0 << 1.0;
        QTest::newRow("doubled") << 10.0 << 20.0 << 1.0 << 2.0;
        QTest::newRow("halved under a CTM scale") << 12.0 << 6.0 << 0.5 << 1.0;
    }

    void ScaleIsTheSizeChangeInTextObjectUnits()
    {
        QFETCH(double, pageSize);
        QFETCH(double, editedSize);
        QFETCH(double, ctmScale);
        QFETCH(double, scale);
        auto list = EditCharShowListPtr::create();
        SetCharShowInfo(list, Record(0, pageSize, editedSize, ctmScale));
        QCOMPARE(GetCharShowScale(list, 0), scale);
    }

    void ScaleOfPixelSizedFontsComesFromTheirMillimetreSize()
    {
        auto record = QSharedPointer<EditCharShowInfo>::create();
        QFont pageFont;
        pageFont.setPixelSize(20);
        QFont font;
        font.setPixelSize(40);
        record->SetPageFont(pageFont);
        record->SetFont(font);
        // Pixel sizes give the same ratio: 40 / 20 = 2, and with CTM scale 2 it becomes 40 / (20 ×
        // 2) = 1.
        QCOMPARE(record->GetScale(), 2.0);
        record->SetCtmScale(2);
        QCOMPARE(record->GetScale(), 1.0);
        QVERIFY(record->GetPageFontSize() > 0);
        // Text drawn with the font gets a valid size in text-object units.
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        record->ApplyStyle(&painter, false);
        // The edited 40 px divided by the CTM scale 2 gives 20 px, set on the painter as
        // PxToPt(20) points.
        QCOMPARE(painter.font().pointSizeF(), PxToPt(20));
    }

    void ApplyScaleOnlyScalesAChangedSize()
    {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // Equal sizes return false and leave the painter untouched; 15 over 10 then scales both
        // axes by 1.5.
        QVERIFY(!Record(0, 10, 10)->ApplyScale(&painter));
        QCOMPARE(painter.transform(), QTransform());
        QVERIFY(Record(0, 10, 15)->ApplyScale(&painter));
        QCOMPARE(painter.transform().m11(), 1.5);
        QCOMPARE(painter.transform().m22(), 1.5);
    }

    void CloneAndEqualsIgnoreWhatPaintingWrites()
    {
        const QSharedPointer<EditCharShowInfo> record = Record(3, 10, 12, 2);
        record->SetOffset(4, 5);
        record->SetTransform(QTransform::fromTranslate(9, 9));
        const QSharedPointer<EditCharShowInfo> copy = record->Clone();
        // The clone is a new object, and the transform that painting writes is reset to identity
        // while the offset is copied.
        QVERIFY(copy != record);
        QCOMPARE(copy->GetTransform(), QTransform());
        QCOMPARE(copy->GetOffsetY(), 5.0);
        QVERIFY(copy->Equals(*record));
        copy->SetVisible(false);
        copy->SetPageFont(QFont(QStringLiteral("DejaVu Sans")));
        // Visibility and the page font are left out of Equals, yet the changed page family is
        // still reported by FamilyChanged; a changed offset does make the records differ.
        QVERIFY(copy->Equals(*record));
        QVERIFY(copy->FamilyChanged());
        copy->SetOffset(4, 5.5);
        QVERIFY(!copy->Equals(*record));
    }

    void ItalicIsASharedFlagOnlyForEditedCharacters()
    {
        auto list = EditCharShowListPtr::create();
        auto upright = Record(0);
        auto slanted = Record(1);
        QFont italic = slanted->GetFont();
        italic.setItalic(true);
        slanted->SetFont(italic);
        SetCharShowInfo(list, upright);
        SetCharShowInfo(list, slanted);
        // Each character with a record gets a non-null answer taken from its own font; index 2 has
        // no record and gets null.
        QVERIFY(!GetCharShowItalic(list, 0).isNull());
        QCOMPARE(*GetCharShowItalic(list, 0), false);
        QCOMPARE(*GetCharShowItalic(list, 1), true);
        QVERIFY(GetCharShowItalic(list, 2).isNull());
    }

    void OffsetAndTransformAreAppliedToTheRecord()
    {
        auto list = EditCharShowListPtr::create();
        auto record = Record(4);
        record->SetOffset(7, -3);
        SetCharShowInfo(list, record);
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.scale(2, 2);
        QVERIFY(ApplyCharShowOffset(list, &painter, 4));
        // The offset (7, -3) goes through the painter's existing scale of 2, so the origin maps to
        // (14, -6).
        QCOMPARE(painter.transform().map(QPointF(0, 0)), QPointF(14, -6));

        SetCharShowTransform(list, 4, QTransform::fromTranslate(1, 2));
        // Setting the transform through the list writes it into the stored record itself.
        QCOMPARE(record->GetTransform(), QTransform::fromTranslate(1, 2));
    }

    void OutlineStyleWidthFollowsTheWeight_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("penWidth");
        // Bold and DemiBold outline with a 1.0 pen and lighter weights with 0.1; in every case pen
        // and solid brush take the record colour and the painter's font is left as it was.
        QTest::newRow("bold") << int(QFont::Bold) << 1.0;
        QTest::newRow("demibold") << int(QFont::DemiBold) << 1.0;
        QTest::newRow("medium") << int(QFont::Medium) << 0.1;
        QTest::newRow("normal") << int(QFont::Normal) << 0.1;
    }

    void OutlineStyleWidthFollowsTheWeight()
    {
        QFETCH(int, weight);
        QFETCH(double, penWidth);
        auto list = EditCharShowListPtr::create();
        auto record = Record(0);
        QFont font = record->GetFont();
        font.setWeight(weight);
        record->SetFont(font);
        SetCharShowInfo(list, record);
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        const QFont before = painter.font();
        QVERIFY(ApplyCharShowStyle(list, &painter, 0, true));
        QCOMPARE(painter.pen().widthF(), penWidth);
        QCOMPARE(painter.pen().color(), QColor(200, 10, 20));
        QCOMPARE(painter.brush().color(), QColor(200, 10, 20));
        QCOMPARE(painter.brush().style(), Qt::SolidPattern);
        QCOMPARE(painter.font(), before);
    }

    void TextStyleSetsTheFontInTextObjectUnits_data()
    {
        QTest::addColumn<double>("ctmScale");
        QTest::addColumn<double>("pointSize");
        // The font size is the edited size divided by the CTM scale: 20 / 1 = 20 and 20 / 2 = 10.
        QTest::newRow("unscaled") << 1.0 << 20.0;
        QTest::newRow("CTM scale 2") << 2.0 << 10.0;
    }

    void TextStyleSetsTheFontInTextObjectUnits()
    {
        QFETCH(double, ctmScale);
        QFETCH(double, pointSize);
        auto list = EditCharShowListPtr::create();
        SetCharShowInfo(list, Record(0, 10, 20, ctmScale));
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QVERIFY(ApplyCharShowStyle(list, &painter, 0, false));
        QCOMPARE(painter.font().pointSizeF(), pointSize);
        QCOMPARE(painter.pen().color(), QColor(200, 10, 20));
    }
};

OFD_TEST_MAIN(TestEditCharShowList)
#include "tst_editcharshowlist.moc"
