#ifndef OFDXMLDOCINFO_H
#define OFDXMLDOCINFO_H

#include "model/OfdXml.h"

// The document information of one DocBody, read from its own copy of OFD.xml.
class OfdXmlDocInfo : public OfdXml
{
public:
    // True only when the part's own DocBody exists.
    bool PasrseXml(const QByteArray &bytes) override;
    // Copies the texts of the DocInfo children; a missing child leaves its field as it was.
    void ReadDocInfo();

    QString GetDocID() const { return DocID; }
    QString GetTitle() const { return Title; }
    QString GetSubject() const { return Subject; }
    QString GetAbstract() const { return Abstract; }
    QString GetAuthor() const { return Author; }
    QString GetCreationDate() const { return CreationDate; }
    QString GetModDate() const { return ModDate; }
    QString GetDocUsage() const { return DocUsage; }
    QString GetCreator() const { return Creator; }

private:
    QString DocID;
    QString Title;
    QString Subject;
    QString Abstract;
    QString Author;
    QString CreationDate;
    QString ModDate;
    QString DocUsage;
    QString Creator;
};

#endif // OFDXMLDOCINFO_H
