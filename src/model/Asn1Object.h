#ifndef ASN1OBJECT_H
#define ASN1OBJECT_H

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>

class Asn1Node;

// A typed value read from a DER node. The base answers an empty text, 0, empty bytes
// and the current time; each kind overrides what it holds. Callers cast to the kind
// they expect; another kind counts as a failed read.
class Asn1Object
{
public:
    // Universal tag numbers of the kinds read.
    enum Tag {
        TagInteger = 2,
        TagBitString = 3,
        TagOctetString = 4,
        TagObjectIdentifier = 6,
        TagUtf8String = 12,
        TagSequence = 16,
        TagSet = 17,
        TagIa5String = 22,
        TagUtcTime = 23,
        TagGeneralizedTime = 24,
    };
    enum TagClass { ClassUniversal = 0, ClassApplication = 1, ClassContextSpecific = 2, ClassPrivate = 3 };

    virtual ~Asn1Object();

    virtual QString GetText() const;
    virtual int GetInt() const;
    virtual QByteArray GetBytes() const;
    virtual QDateTime GetDateTime() const;

    int GetStringKind() const { return stringKind; }

    // Null for a non-universal node or a kind not read; the node's error flag is not consulted.
    static QSharedPointer<Asn1Object> FromNode(const QSharedPointer<Asn1Node> &node);

protected:
    explicit Asn1Object(int kind = TagIa5String);

private:
    int stringKind;
};

#endif // ASN1OBJECT_H
