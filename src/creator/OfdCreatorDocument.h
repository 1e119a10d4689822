#ifndef OFDCREATORDOCUMENT_H
#define OFDCREATORDOCUMENT_H

#include "creator/CreatorPageRecord.h"
#include "creator/CreatorTemplateRecord.h"
#include "creator/OfdCreatorFile.h"

#include <QHash>
#include <QSharedPointer>
#include <QVector>

#include <functional>

// The writer of Document.xml, which also writes the template pages and imported page
// contents it lists. Collected once, last: it takes the last ID for MaxUnitID.
class OfdCreatorDocument : public OfdCreatorFile
{
public:
    ~OfdCreatorDocument() override;

    void Init();
    XmlNodePtr GetCommonData();
    void SetCommonDataItem(const QString &name, const QString &text);
    void SetPublicRes(const QString &text) { SetCommonDataItem(QStringLiteral("PublicRes"), text); }
    void SetDocumentRes(const QString &text) { SetCommonDataItem(QStringLiteral("DocumentRes"), text); }
    void SetMaxUnitID(const QString &text) { SetCommonDataItem(QStringLiteral("MaxUnitID"), text); }
    QString GetPublicResPath() const;
    QString GetDocumentResPath() const;
    QString GetAnnotationsPath();
    static QString GetPageContentName(int number);

    // A page the creator draws itself; its ID text, index and package path come back.
    void RegisterNewPage(QString &idText, int &index, QString &pagePath);
    int AddPage(const QSharedPointer<CreatorPageRecord> &record);
    void AddTemplate(const QSharedPointer<CreatorTemplateRecord> &record);
    XmlNodePtr GetPages();
    XmlNodePtr AddPageEntry(const QString &idText, const QString &baseLoc);
    XmlNodePtr AddNumberedPage(const QString &idText, int &index);
    QString GetPagePathById(const QString &idText) const;
    XmlNodePtr AddTemplatePage(const QString &idText);
    QString GetTemplatePath(const QString &idText) const;

    void SetEncryptText(const QString &text) { encryptText = text; }
    // Encrypts page contents; tests put in one that fails. Empty bytes mean failure.
    using PageEncryptor = std::function<QByteArray(const QByteArray &plain)>;
    void SetPageEncryptor(const PageEncryptor &encryptor) { pageEncryptor = encryptor; }

    int GetKind() const override { return Kind_Document; }
    // Template files, page contents, then Document.xml; empty when a page cannot be
    // encrypted, so no package is written with an empty page.
    PackageEntryList GetFiles() override;

private:
    QString CommonDataPath(const QString &name) const;
    void SetDefaultPageArea();
    bool AppendPageFiles(PackageEntryList &files);

    QString encryptText;
    PageEncryptor pageEncryptor;
    int pageCounter = 0;
    // The page entries this part made, by ID, so that a long page list is not searched per page.
    QHash<QString, XmlNodePtr> pageEntries;
    QVector<QSharedPointer<CreatorPageRecord>> pages;
    QVector<QSharedPointer<CreatorTemplateRecord>> templates;
};

#endif // OFDCREATORDOCUMENT_H
