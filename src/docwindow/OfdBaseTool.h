#ifndef OFDBASETOOL_H
#define OFDBASETOOL_H

#include <QObject>
#include <QString>

// One working mode of a document window, known to its tool manager by id.
class OfdBaseTool : public QObject
{
    Q_OBJECT

public:
    explicit OfdBaseTool(const QString &id);

    QString Id() const { return id; }

    virtual void Activate() = 0;
    virtual void Deactivate() = 0;

signals:
    // Asks the manager to switch to another tool.
    void requestSwitchTool(QString targetToolId);

private:
    const QString id;
};

#endif // OFDBASETOOL_H
