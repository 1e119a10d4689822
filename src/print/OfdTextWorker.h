#ifndef OFDTEXTWORKER_H
#define OFDTEXTWORKER_H

#include <QList>
#include <QObject>
#include <QString>

// Extracts every page text of an OFD file on the thread it lives on and emits
// either the texts or an error.
class OfdTextWorker : public QObject
{
    Q_OBJECT

public:
    explicit OfdTextWorker(const QString &filePath, QObject *parent = nullptr);

signals:
    void signalTextReady(QList<QString> allPageText);
    void signalError(QString errorMsg);

public slots:
    void doWork();

private:
    QString filePath;
};

#endif // OFDTEXTWORKER_H
