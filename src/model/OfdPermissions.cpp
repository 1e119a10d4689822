/*
 * Holds two permission records: Loaded, as read from the Permissions element, and Current, the one
 * being edited. ParseXml makes Current equal to Loaded, and IsModified compares the two. ToXml
 * rebuilds the Permissions element and the password element under the document root from Current
 * and returns the whole tree as XML. The document root has to be set for ParseXml to read the
 * stored password and for ToXml to write anything. One flag table drives both reading and writing,
 * so its six flags are read and written in the same order.
 */
#include "OfdPermissions.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "model/ModelLog.h"
#include "model/OfdPermissionRecord.h"

#include <QDebug>

#include <utility>

namespace Vocabulary = OfdXmlVocabulary;

namespace {

const QString EditName = QStringLiteral("Edit");
const QString ExportName = QStringLiteral("Export");
const QString PrintScreenName = QStringLiteral("PrintScreen");
const QString PrintName = QStringLiteral("Print");
const QString PrintableName = QStringLiteral("Printable");
const QString CopiesName = QStringLiteral("Copies");
const QString ValidPeriodName = QStringLiteral("ValidPeriod");
const QString StartDateName = QStringLiteral("StartDate");
const QString EndDateName = QStringLiteral("EndDate");
const QString PasswordParentName = QStringLiteral("PermissionsEncrypt");
const QString PasswordName = QStringLiteral("vemlo");

QString BoolText(bool value)
{
    return value ? Vocabulary::TrueValue : Vocabulary::FalseValue;
}

// New elements take the prefix and namespace of the element they are added to.
XmlNodePtr AppendOfdChild(const XmlNodePtr &parent, const QString &name)
{
    const XmlNodePtr child = parent->CreateChild(name, true);
    child->SetPrefix(parent->GetPrefix());
    child->SetNamespaceUri(parent->GetNamespaceUri());
    return child;
}

// The six flag elements, in the order GB/T 33190 gives them.
std::pair<const QString &, bool OfdPermissionRecord::*> const Flags[] = {
    {EditName, &OfdPermissionRecord::Edit},
    {Vocabulary::Annot, &OfdPermissionRecord::Annot},
    {ExportName, &OfdPermissionRecord::Export},
    {Vocabulary::Signature, &OfdPermissionRecord::Signature},
    {Vocabulary::Watermark, &OfdPermissionRecord::Watermark},
    {PrintScreenName, &OfdPermissionRecord::PrintScreen},
};

} // namespace

OfdPermissions::OfdPermissions()
    : Loaded(QSharedPointer<OfdPermissionRecord>::create())
    , Current(QSharedPointer<OfdPermissionRecord>::create())
{
}

void OfdPermissions::ParseXml(const XmlNodePtr &node)
{
    if (!node)
        return;
    OfdPermissionRecord &record = *Loaded;
    for (const auto &flag : Flags) {
        const XmlNodePtr child = node->GetChild(flag.first);
        // xs:boolean: "true" or "1"; anything else present reads as false.
        record.*flag.second = !child || ParseBoolText(child->GetText().trimmed(), false);
    }
    const XmlNodePtr print = node->GetChild(PrintName);
    // Without a Print element, printing is allowed with no copy limit (-1).
    record.Printable = print ? print->GetAttributeBool(PrintableName, true) : true;
    record.Copies = print ? print->GetAttributeInt(CopiesName, -1) : -1;
    const XmlNodePtr validPeriod = node->GetChild(ValidPeriodName);
    // Without ValidPeriod, both dates are empty, meaning no bounds.
    record.StartDate = validPeriod ? validPeriod->GetAttribute(StartDateName) : QString(QLatin1String(""));
    record.EndDate = validPeriod ? validPeriod->GetAttribute(EndDateName) : QString(QLatin1String(""));
    // The password sits under the document root, outside Permissions, so it can only be read when
    // documentRoot is set.
    const XmlNodePtr passwordParent = documentRoot ? documentRoot->GetChild(PasswordParentName) : XmlNodePtr();
    if (const XmlNodePtr password = passwordParent ? passwordParent->GetChild(PasswordName) : XmlNodePtr())
        record.PasswordText = password->GetText();
    *Current = record;
}

void OfdPermissions::SetDefault()
{
    // Current becomes a new record with every flag true, Copies -1, no dates and no password.
    // Loaded is unchanged, so IsModified reports the difference. Holders of the old Current
    // pointer keep the old record.
    Current = QSharedPointer<OfdPermissionRecord>::create();
}

bool OfdPermissions::IsModified() const
{
    return *Current != *Loaded;
}

QString OfdPermissions::ToXml()
{
    if (!documentRoot) {
        qCWarning(lcModel) << "[OfdPermissions::ToXml] no Document.xml tree to write into";
        return QString();
    }
    WritePermissionsNode(*Current);
    WritePasswordNode(Current->PasswordText);
    // The tree now holds the permissions password: log that it was written, not the text.
    qCDebug(lcModel) << "[OfdPermissions::ToXml] permissions written";
    return documentRoot->ToXml();
}

void OfdPermissions::WritePermissionsNode(const OfdPermissionRecord &record)
{
    // The old element is removed before the new one is built, so the written element reflects only
    // this record.
    documentRoot->RemoveChild(Vocabulary::Permissions);
    const XmlNodePtr permissions = AppendOfdChild(documentRoot, Vocabulary::Permissions);
    for (const auto &flag : Flags)
        AppendOfdChild(permissions, flag.first)->SetText(BoolText(record.*flag.second));
    const XmlNodePtr print = AppendOfdChild(permissions, PrintName);
    print->AddAttribute(PrintableName, BoolText(record.Printable));
    // Copies is written even when it is -1, and that reads back as the same no-limit value.
    print->AddAttributeInt(CopiesName, record.Copies);
    // An empty ValidPeriod would read back as a period without bounds; leave it out.
    if (record.StartDate.isEmpty() && record.EndDate.isEmpty())
        return;
    const XmlNodePtr validPeriod = AppendOfdChild(permissions, ValidPeriodName);
    validPeriod->AddAttributeIfNotEmpty(StartDateName, record.StartDate);
    validPeriod->AddAttributeIfNotEmpty(EndDateName, record.EndDate);
}

void OfdPermissions::WritePasswordNode(const QString &passwordText)
{
    documentRoot->RemoveChild(PasswordParentName);
    // An empty password leaves no password element in the tree at all.
    if (passwordText.isEmpty())
        return;
    AppendOfdChild(AppendOfdChild(documentRoot, PasswordParentName), PasswordName)->SetText(passwordText);
}
