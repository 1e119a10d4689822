#ifndef OFDSIGNFILEKIND_H
#define OFDSIGNFILEKIND_H

// The role of one package entry in a signing snapshot. The values are fixed: the signature
// writer compares them.
enum class OfdSignFileKind : int {
    Unreferenced = 0,
    OfdRoot = 1,
    DocumentPart = 2,
    PublicResPart = 3,
    DocumentResPart = 4,
    PageContent = 5,
    ResourceFile = 6,
    AnnotationsIndex = 7,
    PageAnnotations = 8,
    SignaturesIndex = 9,
    TemplateContent = 10,
    AttachmentsIndex = 11,
    AttachmentFile = 12,
    CustomTagFile = 13,
    SignaturePart = 14,
    SignedValueFile = 15,
    SealFile = 16,
    CustomTagsIndex = 17,
};

#endif // OFDSIGNFILEKIND_H
