#ifndef OFDPERMISSIONRECORD_H
#define OFDPERMISSIONRECORD_H

#include <QString>

// What a reader may do with a document, and for how long.
struct OfdPermissionRecord
{
    bool Edit = true;
    bool Annot = true;
    bool Export = true;
    bool Signature = true;
    bool Watermark = true;
    bool PrintScreen = true;
    bool Printable = true;
    int Copies = -1; // no limit
    QString StartDate;
    QString EndDate;
    // The permission password as stored; the security form asks for it when not empty.
    QString PasswordText;

    bool operator==(const OfdPermissionRecord &other) const
    {
        return Edit == other.Edit && Annot == other.Annot && Export == other.Export
               && Signature == other.Signature && Watermark == other.Watermark
               && PrintScreen == other.PrintScreen && Printable == other.Printable && Copies == other.Copies
               && StartDate == other.StartDate && EndDate == other.EndDate && PasswordText == other.PasswordText;
    }
    bool operator!=(const OfdPermissionRecord &other) const { return !(*this == other); }
};

#endif // OFDPERMISSIONRECORD_H
