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

// One program instance per user and graphical session: the first launch listens on a local
// socket in the user's private runtime folder, a later launch hands it one message and learns
// from the answer "ACK" that it may end. Each way carries one frame: a byte array in Qt's
// data-stream form (32-bit big-endian length, then the bytes; 0xFFFFFFFF marks a null array).
// Only sockets of the channel's own user are talked to or removed. GUI thread only.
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
        // Launches read at once, enough for a burst of files opened together; more are
        // dropped, so with the frame cap a flood holds at most a few MiB.
        MaxConnections = 16,
    };
    // A message is one path or link: far below this.
    static constexpr quint32 MaxFrameLength = 64 * 1024;
    static constexpr quint32 NullFrameLength = 0xFFFFFFFF;

    // serverName names the program in messages; serverPath is the socket file, empty when no
    // private folder could be found: the instance then runs alone.
    SingleInstanceChannel(const QString &serverName, const QString &serverPath, QObject *parent = nullptr);

    // The socket file of a program named baseName for this user and graphical session, in
    // the private runtime folder; empty when there is none.
    static QString ChannelPath(const QString &baseName);
    // baseName with a key of the user and of the display the process shows on.
    static QString SessionChannelName(const QString &baseName);
    // The user's runtime folder, or a private folder of ours in the temporary folder; empty
    // when neither is a folder only this user may enter.
    static QString PrivateRuntimeFolder();
    // A real folder (no link) owned by ownerId that no one else may read, write or enter.
    static bool IsPrivateFolder(const QString &path, uint ownerId);
    // A socket file (no link) owned by ownerId.
    static bool IsSocketOwnedBy(const QString &path, uint ownerId);

    QString ServerPath() const { return serverPath; }
    // The user whose sockets the channel trusts: the process's user unless a test says otherwise.
    void SetOwnerId(uint id) { ownerId = id; }

    // Becomes the first instance, or hands the payload to the running one. A stale socket of
    // this user, or a running instance that does not answer in time, is taken over.
    void InitInstance(const QByteArray &payload);
    // True when a running instance acknowledged this launch.
    bool IsRunning() const { return running; }
    bool IsListening() const;
    // Connections being read now and the bytes held for them.
    int ConnectionCount() const { return receiveBuffers.size(); }
    qint64 BufferedBytes() const;
    // Messages that arrived earlier are delivered now, in their order.
    void SetActivationWindow(QWidget *window);

    // The last argument in UTF-8 when there is one besides the program path, else a null array.
    static QByteArray LaunchPayload(const QStringList &arguments);
    // Takes the first complete frame off the buffer; false while incomplete. A length above
    // MaxFrameLength clears the buffer.
    static bool TakeFrame(QByteArray &buffer, QByteArray &frame);
    // The buffer starts with a length above MaxFrameLength.
    static bool IsOversized(const QByteArray &buffer);
    static QByteArray EncodeFrame(const QByteArray &payload);

signals:
    // A later launch's non-empty message, after the window was brought to the front.
    void SignalMessageReceived(const QString &message);

private slots:
    void OnNewConnection();

private:
    bool StartServer(bool removeStale);
    bool RemoveStaleSocket() const;
    bool NotifyRunningInstance(const QByteArray &payload);
    void AcceptConnection(QLocalSocket *socket);
    void OnSocketReadyRead(QLocalSocket *socket);
    void DropConnection(QLocalSocket *socket);
    void HandleMessage(const QString &message);
    void DeliverMessage(const QString &message);
    void ActivateWindow();

    QString serverName;
    QString serverPath;
    uint ownerId;
    QPointer<QWidget> activationWindow;
    bool running = false;
    QLocalServer *server = nullptr;
    QHash<QLocalSocket *, QByteArray> receiveBuffers;
    QStringList pendingMessages;
};

#endif // SINGLEINSTANCECHANNEL_H
