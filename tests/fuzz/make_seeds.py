#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets into corpus/<target>/.

Generated seeds are written here; the real ones are small packages of tests/model/data/corpus
(sources in its SOURCES.tsv) and parts taken out of them. Seeds named "ok-*" are valid
inputs that the replay test expects the target to take to its last stage.
Run from tests/fuzz: python3 make_seeds.py
"""
import io
import shutil
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
REAL = HERE.parent / "model" / "data" / "corpus"
NS = "http://www.ofdspec.org/2016"
REAL_PACKAGES = [
    "ofdrw_reader_helloworld_with_pageblock.ofd",
    "easyofd_gen_07_custom_font.ofd",
    "ofdrw_converter_text_alpha.ofd",
    "ofdrw_converter_invoice_sample.ofd",
]
PNG_4x4 = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000004000000040806000000a9f19e7e"
    "0000001549444154789c63f8cfc0f01f0418c0200c0100c7c30ffd7a8c0a0b00"
    "00000049454e44ae426082")


def xml(root, body, attrs=""):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<ofd:{root} xmlns:ofd="{NS}"{attrs}>{body}</ofd:{root}>').encode()


PAGE_ALL_KINDS = xml("Page", (
    '<ofd:Area><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:Area>'
    '<ofd:Template TemplateID="50" ZOrder="Background"/>'
    '<ofd:Content><ofd:Layer ID="60" Type="Body" DrawParam="21">'
    '<ofd:TextObject ID="61" Boundary="5 5 80 10" Font="2" Size="5" HScale="0.8" ReadDirection="0">'
    '<ofd:FillColor Value="0 128 0" Alpha="200" ColorSpace="10"/>'
    '<ofd:CGTransform CodePosition="0" CodeCount="1" GlyphCount="1"><ofd:Glyphs>3</ofd:Glyphs></ofd:CGTransform>'
    '<ofd:TextCode X="0" Y="5" DeltaX="g 3 4 5">Hello 你好</ofd:TextCode></ofd:TextObject>'
    '<ofd:TextObject ID="62" Boundary="5 20 40 10" Font="3" Size="4" Stroke="true" Fill="false" '
    'CTM="1 0 0.2 1 0 0" Weight="700" Italic="true"><ofd:TextCode X="0" Y="4" DeltaY="1 1">OFD</ofd:TextCode>'
    '</ofd:TextObject>'
    '<ofd:PathObject ID="63" Boundary="10 30 40 20" Fill="true" Stroke="true" LineWidth="0.3" Rule="Even-Odd" '
    'DrawParam="20"><ofd:StrokeColor Value="0 0 0 255" ColorSpace="11"/>'
    '<ofd:FillColor><ofd:AxialShd MapType="Direct" StartPoint="0 0" EndPoint="40 0" Extend="2">'
    '<ofd:Segment Position="0"><ofd:Color Value="255 0 0"/></ofd:Segment>'
    '<ofd:Segment Position="1"><ofd:Color Value="0 0 255"/></ofd:Segment></ofd:AxialShd></ofd:FillColor>'
    '<ofd:AbbreviatedData>M 0 0 L 40 0 Q 40 20 20 20 B 10 20 0 10 0 0 A 5 5 30 0 1 10 10 C</ofd:AbbreviatedData>'
    '</ofd:PathObject>'
    '<ofd:PathObject ID="64" Boundary="55 30 30 20" Fill="true">'
    '<ofd:FillColor><ofd:RadialShd StartPoint="15 10" EndPoint="15 10" StartRadius="0" EndRadius="10">'
    '<ofd:Segment Position="0"><ofd:Color Value="255 255 0"/></ofd:Segment>'
    '<ofd:Segment Position="1"><ofd:Color Value="0 0 0"/></ofd:Segment></ofd:RadialShd></ofd:FillColor>'
    '<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>'
    '<ofd:ImageObject ID="65" Boundary="10 55 20 20" CTM="20 0 0 20 0 0" ResourceID="30" Alpha="180">'
    '<ofd:Border LineWidth="0.5"><ofd:BorderColor Value="0 0 255"/></ofd:Border></ofd:ImageObject>'
    '<ofd:CompositeObject ID="66" Boundary="40 55 10 10" ResourceID="40"/>'
    '<ofd:PageBlock ID="67"><ofd:PathObject ID="68" Boundary="60 55 20 20" Stroke="true">'
    '<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 10 10" Fill="true">'
    '<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>'
    '<ofd:AbbreviatedData>M 0 0 L 20 20 M 20 0 L 0 20</ofd:AbbreviatedData></ofd:PathObject></ofd:PageBlock>'
    '<ofd:PathObject ID="69" Boundary="85 5 10 10" Fill="true"><ofd:FillColor>'
    '<ofd:Pattern Width="2" Height="2" XStep="2" YStep="2"><ofd:CellContent>'
    '<ofd:PathObject ID="70" Boundary="0 0 1 1" Fill="true"><ofd:AbbreviatedData>M 0 0 L 1 0 L 1 1 C'
    '</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>'
    '<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>'
    '</ofd:Layer></ofd:Content>'))

PAGE_EDGES = xml("Page", (
    '<ofd:Content><ofd:Layer ID="1">'
    '<ofd:TextObject ID="2" Boundary="0 0 0 0" Font="999" Size="-1"><ofd:TextCode X="NaN" Y="1e308" '
    'DeltaX="g 0 g -1 2">x</ofd:TextCode></ofd:TextObject>'
    '<ofd:PathObject ID="3" Boundary="1 1 1" CTM="0 0 0 0 0 0"><ofd:AbbreviatedData>M 1 L C Z 2 3 A'
    '</ofd:AbbreviatedData></ofd:PathObject>'
    '<ofd:ImageObject ID="4" Boundary="0 0 10 10" ResourceID="31"/>'
    '<ofd:CompositeObject ID="5" Boundary="0 0 10 10" ResourceID="5"/>'
    '</ofd:Layer></ofd:Content>'))

PAGE_EMPTY = xml("Page", "<ofd:Content/>")


def package(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            archive.writestr(name, data)
    return out.getvalue()


OFD_XML = xml("OFD", (
    '<ofd:DocBody><ofd:DocInfo><ofd:DocID>fuzz</ofd:DocID><ofd:Title>seed</ofd:Title></ofd:DocInfo>'
    '<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>'
    '</ofd:DocBody>'), ' Version="1.1" DocType="OFD"')

DOCUMENT_XML = xml("Document", (
    '<ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>'
    '<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox><ofd:CropBox>0 0 90 70</ofd:CropBox>'
    '</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>'
    '<ofd:TemplatePage ID="50" BaseLoc="Tpls/Tpl_0/Content.xml"/></ofd:CommonData>'
    '<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/>'
    '<ofd:Page ID="2" BaseLoc="/Doc_0/Pages/Page_1/Content.xml"/></ofd:Pages>'
    '<ofd:Outlines><ofd:OutlineElem Title="One"><ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto>'
    '<ofd:Dest Type="XYZ" PageID="2" Left="0" Top="0" Zoom="1"/></ofd:Goto></ofd:Action></ofd:Actions>'
    '<ofd:OutlineElem Title="Child"/></ofd:OutlineElem></ofd:Outlines>'
    '<ofd:Permissions><ofd:Edit>false</ofd:Edit><ofd:Print Printable="true" Copies="2"/></ofd:Permissions>'
    '<ofd:Bookmarks><ofd:Bookmark Name="b"><ofd:Dest Type="Fit" PageID="1"/></ofd:Bookmark></ofd:Bookmarks>'
    '<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations><ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>'
    '<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>'))

PUBLIC_RES = xml("Res", (
    '<ofd:ColorSpaces><ofd:ColorSpace ID="10" Type="RGB"/><ofd:ColorSpace ID="11" Type="CMYK"/></ofd:ColorSpaces>'
    '<ofd:DrawParams><ofd:DrawParam ID="20" LineWidth="0.5"><ofd:FillColor Value="255 0 0"/></ofd:DrawParam>'
    '<ofd:DrawParam ID="21" Relative="20"/></ofd:DrawParams>'
    '<ofd:Fonts><ofd:Font ID="2" FontName="SimSun"/><ofd:Font ID="3" FontName="Arial"/></ofd:Fonts>'), ' BaseLoc="Res"')

DOCUMENT_RES = xml("Res", (
    '<ofd:MultiMedias><ofd:MultiMedia ID="30" Type="Image"><ofd:MediaFile>image_30.png</ofd:MediaFile>'
    '</ofd:MultiMedia></ofd:MultiMedias><ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="40" Width="10" '
    'Height="10"><ofd:Content><ofd:PathObject ID="41" Boundary="0 0 10 10" Fill="true"><ofd:AbbreviatedData>'
    'M 0 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit>'
    '</ofd:CompositeGraphicUnits>'), ' BaseLoc="Res"')

TEMPLATE = xml("Page", (
    '<ofd:Content><ofd:Layer ID="51"><ofd:PathObject ID="52" Boundary="0 0 100 80" Stroke="true">'
    '<ofd:AbbreviatedData>M 1 1 L 99 1 L 99 79 L 1 79 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>'
    '</ofd:Content>'))

ANNOTATIONS = xml("Annotations", '<ofd:Page PageID="1"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>')
PAGE_ANNOTS = xml("PageAnnot", (
    '<ofd:Annot ID="80" Type="Highlight" Creator="fuzz" LastModDate="2024-01-01"><ofd:Appearance Boundary="5 5 50 10">'
    '<ofd:PathObject ID="81" Boundary="0 0 50 10" Fill="true"><ofd:FillColor Value="255 255 0" Alpha="100"/>'
    '<ofd:AbbreviatedData>M 0 0 L 50 0 L 50 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance>'
    '</ofd:Annot><ofd:Annot ID="82" Type="Stamp"><ofd:Parameters><ofd:Parameter Name="fp.NativeSign">x'
    '</ofd:Parameter></ofd:Parameters><ofd:Appearance Boundary="60 40 20 20"><ofd:ImageObject ID="83" '
    'Boundary="0 0 20 20" CTM="20 0 0 20 0 0" ResourceID="30"/></ofd:Appearance></ofd:Annot>'))
ATTACHMENTS = xml("Attachments", (
    '<ofd:Attachment ID="90" Name="note" Format="txt" Size="0.01" CreationDate="2024-01-01T00:00:00">'
    '<ofd:FileLoc>note.txt</ofd:FileLoc></ofd:Attachment>'))
CUSTOM_TAGS = xml("CustomTags", (
    '<ofd:CustomTag TypeID="invoice" NameSpace="urn:x"><ofd:FileLoc>Tag_0.xml</ofd:FileLoc></ofd:CustomTag>'))
TAG_0 = b'<?xml version="1.0" encoding="UTF-8"?><fp:Invoice xmlns:fp="urn:x"><fp:Sum><ofd:ObjectRef ' \
    b'xmlns:ofd="' + NS.encode() + b'" PageRef="1">61</ofd:ObjectRef></fp:Sum></fp:Invoice>'
SIGNATURES = xml("Signatures", (
    '<ofd:MaxSignId>1</ofd:MaxSignId><ofd:Signature ID="1" Type="Seal" BaseLoc="Sign_0/Signature.xml"/>'))
SIGNATURE = xml("Signature", (
    '<ofd:SignedInfo><ofd:Provider ProviderName="fuzz"/><ofd:SignatureMethod>1.2.156.10197.1.501'
    '</ofd:SignatureMethod><ofd:SignatureDateTime>20240101000000Z</ofd:SignatureDateTime>'
    '<ofd:References CheckMethod="1.2.156.10197.1.401"><ofd:Reference FileRef="/Doc_0/Document.xml">'
    '<ofd:CheckValue>AAAA</ofd:CheckValue></ofd:Reference></ofd:References>'
    '<ofd:StampAnnot ID="1" PageRef="1" Boundary="40 40 20 20"/></ofd:SignedInfo>'
    '<ofd:SignedValue>/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue>'))


def generated_package():
    return package([
        ("OFD.xml", OFD_XML),
        ("Doc_0/Document.xml", DOCUMENT_XML),
        ("Doc_0/PublicRes.xml", PUBLIC_RES),
        ("Doc_0/DocumentRes.xml", DOCUMENT_RES),
        ("Doc_0/Res/image_30.png", PNG_4x4),
        ("Doc_0/Tpls/Tpl_0/Content.xml", TEMPLATE),
        ("Doc_0/Pages/Page_0/Content.xml", PAGE_ALL_KINDS),
        ("Doc_0/Pages/Page_1/Content.xml", PAGE_EDGES),
        ("Doc_0/Annots/Annotations.xml", ANNOTATIONS),
        ("Doc_0/Annots/Page_0/Annotation.xml", PAGE_ANNOTS),
        ("Doc_0/Attachs/Attachments.xml", ATTACHMENTS),
        ("Doc_0/Attachs/note.txt", b"attached"),
        ("Doc_0/Tags/CustomTags.xml", CUSTOM_TAGS),
        ("Doc_0/Tags/Tag_0.xml", TAG_0),
        ("Doc_0/Signs/Signatures.xml", SIGNATURES),
        ("Doc_0/Signs/Sign_0/Signature.xml", SIGNATURE),
        ("Doc_0/Signs/Sign_0/SignedValue.dat", bytes(range(64))),
    ])


def zip_seeds():
    stored = io.BytesIO()
    with zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("OFD.xml", OFD_XML)
        archive.writestr("Doc_0/", b"")
        archive.writestr("doc_0/document.XML", DOCUMENT_XML)
        archive.writestr("Doc_0/../escape.xml", b"<a/>")
        archive.writestr("encrypt.ini", b"[x]\n")
    forced64 = io.BytesIO()
    with zipfile.ZipFile(forced64, "w", zipfile.ZIP_DEFLATED) as archive:
        with archive.open("OFD.xml", "w", force_zip64=True) as entry:
            entry.write(OFD_XML)
    return {
        "ok-stored-names.zip": stored.getvalue(),
        "ok-zip64.zip": forced64.getvalue(),
        "empty.zip": package([]),
        "ok-one-entry.zip": package([("a.xml", b"<a/>" * 50)]),
    }


XML_SEEDS = {
    "ok-ofd.xml": OFD_XML,
    "ok-document.xml": DOCUMENT_XML,
    "ok-publicres.xml": PUBLIC_RES,
    "ok-documentres.xml": DOCUMENT_RES,
    "ok-annotation.xml": PAGE_ANNOTS,
    "ok-signature.xml": SIGNATURE,
    "ok-tag.xml": TAG_0,
    "ok-page.xml": PAGE_ALL_KINDS,
    "ok-escapes.xml": ('<?xml version="1.0"?>\n<!-- c --><r xmlns="urn:d" xmlns:p="urn:p" p:a="&lt;&amp;&quot;&#x4E2D;">'
                       '<![CDATA[<raw>&]]>text&gt;<p:c p:b="\t\n"/><?pi data?><e/>tail</r>').encode(),
    "ok-undeclared-prefix.xml": b'<ofd:Page><ofd:Content><ofd:Layer ID="1"/></ofd:Content></ofd:Page>',
    "deep.xml": b"<a>" * 300 + b"</a>" * 300,
    "doctype.xml": b'<?xml version="1.0"?><!DOCTYPE r [<!ENTITY e "&#38;#60;">]><r>&e;</r>',
    "utf16.xml": '<?xml version="1.0" encoding="UTF-16"?><r a="中"/>'.encode("utf-16"),
}


def part_of(package_name, entry):
    with zipfile.ZipFile(REAL / package_name) as archive:
        return archive.read(entry)


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    for target in ("package", "pagecontent", "xml", "zip"):
        shutil.rmtree(HERE / "corpus" / target, ignore_errors=True)
    write("package", "ok-generated.ofd", generated_package())
    write("package", "empty.ofd", b"")
    for name in REAL_PACKAGES:
        write("package", "ok-" + name, (REAL / name).read_bytes())
    write("pagecontent", "ok-all-kinds.xml", PAGE_ALL_KINDS)
    write("pagecontent", "ok-empty-content.xml", PAGE_EMPTY)
    write("pagecontent", "edges.xml", PAGE_EDGES)
    write("pagecontent", "ok-invoice-page.xml", part_of(REAL_PACKAGES[3], "Doc_0/Pages/Page_0/Content.xml"))
    write("pagecontent", "ok-invoice-template.xml", part_of(REAL_PACKAGES[3], "Doc_0/Tpls/Tpl_0/Content.xml"))
    write("pagecontent", "ok-custom-font-page.xml", part_of(REAL_PACKAGES[1], "Doc_0/Pages/Page_0/Content.xml"))
    for name, data in XML_SEEDS.items():
        write("xml", name, data)
    write("xml", "ok-invoice-signature.xml", part_of(REAL_PACKAGES[3], "Doc_0/Signs/Sign_0/Signature.xml"))
    write("xml", "ok-text-alpha-annot.xml", part_of(REAL_PACKAGES[2], "Doc_0/Annots/Page_0/Annot_0.xml"))
    for name, data in zip_seeds().items():
        write("zip", name, data)
    write("zip", "ok-" + REAL_PACKAGES[0], (REAL / REAL_PACKAGES[0]).read_bytes())
    sources = "seed\tcopied from\tnote\n"
    for name in REAL_PACKAGES:
        sources += f"ok-{name}\ttests/model/data/corpus/{name}\tsource and licence in its SOURCES.tsv\n"
    (HERE / "corpus" / "package" / "SOURCES.tsv").write_text(sources)
    (HERE / "corpus" / "zip" / "SOURCES.tsv").write_text(
        "seed\tcopied from\tnote\n"
        f"ok-{REAL_PACKAGES[0]}\ttests/model/data/corpus/{REAL_PACKAGES[0]}\tsource and licence in its SOURCES.tsv\n")
    (HERE / "corpus" / "pagecontent" / "SOURCES.tsv").write_text(
        "seed\tcopied from\tnote\n"
        f"ok-invoice-page.xml\ttests/model/data/corpus/{REAL_PACKAGES[3]}\tDoc_0/Pages/Page_0/Content.xml\n"
        f"ok-invoice-template.xml\ttests/model/data/corpus/{REAL_PACKAGES[3]}\tDoc_0/Tpls/Tpl_0/Content.xml\n"
        f"ok-custom-font-page.xml\ttests/model/data/corpus/{REAL_PACKAGES[1]}\tDoc_0/Pages/Page_0/Content.xml\n")
    (HERE / "corpus" / "xml" / "SOURCES.tsv").write_text(
        "seed\tcopied from\tnote\n"
        f"ok-invoice-signature.xml\ttests/model/data/corpus/{REAL_PACKAGES[3]}\tDoc_0/Signs/Sign_0/Signature.xml\n"
        f"ok-text-alpha-annot.xml\ttests/model/data/corpus/{REAL_PACKAGES[2]}\tDoc_0/Annots/Page_0/Annot_0.xml\n")


if __name__ == "__main__":
    main()
