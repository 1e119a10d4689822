/*
 * Keeps the seal bytes and hands them to the parser; whether ParseSeal succeeds is decided by
 * ParseSealImage alone. Every getter here returns an empty string, and RenderBitmapSeal does
 * nothing.
 */
#include "sign/OfdSignatureSeal.h"

#include "sign/Asn1Object.h"
#include "sign/SealPicture.h"

bool OfdSignatureSeal::ParseSeal(const QByteArray &bytes)
{
    // The bytes are stored before parsing, so data holds them whatever the parse or image step
    // yields.
    data = bytes;
    parser.Parse(bytes);
    return ParseSealImage();
}

bool OfdSignatureSeal::ParseSealImage()
{
    return false;
}

QString OfdSignatureSeal::GetEsId() const { return {}; }
QString OfdSignatureSeal::GetVendorId() const { return {}; }
QString OfdSignatureSeal::GetSealName() const { return {}; }
QString OfdSignatureSeal::GetCreateDate() const { return {}; }
QString OfdSignatureSeal::GetValidStart() const { return {}; }
QString OfdSignatureSeal::GetValidEnd() const { return {}; }
QString OfdSignatureSeal::GetSealType() const { return {}; }
void OfdSignatureSeal::RenderBitmapSeal() {}
