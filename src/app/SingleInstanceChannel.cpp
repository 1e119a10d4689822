/*
 * Keeps one running instance per user and display session: the first launch listens on a local
 * socket in an owner-only folder, and a later launch connects, sends one length-prefixed frame and
 * counts as running elsewhere once the frame "ACK" comes back. InitInstance chooses between
 * listening, notifying and taking over a stale name, and only sockets owned by ownerId are
 * contacted or unlinked. Each accepted socket gets a receive buffer in receiveBuffers, bounded by
 * MaxConnections and MaxFrameLength and dropped when the socket is answered, timed out or
 * destroyed. Received messages wait in pendingMessages until SetActivationWindow, then reach the
 * window from the event loop.
 */
#include "app/SingleInstanceChannel.h"

#include "app/AppLog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
// The only reply a listening instance sends; NotifyRunningInstance treats any other frame as no
// answer.
const QByteArray Ack = QByteArrayLiteral("ACK");
const int FrameHeaderBytes = 4;
// Hex digits of the session key: the socket path must stay far below the system's 108 bytes.
const int SessionKeyLength = 16;

// lstat does not follow a symbolic link, so a link standing in place of the folder or socket is
// reported as a link and fails the type checks of the callers.
bool StatOf(const QString &path, struct stat &info)
{
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}
}

// ownerId starts as the effective user, the same one whose runtime folder and session key the
// static helpers use.
SingleInstanceChannel::SingleInstanceChannel(const QString &name, const QString &path, QObject *parent)
    : QObject(parent)
    , serverName(name)
    , serverPath(path)
    , ownerId(::geteuid())
{
}

QString SingleInstanceChannel::ChannelPath(const QString &baseName)
{
    const QString folder = PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + SessionChannelName(baseName);
}

QString SingleInstanceChannel::SessionChannelName(const QString &baseName)
{
    // A launch on another display keeps its own window there.
    const QByteArray session = QByteArray::number(::geteuid()) + '\n' + qgetenv("WAYLAND_DISPLAY") + '\n'
                               + qgetenv("DISPLAY");
    // The hash is cut to sixteen hex digits, so the name is baseName plus seventeen characters
    // whatever the environment variables hold.
    const QByteArray key = QCryptographicHash::hash(session, QCryptographicHash::Sha256).toHex().left(SessionKeyLength);
    return baseName + QLatin1Char('-') + QString::fromLatin1(key);
}

QString SingleInstanceChannel::PrivateRuntimeFolder()
{
    const uint user = ::geteuid();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (IsPrivateFolder(runtime, user))
        return runtime;
    // The fallback is named by the numeric user id, so users sharing the temporary folder get
    // different folders.
    const QString own = QDir::tempPath() + QStringLiteral("/pelmora-runtime-%1").arg(user);
    // Made owner-only from the start; one that someone else made first is never used.
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    // Whether mkdir made the folder or it already existed, only this check decides, so an
    // owner-only folder of this user from an earlier run is reused.
    if (IsPrivateFolder(own, user))
        return own;
    qCWarning(lcApp).noquote() << "[SingleInstanceChannel::PrivateRuntimeFolder] no private folder for the instance"
                                  " channel: the program runs alone";
    return QString();
}

bool SingleInstanceChannel::IsPrivateFolder(const QString &path, uint owner)
{
    struct stat info;
    // Any read, write or search bit for group or others rules the folder out, as does a link in
    // its place.
    return StatOf(path, info) && S_ISDIR(info.st_mode) && info.st_uid == owner && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool SingleInstanceChannel::IsSocketOwnedBy(const QString &path, uint owner)
{
    struct stat info;
    return StatOf(path, info) && S_ISSOCK(info.st_mode) && info.st_uid == owner;
}

void SingleInstanceChannel::InitInstance(const QByteArray &payload)
{
    // Listen first; if the name is in use by a socket of this user, send the payload; if nobody
    // acknowledges, remove the socket and listen again; if that also fails, try a running instance
    // once more.
    running = false;
    if (serverPath.isEmpty() || StartServer(false))
        return;
    // Any other listen error goes straight to the last notify attempt.
    if (server->serverError() == QAbstractSocket::AddressInUseError) {
        struct stat info;
        const bool present = StatOf(serverPath, info);
        // A file that is not a socket, or another user's socket, is neither talked to nor
        // replaced.
        if (present && (!S_ISSOCK(info.st_mode) || info.st_uid != ownerId)) {
            qCWarning(lcApp).noquote() << "[SingleInstanceChannel::InitInstance]" << serverPath
                                       << "is no socket of this user - the program runs alone";
            return;
        }
        if (present && NotifyRunningInstance(payload)) {
            running = true;
            return;
        }
        qCWarning(lcApp).noquote() << "[SingleInstanceChannel::InitInstance] no running instance answers on"
                                   << serverPath << "- taking the name over";
        // Listening after the takeover makes this launch the first instance, and running stays
        // false.
        if (StartServer(true))
            return;
    }
    // Reached when listening failed for another reason or the takeover lost a race; an instance
    // that started meanwhile may still acknowledge.
    running = NotifyRunningInstance(payload);
}

bool SingleInstanceChannel::IsListening() const
{
    return server && server->isListening();
}

qint64 SingleInstanceChannel::BufferedBytes() const
{
    qint64 bytes = 0;
    for (auto it = receiveBuffers.cbegin(); it != receiveBuffers.cend(); ++it)
        bytes += it.value().size() + it.key()->bytesAvailable();
    return bytes;
}

void SingleInstanceChannel::SetActivationWindow(QWidget *window)
{
    activationWindow = window;
    if (!window)
        return;
    // The list is copied and emptied before delivery, so each earlier message is handled once and
    // in arrival order.
    const QStringList messages = pendingMessages;
    pendingMessages.clear();
    for (const QString &message : messages)
        HandleMessage(message);
}

QByteArray SingleInstanceChannel::LaunchPayload(const QStringList &arguments)
{
    // The first argument is the program path; with no other argument the payload is a null array,
    // which is sent as the null-frame length alone.
    if (arguments.size() > 1)
        return arguments.last().toUtf8();
    return QByteArray();
}

bool SingleInstanceChannel::IsOversized(const QByteArray &buffer)
{
    if (buffer.size() < FrameHeaderBytes)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // The null-array marker is larger than the cap, but it is a valid frame of its own.
    return length != NullFrameLength && length > MaxFrameLength;
}

bool SingleInstanceChannel::TakeFrame(QByteArray &buffer, QByteArray &frame)
{
    if (buffer.size() < FrameHeaderBytes)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // A null array has no body, so only its four header bytes are consumed.
    if (length == NullFrameLength) {
        buffer.remove(0, FrameHeaderBytes);
        frame = QByteArray();
        return true;
    }
    if (length > MaxFrameLength) {
        buffer.clear();
        return false;
    }
    if (quint64(buffer.size()) < quint64(length) + FrameHeaderBytes)
        return false;
    // With bytes 00 00 00 03 'a' 'b' 'c' 'd', the frame is "abc" and "d" stays at the front of the
    // buffer.
    frame = buffer.mid(FrameHeaderBytes, int(length));
    buffer.remove(0, int(length) + FrameHeaderBytes);
    return true;
}

QByteArray SingleInstanceChannel::EncodeFrame(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // A fixed stream version and big-endian order give the header that TakeFrame expects: a 32-bit
    // length, then the bytes. "ACK" encodes to seven bytes.
    stream.setVersion(QDataStream::Qt_5_12);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << payload;
    return bytes;
}

bool SingleInstanceChannel::StartServer(bool removeStale)
{
    // The server object is made once and kept, so a second StartServer call reuses it together
    // with its connection.
    if (!server) {
        server = new QLocalServer(this);
        connect(server, &QLocalServer::newConnection, this, &SingleInstanceChannel::OnNewConnection);
    }
    if (server->isListening())
        return true;
    // With removeStale set, a socket that cannot be removed because it is not this user's socket
    // ends the attempt.
    if (removeStale && !RemoveStaleSocket())
        return false;
    // Bound in place, so a running instance's socket makes this fail: QLocalServer::UserAccessOption
    // would bind elsewhere and rename over it. The folder already keeps everyone else out.
    // A closing instance may still hold the name for a moment after its socket was removed.
    if (!server->listen(serverPath) && !(removeStale && RemoveStaleSocket() && server->listen(serverPath)))
        return false;
    // A failed chmod only logs, since the private folder already keeps other users out.
    if (::chmod(QFile::encodeName(serverPath).constData(), S_IRUSR | S_IWUSR) != 0)
        qCWarning(lcApp).noquote() << "[SingleInstanceChannel::StartServer] cannot make" << serverPath << "owner-only";
    return true;
}

bool SingleInstanceChannel::RemoveStaleSocket() const
{
    // One look at the path: a closing instance may remove its socket between two looks.
    struct stat info;
    // With no file at the path there is nothing to remove.
    if (!StatOf(serverPath, info))
        return true;
    // Another user's socket stays: the instance then runs alone.
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ownerId) {
        qCWarning(lcApp).noquote() << "[SingleInstanceChannel::RemoveStaleSocket] not removing" << serverPath
                                   << "- it is no socket of this user";
        return false;
    }
    // Gone already is as good as removed: the closing instance removed it itself.
    return ::unlink(QFile::encodeName(serverPath).constData()) == 0 || errno == ENOENT;
}

bool SingleInstanceChannel::NotifyRunningInstance(const QByteArray &payload)
{
    // Uses the same ownership check as the server side, so a launch never writes its payload into
    // another user's socket.
    if (!IsSocketOwnedBy(serverPath, ownerId)) {
        qCWarning(lcApp).noquote() << "[SingleInstanceChannel::NotifyRunningInstance] not talking to" << serverPath
                                   << "- it is no socket of this user";
        return false;
    }
    QLocalSocket socket;
    // Caps how much of a reply the socket buffers, as the listening side does.
    socket.setReadBufferSize(MaxFrameLength + FrameHeaderBytes);
    socket.connectToServer(serverPath, QIODevice::ReadWrite);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(EncodeFrame(payload));
    if (!socket.waitForBytesWritten(WriteTimeoutMs))
        return false;
    QByteArray reply;
    QByteArray frame;
    // Each pass waits up to ReplyTimeoutMs for more bytes, so the loop ends either with a whole
    // frame or at the first wait that times out.
    do {
        if (IsOversized(reply) || !socket.waitForReadyRead(ReplyTimeoutMs))
            return false;
        reply += socket.readAll();
    } while (!TakeFrame(reply, frame));
    if (frame != Ack)
        return false;
    std::fprintf(stderr, "%s already running.", serverName.toUtf8().constData());
    return true;
}

void SingleInstanceChannel::OnNewConnection()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        // Once MaxConnections are being read, each new connection is closed at once, unread.
        if (receiveBuffers.size() >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        AcceptConnection(socket);
    }
}

void SingleInstanceChannel::AcceptConnection(QLocalSocket *socket)
{
    // The socket holds no more than one frame's bytes unread.
    socket->setReadBufferSize(MaxFrameLength + FrameHeaderBytes);
    // The buffer entry is made before readyRead is connected, because OnSocketReadyRead ignores
    // sockets without one.
    receiveBuffers.insert(socket, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnSocketReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // However the socket ends, its entry goes with it, so receiveBuffers holds no deleted pointer.
    connect(socket, &QObject::destroyed, this, [this, socket] { receiveBuffers.remove(socket); });
    // The socket is the timer's context, so the timer is cancelled if the socket is deleted first.
    QTimer::singleShot(ConnectionLifetimeMs, socket, [this, socket] { DropConnection(socket); });
    // Bytes that arrived before readyRead was connected raise no new signal, so they are read
    // here.
    if (socket->bytesAvailable() > 0)
        OnSocketReadyRead(socket);
}

void SingleInstanceChannel::OnSocketReadyRead(QLocalSocket *socket)
{
    // A socket that was already answered or dropped may still signal; without its buffer entry it
    // is ignored.
    if (!socket || socket->state() == QLocalSocket::UnconnectedState || !receiveBuffers.contains(socket))
        return;
    QByteArray &buffer = receiveBuffers[socket];
    // Never more than a whole frame of the largest size.
    buffer += socket->read(MaxFrameLength + FrameHeaderBytes - buffer.size());
    if (IsOversized(buffer)) {
        DropConnection(socket);
        return;
    }
    QByteArray frame;
    // An incomplete frame stays in the buffer until the next readyRead or until the lifetime timer
    // fires.
    if (!TakeFrame(buffer, frame))
        return;
    // The acknowledgement is written and flushed before the message is passed on.
    socket->write(EncodeFrame(Ack));
    socket->flush();
    HandleMessage(QString::fromUtf8(frame));
    // Removing the entry ends reading; the disconnect then leads to deleteLater through the
    // disconnected connection.
    receiveBuffers.remove(socket);
    socket->disconnectFromServer();
}

void SingleInstanceChannel::DropConnection(QLocalSocket *socket)
{
    receiveBuffers.remove(socket);
    // abort drops unsent bytes and closes at once; deletion is deferred because this may run
    // inside the socket's own signal.
    socket->abort();
    socket->deleteLater();
}

void SingleInstanceChannel::HandleMessage(const QString &message)
{
    if (!activationWindow) {
        // Without a window, the message waits for SetActivationWindow.
        pendingMessages << message;
        return;
    }
    // Delivered from the event loop, not from inside the socket's read handler.
    QTimer::singleShot(0, this, [this, message] { DeliverMessage(message); });
}

void SingleInstanceChannel::DeliverMessage(const QString &message)
{
    ActivateWindow();
    // An empty message, from a launch with no argument, only brings the window forward; the window
    // is checked again because the QPointer may have been cleared since.
    if (!message.isEmpty() && activationWindow)
        emit SignalMessageReceived(message);
}

void SingleInstanceChannel::ActivateWindow()
{
    if (!activationWindow)
        return;
    // Back as it was before it was minimized: a maximized window stays maximized.
    if (activationWindow->isMinimized())
        activationWindow->setWindowState(activationWindow->windowState() & ~Qt::WindowMinimized);
    else if (!activationWindow->isVisible())
        activationWindow->show();
    activationWindow->raise();
    activationWindow->activateWindow();
}
