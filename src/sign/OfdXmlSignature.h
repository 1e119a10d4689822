#ifndef OFDXMLSIGNATURE_H
#define OFDXMLSIGNATURE_H

#include "model/OfdXml.h"

#include <QEnableSharedFromThis>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

#include <atomic>

class StampAnnot;

using StampAnnotList = QList<QSharedPointer<StampAnnot>>;

// One signature part (the Signature.xml of a Signature entry). It reads the part on
// the first question asked of it; any thread may ask.
class OfdXmlSignature : public OfdXml, public QEnableSharedFromThis<OfdXmlSignature>
{
public:
    OfdXmlSignature();
    ~OfdXmlSignature() override;

    bool PasrseXml(const QByteArray &bytes) override;
    // Parses the part on first use; a failed read or parse is tried again next time.
    bool EnsureParsed();

    void SetIndex(int value) { index = value; }
    int GetIndex() const { return index; }
    void SetId(const QString &value) { id = value; }
    QString GetId() const { return id; }

    QString GetSignedValuePath();
    // Appends the stamps on the page (all of them for a page ID of 0 or less).
    int GetStampAnnots(int pageId, StampAnnotList &stamps);
    bool HasStampOnPage(int pageId);

private:
    void ParseSignedInfo(const XmlNodePtr &signedInfo);

    int index = -1;
    QString id;
    QString signedValuePath;
    StampAnnotList stamps;
    std::atomic<bool> parsed{false};
    QMutex parseMutex;
};

#endif // OFDXMLSIGNATURE_H
