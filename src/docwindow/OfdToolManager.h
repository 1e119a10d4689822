#ifndef OFDTOOLMANAGER_H
#define OFDTOOLMANAGER_H

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class OfdBaseTool;

// The tools of one document window by id, and the one that is current.
// A switch always deactivates the old tool before it activates the new one.
class OfdToolManager : public QObject
{
    Q_OBJECT

public:
    explicit OfdToolManager(QObject *parent = nullptr);

    // False, with nothing stored, for a null tool, an empty id, or the id of the current
    // tool: replacing it would leave the window in a mode no registered tool can leave.
    // Any other duplicate replaces the stored tool, with a warning.
    bool registerTool(const QSharedPointer<OfdBaseTool> &tool);
    bool switchTool(const QString &id);
    // Empty while no tool is current.
    QString CurrentToolId() const;

signals:
    void toolSwitched(QString fromId, QString toId);

private:
    QHash<QString, QSharedPointer<OfdBaseTool>> tools;
    // Always a tool held in tools, or null.
    OfdBaseTool *current = nullptr;
};

#endif // OFDTOOLMANAGER_H
