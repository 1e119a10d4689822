#ifndef OESDRIVERFOLDER_H
#define OESDRIVERFOLDER_H

#include "Sm2TestSigner.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A seal driver folder for tests, <home>/KingGrid/: a copy of the built driver library, the
// signer's SM2 key encrypted with the PIN, the signer's certificate issued by a seal maker,
// and seals (with their pictures) that list the signer's certificate and carry the maker's
// signature. OESV2_HOME=<home> finds it.
class OesDriverFolder
{
public:
    struct Seal
    {
        QString id = QStringLiteral("seal01");
        QString name = QStringLiteral("测试公章");
        QByteArray png; // a red disc when empty
        int width = 40;
        int height = 40;
        QDateTime validStart = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        QDateTime validEnd = QDateTime(QDate(2040, 1, 1), QTime(0, 0), Qt::UTC);
    };

    // Makes <home>/KingGrid with the driver, key and certificate; Ok() tells whether it worked.
    explicit OesDriverFolder(const QString &home, const QByteArray &pin = "123456");

    bool Ok() const { return ok; }
    QString Home() const { return home; }
    QString Folder() const;
    // The path the back-end loads, without the library suffix.
    QString DriverPath() const;
    QByteArray Pin() const { return pin; }
    QByteArray SignerCertificate() const { return signerCertificate; }
    const Sm2TestSigner &Signer() const { return signer; }

    // Writes seals/<id>.seal; returns the seal's bytes, empty on failure.
    QByteArray AddSeal(const Seal &seal);

    // The built driver library and the test drivers that misbehave (files with their suffix).
    static QString BuiltDriverFile();
    // The nine entry points, stating on every second call more bytes than it was given.
    static QString OverstatingDriverFile();
    // Eight entry points: OES_Verify is missing.
    static QString IncompleteDriverFile();
    // The program that fills a driver folder on a user's machine.
    static QString SetupToolFile();

    static constexpr char SignerName[] = "测试签章人";
    static constexpr char MakerName[] = "测试制章机构";

private:
    bool WriteFile(const QString &relativePath, const QByteArray &bytes) const;

    QString home;
    QByteArray pin;
    Sm2TestSigner maker;
    Sm2TestSigner signer;
    QByteArray makerCertificate;
    QByteArray signerCertificate;
    bool ok = false;
};

#endif // OESDRIVERFOLDER_H
