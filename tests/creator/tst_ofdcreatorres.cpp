/*
 * Checks OfdCreatorRes through the OfdCreator calls that add fonts, colour spaces, draw parameters
 * and multimedia, reading back the XML trees and file lists of the public and document resource
 * parts. Each Add call returns the ID written on its element. For fonts, colour spaces and media,
 * adding an equal resource again returns the earlier ID instead of adding an element. A resource
 * with bytes also contributes a file, whose name comes from MakeResFileName.
 */
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorRes.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "support/TestMain.h"

#include <QtTest>

// Lets the font pointer serve as a QTest data column type.
Q_DECLARE_METATYPE(QSharedPointer<OfdTypeFont>)

// The resource writer: equal resources written once, embedded and named fonts kept apart,
// files named after their IDs and stored where their elements say.
namespace {

// The family and font names are the same; only a font given bytes gets a FontFile, which makes it
// embedded.
QSharedPointer<OfdTypeFont> Font(const QString &name, const QByteArray &bytes = QByteArray(), bool bold = false)
{
    auto font = QSharedPointer<OfdTypeFont>::create();
    font->FamilyName = name;
    font->FontName = name;
    font->FontBytes = bytes;
    font->FontFile = bytes.isEmpty() ? QString() : QStringLiteral("/Doc_0/Res/simsun.ttf");
    font->Bold = bold;
    return font;
}

// Every media item names the same source file, so the written names differ only by the ID the
// writer inserts.
QSharedPointer<OfdTypeMultiMedia> Media(const QString &format, const QByteArray &bytes)
{
    auto media = QSharedPointer<OfdTypeMultiMedia>::create();
    media->Type = QStringLiteral("Image");
    media->Format = format;
    media->MediaFile = QStringLiteral("Res/image_80.png");
    media->MediaBytes = bytes;
    return media;
}

// Gathers the Path of each entry a resource part returns, in order.
QStringList FilePaths(const PackageEntryList &files)
{
    QStringList paths;
    for (const PackageEntryPtr &file : files)
        paths << file->Path;
    return paths;
}

} // namespace

class TstOfdCreatorRes : public QObject
{
    Q_OBJECT

private slots:
    void fontsAreSharedOnlyWhenTheyAreTheSame_data();
    void fontsAreSharedOnlyWhenTheyAreTheSame();
    void embeddedFontElementAndFileStayTogether_data();
    void embeddedFontElementAndFileStayTogether();
    void colourSpacesAndDrawParams();
    void mediaAreSharedByTypeFormatAndBytes();
    void fileNames_data();
    void fileNames();
};

void TstOfdCreatorRes::fontsAreSharedOnlyWhenTheyAreTheSame_data()
{
    QTest::addColumn<QSharedPointer<OfdTypeFont>>("first");
    QTest::addColumn<QSharedPointer<OfdTypeFont>>("second");
    QTest::addColumn<bool>("shared");
    QTest::newRow("same named font") << Font("宋体") << Font("宋体") << true;
    QTest::newRow("bold differs") << Font("宋体") << Font("宋体", {}, true) << false;
    QTest::newRow("same embedded bytes") << Font("宋体", "FACE") << Font("宋体", "FACE") << true;
    QTest::newRow("other embedded bytes") << Font("宋体", "FACE") << Font("宋体", "SUBSET") << false;
    // A named font is never answered by an embedded one, which may be a subset.
    QTest::newRow("named after embedded") << Font("宋体", "SUBSET") << Font("宋体") << false;
    QTest::newRow("embedded after named") << Font("宋体") << Font("宋体", "FACE") << false;
}

void TstOfdCreatorRes::fontsAreSharedOnlyWhenTheyAreTheSame()
{
    QFETCH(QSharedPointer<OfdTypeFont>, first);
    QFETCH(QSharedPointer<OfdTypeFont>, second);
    QFETCH(bool, shared);
    OfdCreator creator;
    // Both fonts are added with renumbering on, so each ID comes from the creator.
    const int firstId = creator.AddFont(first, true);
    const int secondId = creator.AddFont(second, true);
    QVERIFY(firstId > 0);
    QVERIFY(secondId > 0);
    QCOMPARE(firstId == secondId, shared);
    // A shared font adds no second element to PublicRes.
    QCOMPARE(creator.GetPublicRes()->GetRoot()->GetChild(QStringLiteral("Fonts"))->GetChildren().size(), shared ? 1 : 2);
}

void TstOfdCreatorRes::embeddedFontElementAndFileStayTogether_data()
{
    QTest::addColumn<bool>("renumber");
    QTest::addColumn<int>("ownId");
    QTest::addColumn<int>("expectedId");
    // Renumbering ignores the font's own ID 7 and takes 1 from the creator's counter; without
    // renumbering, 7 is kept, and 0 counts as having no ID.
    QTest::newRow("renumbered") << true << 7 << 1;
    QTest::newRow("own ID kept") << false << 7 << 7;
    QTest::newRow("no own ID") << false << 0 << 1;
}

void TstOfdCreatorRes::embeddedFontElementAndFileStayTogether()
{
    QFETCH(bool, renumber);
    QFETCH(int, ownId);
    QFETCH(int, expectedId);
    OfdCreator creator;
    const QSharedPointer<OfdTypeFont> font = Font(QStringLiteral("SimSun"), "FACE");
    font->ID = ownId;
    QCOMPARE(creator.AddFont(font, renumber), expectedId);
    const XmlNodePtr element = creator.GetPublicRes()->GetRoot()->GetChild(QStringLiteral("Fonts"))->GetChildren().first();
    // The written file name is the FontFile's base name with the ID inserted before the suffix.
    const QString name = QStringLiteral("simsun_%1.ttf").arg(expectedId);
    QCOMPARE(element->GetChild(QStringLiteral("FontFile"))->GetText(), name);
    // A font that is not bold writes no Bold attribute.
    QVERIFY(element->GetAttribute(QStringLiteral("Bold")).isNull());
    // The resource part comes first, then the font file under /Doc_0/Res/.
    QCOMPARE(FilePaths(creator.GetPublicRes()->GetFiles()),
             QStringList({"/Doc_0/PublicRes.xml", "/Doc_0/Res/" + name}));
}

void TstOfdCreatorRes::colourSpacesAndDrawParams()
{
    OfdCreator creator;
    auto rgb = QSharedPointer<OfdTypeColorSpace>::create();
    rgb->Type = QStringLiteral("RGB");
    auto gray = QSharedPointer<OfdTypeColorSpace>::create();
    gray->Type = QStringLiteral("GRAY");
    gray->BitsPerComponent = 1;
    const int rgbId = creator.AddColorSpace(rgb);
    // Different colour spaces take consecutive IDs, and the same one added again returns its first
    // ID.
    QCOMPARE(creator.AddColorSpace(gray), rgbId + 1);
    QCOMPARE(creator.AddColorSpace(rgb), rgbId);
    const XmlNodeList spaces = creator.GetPublicRes()->GetRoot()->GetChild(QStringLiteral("ColorSpaces"))->GetChildren();
    // The RGB space, with BitsPerComponent left as constructed, writes only ID and Type.
    QCOMPARE(spaces.at(0)->GetAttributes(), QVector<XmlAttribute>({{"ID", "1"}, {"Type", "RGB"}}));
    QCOMPARE(spaces.at(1)->GetAttribute(QStringLiteral("BitsPerComponent")), QStringLiteral("1"));

    auto drawParam = QSharedPointer<OfdTypeDrawParam>::create();
    drawParam->Attributes = {{"ID", "5"}, {"LineWidth", "0.353"}};
    drawParam->FillColor = QSharedPointer<OfdTypeColor>::create();
    drawParam->FillColor->Value = {255, 0, 128};
    drawParam->StrokeColor = QSharedPointer<OfdTypeColor>::create();
    drawParam->StrokeColor->Alpha = 128;
    drawParam->StrokeColor->Value = {float(1.0 / 3)};
    const int first = creator.AddDrawParam(drawParam, nullptr);
    // Draw parameters are not shared: the same object added twice gets two IDs.
    QVERIFY(creator.AddDrawParam(drawParam, nullptr) != first);
    const XmlNodePtr element =
        creator.GetDocumentRes()->GetRoot()->GetChild(QStringLiteral("DrawParams"))->GetChildren().first();
    // The ID given in Attributes, 5, is replaced by the one assigned, while the other attributes
    // are kept.
    QCOMPARE(element->GetAttributes(), QVector<XmlAttribute>({{"ID", QString::number(first)}, {"LineWidth", "0.353"}}));
    // No colour space found: none is named, so the colour takes the default.
    QCOMPARE(element->GetChild(QStringLiteral("FillColor"))->GetAttributes(),
             QVector<XmlAttribute>({{"Value", "255 0 128"}}));
    // One third is written with six significant digits, as 0.333333.
    QCOMPARE(element->GetChild(QStringLiteral("StrokeColor"))->GetAttributes(),
             QVector<XmlAttribute>({{"Alpha", "128"}, {"Value", "0.333333"}}));
}

void TstOfdCreatorRes::mediaAreSharedByTypeFormatAndBytes()
{
    OfdCreator creator;
    const int id = creator.AddMultiMedia(Media(QString(), "PNGDATA"));
    // Media are shared only when Type, Format and bytes all match, so an empty format differs from
    // "png".
    QCOMPARE(creator.AddMultiMedia(Media(QString(), "PNGDATA")), id);
    QVERIFY(creator.AddMultiMedia(Media(QStringLiteral("png"), "PNGDATA")) != id);
    QVERIFY(creator.AddMultiMedia(Media(QString(), "OTHER")) != id);
    const XmlNodePtr element =
        creator.GetDocumentRes()->GetRoot()->GetChild(QStringLiteral("MultiMedias"))->GetChildren().first();
    QCOMPARE(element->GetAttributes(), QVector<XmlAttribute>({{"ID", QString::number(id)}, {"Type", "Image"}}));
    // The ID is inserted into the source name image_80.png.
    QCOMPARE(element->GetChild(QStringLiteral("MediaFile"))->GetText(), QStringLiteral("image_80_%1.png").arg(id));
    const QStringList paths = FilePaths(creator.GetDocumentRes()->GetFiles());
    // DocumentRes.xml comes first, then one file for each of the three distinct media.
    QCOMPARE(paths.size(), 4);
    QCOMPARE(paths.at(1), QStringLiteral("/Doc_0/Res/image_80_%1.png").arg(id));
}

void TstOfdCreatorRes::fileNames_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("name");
    QTest::newRow("suffix") << "/Doc_0/Res/simsun.ttf" << "simsun_12.ttf";
    // Only the last dot starts the suffix, a reference without a dot gets the ID appended, and
    // folders in the reference are dropped.
    QTest::newRow("two dots") << "a.b.png" << "a.b_12.png";
    QTest::newRow("no suffix") << "FONTDATA" << "FONTDATA_12";
    QTest::newRow("empty") << "" << "_12";
}

void TstOfdCreatorRes::fileNames()
{
    QFETCH(QString, reference);
    QTEST(OfdCreatorRes::MakeResFileName(QStringLiteral("12"), reference), "name");
}

OFD_TEST_MAIN(TstOfdCreatorRes)
#include "tst_ofdcreatorres.moc"
