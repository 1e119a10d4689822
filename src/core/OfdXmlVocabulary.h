/*
 * Names the OFD vocabulary once, as constants that readers match against and writers emit, grouped
 * by the part of the format they belong to. Each is a C++17 inline variable, so every file that
 * includes the header refers to the same QString object rather than its own copy. Their
 * QStringLiteral values are set during dynamic initialization. A static object in another file
 * that reads one while it is itself being initialized may therefore see it not yet constructed, so
 * these are best read from functions.
 */
#ifndef OFDXMLVOCABULARY_H
#define OFDXMLVOCABULARY_H

#include <QString>

// The local names of OFD elements and attributes shared by every reader and writer
// of OFD parts; elements get their "ofd" prefix from the XML tree.
namespace OfdXmlVocabulary {

// Boolean attribute values
inline const QString TrueValue = QStringLiteral("true");
// Compared as exact text: XML names and values are case-sensitive, so "True" or "1" does not equal
// TrueValue, and nothing here trims or folds case.
inline const QString FalseValue = QStringLiteral("false");

// Identifiers
inline const QString ID = QStringLiteral("ID");
// A value here is both what is read and what is written, so changing a spelling means files made
// under the old one no longer match; every string must follow the format letter for letter.
inline const QString MaxUnitID = QStringLiteral("MaxUnitID");
inline const QString ResourceID = QStringLiteral("ResourceID");
inline const QString TemplateID = QStringLiteral("TemplateID");
inline const QString PageID = QStringLiteral("PageID");
inline const QString PageRef = QStringLiteral("PageRef");

// Root and document
inline const QString DocRoot = QStringLiteral("DocRoot");
inline const QString DocInfo = QStringLiteral("DocInfo");
inline const QString DocBody = QStringLiteral("DocBody");
inline const QString DocType = QStringLiteral("DocType");
inline const QString Version = QStringLiteral("Version");
// Several names here (Document, Page, Path, Font, Image, Size, Type) are common words; after a
// using-directive for this namespace they can clash with other names in scope, so qualifying them
// keeps lookups unambiguous.
inline const QString Document = QStringLiteral("Document");
inline const QString CommonData = QStringLiteral("CommonData");
inline const QString PublicRes = QStringLiteral("PublicRes");
inline const QString DocumentRes = QStringLiteral("DocumentRes");
inline const QString Pages = QStringLiteral("Pages");
inline const QString Page = QStringLiteral("Page");
inline const QString BaseLoc = QStringLiteral("BaseLoc");
inline const QString FileLoc = QStringLiteral("FileLoc");
inline const QString TemplatePage = QStringLiteral("TemplatePage");
inline const QString PageArea = QStringLiteral("PageArea");
inline const QString PhysicalBox = QStringLiteral("PhysicalBox");
inline const QString Annotations = QStringLiteral("Annotations");
inline const QString Permissions = QStringLiteral("Permissions");
inline const QString Signatures = QStringLiteral("Signatures");
inline const QString Actions = QStringLiteral("Actions");
// Container and entry names differ only by a trailing s (Actions and Action, and likewise Clips,
// DrawParams, ColorSpaces, MultiMedias, CustomDatas, References), so passing the wrong one matches
// different elements with no compile-time error.
inline const QString Action = QStringLiteral("Action");
inline const QString Goto = QStringLiteral("Goto");
inline const QString Dest = QStringLiteral("Dest");
inline const QString CustomDatas = QStringLiteral("CustomDatas");
inline const QString CustomData = QStringLiteral("CustomData");
inline const QString Name = QStringLiteral("Name");

// Document information
inline const QString DocID = QStringLiteral("DocID");
inline const QString Title = QStringLiteral("Title");
inline const QString Subject = QStringLiteral("Subject");
inline const QString Abstract = QStringLiteral("Abstract");
inline const QString Author = QStringLiteral("Author");
inline const QString ModDate = QStringLiteral("ModDate");
inline const QString CreationDate = QStringLiteral("CreationDate");
inline const QString Creator = QStringLiteral("Creator");
inline const QString DocUsage = QStringLiteral("DocUsage");

// Page content
inline const QString Area = QStringLiteral("Area");
inline const QString Template = QStringLiteral("Template");
inline const QString Content = QStringLiteral("Content");
inline const QString Layer = QStringLiteral("Layer");
inline const QString Type = QStringLiteral("Type");
inline const QString PageBlock = QStringLiteral("PageBlock");
inline const QString TextObject = QStringLiteral("TextObject");
inline const QString PathObject = QStringLiteral("PathObject");
inline const QString ImageObject = QStringLiteral("ImageObject");
inline const QString Boundary = QStringLiteral("Boundary");
inline const QString CTM = QStringLiteral("CTM");
inline const QString Clips = QStringLiteral("Clips");
inline const QString Clip = QStringLiteral("Clip");
inline const QString Path = QStringLiteral("Path");

// Drawing attributes
inline const QString DrawParam = QStringLiteral("DrawParam");
inline const QString DrawParams = QStringLiteral("DrawParams");
inline const QString FillColor = QStringLiteral("FillColor");
inline const QString StrokeColor = QStringLiteral("StrokeColor");
inline const QString Fill = QStringLiteral("Fill");
inline const QString Stroke = QStringLiteral("Stroke");
inline const QString Rule = QStringLiteral("Rule");
inline const QString AbbreviatedData = QStringLiteral("AbbreviatedData");
inline const QString Alpha = QStringLiteral("Alpha");
inline const QString Value = QStringLiteral("Value");
inline const QString ColorSpace = QStringLiteral("ColorSpace");
inline const QString ColorSpaces = QStringLiteral("ColorSpaces");
inline const QString RGB = QStringLiteral("RGB");
inline const QString GRAY = QStringLiteral("GRAY");
inline const QString CMYK = QStringLiteral("CMYK");
inline const QString BitsPerComponent = QStringLiteral("BitsPerComponent");

// Text
inline const QString Font = QStringLiteral("Font");
inline const QString Size = QStringLiteral("Size");
inline const QString TextCode = QStringLiteral("TextCode");
inline const QString X = QStringLiteral("X");
inline const QString Y = QStringLiteral("Y");
inline const QString DeltaX = QStringLiteral("DeltaX");
inline const QString DeltaY = QStringLiteral("DeltaY");
inline const QString CGTransform = QStringLiteral("CGTransform");
inline const QString Glyphs = QStringLiteral("Glyphs");
inline const QString GlyphCount = QStringLiteral("GlyphCount");
inline const QString CodeCount = QStringLiteral("CodeCount");
inline const QString CodePosition = QStringLiteral("CodePosition");
inline const QString Italic = QStringLiteral("Italic");
inline const QString Bold = QStringLiteral("Bold");

// Resources
inline const QString Res = QStringLiteral("Res");
inline const QString Fonts = QStringLiteral("Fonts");
inline const QString FontName = QStringLiteral("FontName");
inline const QString FamilyName = QStringLiteral("FamilyName");
inline const QString FontFile = QStringLiteral("FontFile");
inline const QString Serif = QStringLiteral("Serif");
inline const QString MultiMedias = QStringLiteral("MultiMedias");
inline const QString MultiMedia = QStringLiteral("MultiMedia");
inline const QString MediaFile = QStringLiteral("MediaFile");
inline const QString Format = QStringLiteral("Format");
inline const QString Image = QStringLiteral("Image");

// Signatures
inline const QString Signature = QStringLiteral("Signature");
inline const QString SignedInfo = QStringLiteral("SignedInfo");
inline const QString Provider = QStringLiteral("Provider");
inline const QString ProviderName = QStringLiteral("ProviderName");
inline const QString Company = QStringLiteral("Company");
inline const QString SignatureMethod = QStringLiteral("SignatureMethod");
inline const QString SignatureDateTime = QStringLiteral("SignatureDateTime");
inline const QString References = QStringLiteral("References");
inline const QString Reference = QStringLiteral("Reference");
inline const QString FileRef = QStringLiteral("FileRef");
inline const QString CheckMethod = QStringLiteral("CheckMethod");
inline const QString CheckValue = QStringLiteral("CheckValue");
inline const QString StampAnnot = QStringLiteral("StampAnnot");
inline const QString Seal = QStringLiteral("Seal");
inline const QString SignedValue = QStringLiteral("SignedValue");

// Annotations
inline const QString Annot = QStringLiteral("Annot");
inline const QString PageAnnot = QStringLiteral("PageAnnot");
inline const QString Appearance = QStringLiteral("Appearance");
inline const QString Parameter = QStringLiteral("Parameter");
inline const QString Subtype = QStringLiteral("Subtype");
inline const QString LastModDate = QStringLiteral("LastModDate");
inline const QString Watermark = QStringLiteral("Watermark");
inline const QString Highlight = QStringLiteral("Highlight");

// Patterns and shadings
inline const QString Pattern = QStringLiteral("Pattern");
inline const QString CellContent = QStringLiteral("CellContent");
inline const QString XStep = QStringLiteral("XStep");
inline const QString YStep = QStringLiteral("YStep");
// Each identifier is defined once in the namespace, because a second definition with the same name
// does not compile; a generic name that several groups could use, such as Width or Height, serves
// all of them from where it stands.
inline const QString Width = QStringLiteral("Width");
inline const QString Height = QStringLiteral("Height");
inline const QString ReflectMethod = QStringLiteral("ReflectMethod");
inline const QString RelativeTo = QStringLiteral("RelativeTo");
inline const QString AxialShd = QStringLiteral("AxialShd");
inline const QString RadialShd = QStringLiteral("RadialShd");
inline const QString GouraudShd = QStringLiteral("GouraudShd");
inline const QString LaGouraudShd = QStringLiteral("LaGouraudShd");
inline const QString Extend = QStringLiteral("Extend");
inline const QString Segment = QStringLiteral("Segment");
inline const QString Position = QStringLiteral("Position");
inline const QString StartPoint = QStringLiteral("StartPoint");
inline const QString EndPoint = QStringLiteral("EndPoint");
inline const QString StartRadius = QStringLiteral("StartRadius");
inline const QString EndRadius = QStringLiteral("EndRadius");

} // namespace OfdXmlVocabulary

#endif // OFDXMLVOCABULARY_H
