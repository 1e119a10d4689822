#include "TurnPagePackage.h"

#include "OfdPackageBuilder.h"
#include "SealFixture.h"

#include <QImage>
#include <QPainter>

namespace TurnPagePackage {

namespace {

const char DocumentBody[] = R"(<ofd:CommonData><ofd:MaxUnitID>60</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>
<ofd:TemplatePage ID="3" BaseLoc="Tpls/Tpl_0/Content.xml"/></ofd:CommonData>
<ofd:Pages><ofd:Page ID="10" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>)";

const char PublicRes[] = R"(<ofd:Fonts><ofd:Font ID="4" FontName="SimSun" FamilyName="SimSun"/></ofd:Fonts>)";

const char DocumentRes[] = R"(<ofd:MultiMedias><ofd:MultiMedia ID="6" Type="Image" Format="PNG">
<ofd:MediaFile>image_6.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>)";

// Grey, partly under the page's red rectangle: the page's content stays on top of it.
const char TemplatePage[] = R"(<ofd:Content><ofd:Layer ID="40" Type="Body">
<ofd:PathObject ID="41" Boundary="30 15 30 10" Fill="true" Stroke="false"><ofd:FillColor Value="128 128 128"/>
<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Layer></ofd:Content>)";

// Red rectangle with a blue top left corner; a yellow square stretched twice as wide by its
// CTM; a green square of which a clip keeps the left half; the image; the text.
const char PageContent[] = R"(<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>
<ofd:Template TemplateID="3" ZOrder="Background"/>
<ofd:Content><ofd:Layer ID="20" Type="Body">
<ofd:PathObject ID="21" Boundary="10 10 30 20" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>
<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>
<ofd:PathObject ID="22" Boundary="10 10 8 8" Fill="true" Stroke="false"><ofd:FillColor Value="0 0 255"/>
<ofd:AbbreviatedData>M 0 0 L 8 0 L 8 8 L 0 8 C</ofd:AbbreviatedData></ofd:PathObject>
<ofd:PathObject ID="23" Boundary="45 30 20 8" CTM="2 0 0 1 0 0" Fill="true" Stroke="false"><ofd:FillColor Value="255 255 0"/>
<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 8 L 0 8 C</ofd:AbbreviatedData></ofd:PathObject>
<ofd:PathObject ID="24" Boundary="68 20 20 12" Fill="true" Stroke="false"><ofd:FillColor Value="0 160 0"/>
<ofd:Clips TransFlag="false"><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 10 12" Fill="true">
<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 12 L 0 12 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>
<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 12 L 0 12 C</ofd:AbbreviatedData></ofd:PathObject>
<ofd:ImageObject ID="25" ResourceID="6" CTM="16 0 0 16 0 0" Boundary="70 40 16 16"/>
<ofd:TextObject ID="26" Boundary="10 40 50 12" Font="4" Size="8"><ofd:FillColor Value="0 0 0"/>
<ofd:TextCode X="0" Y="8" DeltaX="8 8 8">HHHH</ofd:TextCode></ofd:TextObject>
</ofd:Layer></ofd:Content>)";

const char Annotation[] = R"(<ofd:Annot ID="50" Type="Stamp" Creator="fixture"><ofd:Appearance Boundary="65 5 30 10">
<ofd:PathObject ID="51" Boundary="0 0 10 10" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 255"/>
<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Appearance></ofd:Annot>)";

// Orange above, cyan below: a turn of the image shows where its top went.
QByteArray ImageBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(255, 128, 0));
    QPainter painter(&image);
    painter.fillRect(0, 4, 8, 4, QColor(0, 255, 255));
    painter.end();
    return SealFixture::PngBytes(image);
}

} // namespace

QByteArray Document()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml", OfdPackageBuilder::Part("Document", DocumentBody));
    builder.SetXml("Doc_0/PublicRes.xml", OfdPackageBuilder::Part("Res", PublicRes, " BaseLoc=\"Res\""));
    builder.SetXml("Doc_0/DocumentRes.xml", OfdPackageBuilder::Part("Res", DocumentRes, " BaseLoc=\"Res\""));
    builder.SetEntry("Doc_0/Res/image_6.png", ImageBytes(), OfdPackageBuilder::Stored);
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml", OfdPackageBuilder::Part("Page", TemplatePage));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", OfdPackageBuilder::Part("Page", PageContent));
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   OfdPackageBuilder::Part("Annotations",
                                           "<ofd:Page PageID=\"10\"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>"));
    builder.SetXml("Doc_0/Annots/Page_0/Annotation.xml", OfdPackageBuilder::Part("PageAnnot", Annotation));
    return builder.Build();
}

QVector<Probe> Probes()
{
    const QColor red(255, 0, 0);
    return {
        {{25, 25}, red},
        {{38, 12}, red},                        // the red rectangle's top right corner
        {{12, 12}, QColor(0, 0, 255)},          // its top left corner, blue
        {{16, 28}, red},                        // its bottom left corner
        {{35, 20}, red},                        // over the template's grey
        {{50, 20}, QColor(128, 128, 128)},      // the template's grey alone
        {{62, 34}, QColor(255, 255, 0)},        // the stretched square's right end
        {{48, 34}, QColor(255, 255, 0)},
        {{70, 26}, QColor(0, 160, 0)},          // the clip's kept left half
        {{84, 26}, Qt::white},                  // its clipped-away right half
        {{78, 42}, QColor(255, 128, 0)},        // the image's top half
        {{78, 54}, QColor(0, 255, 255)},        // its bottom half
        {{68, 8}, QColor(255, 0, 255)},         // the annotation
        {{90, 8}, Qt::white},                   // the annotation's box beside its square
        {{5, 55}, Qt::white},
    };
}

} // namespace TurnPagePackage
