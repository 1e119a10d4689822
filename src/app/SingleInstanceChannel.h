#ifndef SINGLEINSTANCECHANNEL_H
#define SINGLEINSTANCECHANNEL_H

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QIODevice;
class QLocalServer;
class QLocalSocket;
class QWidget;

// One program instance per server name: the first launch listens on a local socket, a later
// launch hands it one message and learns from the answer "ACK" that it may end. Each way
// carries one frame: a byte array in Qt's data-stream form (32-bit big-endian length, then
// the bytes; 0xFFFFFFFF marks a null array). GUI thread only.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum Limits : int {
        ConnectTimeoutMs = 500,
        WriteTimeoutMs = 500,
        // Each wait for more reply bytes.
        ReplyTimeoutMs = 3000,
        // A connection that has not sent its frame by then is dropped.
        ConnectionLifetimeMs = 6000,
    };
    static constexpr quint32 MaxFrameLength = 0x1000000;
    static constexpr quint32 NullFrameLength = 0xFFFFFFFF;

    explicit SingleInstanceChannel(const QString &serverName, QObject *parent = nullptr);

    // Becomes the first instance, or hands the payload to the running one. A stale socket
    // name, or a running instance that does not answer in time, is taken over.
    void InitInstance(const QByteArray &payload);
    // True when a running instance acknowledged this launch.
    bool IsRunning() const { return running; }
    bool IsListening() const;
    // Messages that arrived earlier are delivered now, in their order.
    void SetActivationWindow(QWidget *window);

    // The last argument in UTF-8 when there is one besides the program path, else a null array.
    static QByteArray LaunchPayload(const QStringList &arguments);
    // Takes the first complete frame off the buffer; false while incomplete. A length above
    // MaxFrameLength clears the buffer.
    static bool TakeFrame(QByteArray &buffer, QByteArray &frame);
    static QByteArray EncodeFrame(const QByteArray &payload);

signals:
    // A later launch's non-empty message, after the window was brought to the front.
    void SignalMessageReceived(const QString &message);

private slots:
    void OnNewConnection();

private:
    bool StartServer(bool removeStale);
    bool NotifyRunningInstance(const QByteArray &payload);
    void OnSocketReadyRead(QLocalSocket *socket);
    void HandleMessage(const QString &message);
    void DeliverMessage(const QString &message);
    void ActivateWindow();

    QString serverName;
    QPointer<QWidget> activationWindow;
    bool running = false;
    QLocalServer *server = nullptr;
    QHash<QLocalSocket *, QByteArray> receiveBuffers;
    QStringList pendingMessages;
};

#endif // SINGLEINSTANCECHANNEL_H
