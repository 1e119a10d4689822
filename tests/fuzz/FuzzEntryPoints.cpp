/*
 * Implements the four fuzz targets, each of which runs one input's bytes through one layer of the
 * reader and reports whether it reached its final stage. FuzzPackage and FuzzPageContent both open
 * a package through OfdToImage and share PaintPages. FuzzPageContent places its input inside a
 * fixed package that ContentPackage builds once. FuzzXml also checks that a parsed tree writes XML
 * which reads back and writes out unchanged, and calls Fault to abort when it does not.
 * RunFuzzTarget dispatches on the enum, and FuzzTargetName gives the folder name of each target.
 */
#include "FuzzEntryPoints.h"

#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlRes.h"
#include "model/OfdXmlRoot.h"
#include "print/OfdToImage.h"
#include "support/OfdPackageBuilder.h"
#include "support/XmlTreeDifference.h"

#include <QBuffer>
#include <QImage>
#include <QXmlStreamReader>

#include <cstdlib>

namespace {

// Pages of a package painted per input: the first ones show the faults, later ones
// only repeat the work.
constexpr int MaxPackagePages = 3;
// Small pictures paint every object while keeping each input cheap.
constexpr float PageScale = 0.25f;
// Caps the entries FuzzZip reads per input, so an archive that lists many names still costs little
// per run; entries past the cap are listed but not read.
constexpr int MaxZipEntries = 256;

// The entry that FuzzPageContent replaces with the input before the package is built and its first
// page painted.
const QString ContentPath = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");

// Stops the run so that libFuzzer keeps the input: the code accepted what it then broke.
void Fault(const char *what, const QString &detail)
{
    // The "[Fuzz]" prefix is what lets DropMessages in the libFuzzer program print this line while
    // it drops every other non-fatal message.
    qCritical("[Fuzz] %s %s", what, qPrintable(detail));
    std::abort();
}

// Encodes a 4 by 4 image filled with a half-transparent colour (alpha 128) as PNG bytes, used as
// the package's one image resource.
QByteArray SmallPng()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Resources that page content can name by ID: fonts, colour spaces, drawing parameters
// (one inheriting from another), an image and a composite unit, and a template page.
OfdPackageBuilder ContentPackage()
{
    // Each part below has its %1 replaced by this namespace, so the ofd: prefix in every part
    // names the namespace the builder itself uses.
    const QString ns = OfdPackageBuilder::OfdNamespace;
    // IDs are kept apart across all parts (10s colour spaces, 20s draw parameters, 2 and 3 fonts,
    // 30 the image, 40s the composite unit, 50s the template), so an ID in fuzzed content matches
    // at most one resource.
    const QString publicRes = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res xmlns:ofd=\"%1\" BaseLoc=\"Res\">"
        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"10\" Type=\"RGB\" BitsPerComponent=\"8\"/>"
        "<ofd:ColorSpace ID=\"11\" Type=\"CMYK\"/><ofd:ColorSpace ID=\"12\" Type=\"GRAY\"/></ofd:ColorSpaces>"
        "<ofd:DrawParams><ofd:DrawParam ID=\"20\" LineWidth=\"0.5\"><ofd:FillColor Value=\"255 0 0\"/>"
        "<ofd:StrokeColor Value=\"0 0 255\"/></ofd:DrawParam>"
        "<ofd:DrawParam ID=\"21\" Relative=\"20\" Join=\"Round\" Cap=\"Square\" DashPattern=\"1 2\"/></ofd:DrawParams>"
        "<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"SimSun\" FamilyName=\"SimSun\"/>"
        "<ofd:Font ID=\"3\" FontName=\"Times New Roman\" Bold=\"true\"/></ofd:Fonts></ofd:Res>").arg(ns);
    // The MediaFile name image_30.png under BaseLoc Res matches the entry Doc_0/Res/image_30.png
    // added below.
    const QString documentRes = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res xmlns:ofd=\"%1\" BaseLoc=\"Res\">"
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"30\" Type=\"Image\"><ofd:MediaFile>image_30.png</ofd:MediaFile>"
        "</ofd:MultiMedia></ofd:MultiMedias>"
        "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"40\" Width=\"10\" Height=\"10\">"
        "<ofd:Content><ofd:PathObject ID=\"41\" Boundary=\"0 0 10 10\" Fill=\"true\">"
        "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Content>"
        "</ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>").arg(ns);
    const QString templatePage = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page xmlns:ofd=\"%1\"><ofd:Content>"
        "<ofd:Layer ID=\"51\"><ofd:PathObject ID=\"52\" Boundary=\"5 5 20 20\" Stroke=\"true\">"
        "<ofd:AbbreviatedData>M 0 0 L 20 20</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>"
        "</ofd:Content></ofd:Page>").arg(ns);
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // The page area 0 0 210 297 is an A4 page in millimetres; the extra XML links DocumentRes.xml
    // and template page 50 to the parts stored below.
    builder.SetDocumentXml(100, OfdPackageBuilder::PageEntry(1, 0), QStringLiteral("0 0 210 297"),
                           QStringLiteral("<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                                          "<ofd:TemplatePage ID=\"50\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"));
    // Parts are stored without compression.
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"), publicRes, OfdPackageBuilder::Stored);
    builder.SetXml(QStringLiteral("Doc_0/DocumentRes.xml"), documentRes, OfdPackageBuilder::Stored);
    builder.SetXml(QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"), templatePage, OfdPackageBuilder::Stored);
    builder.SetEntry(QStringLiteral("Doc_0/Res/image_30.png"), SmallPng(), OfdPackageBuilder::Stored);
    return builder;
}

// Document-level parts read as the panels and the seal check read them.
void ReadDocumentParts(const QSharedPointer<OfdFileManage> &document)
{
    document->GetXmlDocInfo();
    document->GetOutlines();
    document->GetBookmarks();
    document->GetPermissions();
    document->GetCustomTags();
    document->GetAttachments();
    document->HasAnnotations();
    if (document->ParseSignatures()) {
        QString verifyText;
        document->VerifySignatures(verifyText);
    }
}

bool PaintPages(const OfdToImage &images, int maxPages)
{
    const QSharedPointer<OfdFileManage> document = images.GetFileManage();
    // Starts false for a package with no pages, so such a package is never reported as painted.
    bool painted = images.GetPageCount() > 0;
    // At most maxPages pages are painted, counted from the first.
    for (int index = 0; index < qMin(images.GetPageCount(), maxPages); ++index) {
        document->GetPageAnnotations(document->GetPageIdAt(index));
        // The image is taken before painted is tested, so every page up to the cap is still
        // painted after one of them fails.
        painted = !images.GetPageImage(index, PageScale).isNull() && painted;
    }
    return painted;
}

} // namespace

bool FuzzPackage(const QByteArray &bytes)
{
    OfdToImage images;
    if (!images.ParseOfdData(bytes, 0))
        return false;
    // Document-level parts are read before any page is painted.
    ReadDocumentParts(images.GetFileManage());
    return PaintPages(images, MaxPackagePages);
}

bool FuzzPageContent(const QByteArray &bytes)
{
    // Built once, on the first call; each input then works on its own copy, so nothing one input
    // does carries over to the next.
    static const OfdPackageBuilder base = ContentPackage();
    OfdPackageBuilder builder = base;
    builder.SetEntry(ContentPath, bytes, OfdPackageBuilder::Stored);
    OfdToImage images;
    // Parsing must succeed before PaintPages runs, and only the one page whose content is fuzzed
    // is painted.
    return images.ParseOfdData(builder.Build(), 0) && PaintPages(images, 1);
}

bool FuzzXml(const QByteArray &bytes)
{
    // The results of these calls are discarded: they only have to finish without a crash.
    ParseXmlTree(bytes, {QStringLiteral("Pages"), QStringLiteral("Layer")});
    ParseXmlDivertingChildren(bytes, QStringLiteral("Content"), [](const QXmlStreamReader &) {});
    ReformatXml(bytes);
    ReformatXmlRaw(bytes);
    OfdXmlRoot root;
    root.PasrseXml(bytes);
    OfdXmlDocument document;
    document.SetPath(QStringLiteral("Doc_0/Document.xml"));
    document.PasrseXml(bytes);
    OfdXmlRes res;
    res.SetPath(QStringLiteral("Doc_0/PublicRes.xml"));
    res.PasrseXml(bytes);

    const XmlNodePtr tree = ParseXml(bytes);
    if (!tree)
        return false;
    tree->AssignNodeIdsFromRoot();
    tree->DeepClone();
    tree->ToXmlRaw();
    // What the tree writes is what a saved part holds: it must read back to the same tree,
    // which writes the same text again.
    const QString written = tree->ToXml();
    const XmlNodePtr reread = ParseXml(written.toUtf8());
    if (!reread)
        Fault("a parsed tree wrote XML that does not parse:", written);
    const QString difference = XmlTreeDifference(*tree, *reread);
    if (!difference.isEmpty())
        Fault("a parsed tree wrote XML that reads back as another tree:", difference);
    // Written text must be a fixed point: the tree read back from it has to produce exactly the
    // same string again.
    if (reread->ToXml() != written)
        Fault("a parsed tree wrote XML that writes back as other text:", written);
    return true;
}

bool FuzzZip(const QByteArray &bytes)
{
    OfdFileReader reader;
    if (!reader.Open(bytes))
        return false;
    // The result is ignored; the call only has to survive the archive.
    reader.hasEncryptIni();
    const QStringList names = reader.GetEntryNames();
    for (const QString &name : names.mid(0, MaxZipEntries))
        reader.GetFileContent(name);
    // Parts name each other with a leading "/", in another letter case or through dot segments.
    for (const QString &name : {QStringLiteral("/OFD.xml"), QStringLiteral("ofd.XML"),
                                QStringLiteral("Doc_0/../OFD.xml"), QStringLiteral("../../etc/passwd")})
        reader.GetFileContent(name);
    // The first entry is read a second time, after all others, so a repeated read of the same
    // entry is exercised too.
    if (!names.isEmpty())
        reader.GetFileContent(names.first());
    return true;
}

bool RunFuzzTarget(FuzzTarget target, const QByteArray &bytes)
{
    // The return value is the target's own accept or refuse result.
    switch (target) {
    case FuzzTarget::Package:
        return FuzzPackage(bytes);
    case FuzzTarget::PageContent:
        return FuzzPageContent(bytes);
    case FuzzTarget::Xml:
        return FuzzXml(bytes);
    case FuzzTarget::Zip:
        return FuzzZip(bytes);
    }
    // Reached only for a value outside the enum, which counts as refused.
    return false;
}

// These strings must match the folder names under the corpus and findings folders, or the replay
// test finds no inputs for a target.
QString FuzzTargetName(FuzzTarget target)
{
    switch (target) {
    case FuzzTarget::Package:
        return QStringLiteral("package");
    case FuzzTarget::PageContent:
        return QStringLiteral("pagecontent");
    case FuzzTarget::Xml:
        return QStringLiteral("xml");
    case FuzzTarget::Zip:
        return QStringLiteral("zip");
    }
    return QString();
}

QList<FuzzTarget> AllFuzzTargets()
{
    // The replay test makes one row per entry here, so a target missing from this list is never
    // replayed.
    return {FuzzTarget::Package, FuzzTarget::PageContent, FuzzTarget::Xml, FuzzTarget::Zip};
}
