#include "app/SingleInstanceChannel.h"

#include "app/AppLog.h"

#include <QDataStream>
#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <cstdio>

namespace {
const QByteArray Ack = QByteArrayLiteral("ACK");
}

SingleInstanceChannel::SingleInstanceChannel(const QString &name, QObject *parent)
    : QObject(parent)
    , serverName(name)
{
}

void SingleInstanceChannel::InitInstance(const QByteArray &payload)
{
    running = false;
    if (StartServer(false))
        return;
    if (server->serverError() == QAbstractSocket::AddressInUseError) {
        if (NotifyRunningInstance(payload)) {
            running = true;
            return;
        }
        qCWarning(lcApp).noquote() << "[SingleInstanceChannel::InitInstance] no running instance answers on"
                                   << serverName << "- taking the name over";
        if (StartServer(true))
            return;
    }
    running = NotifyRunningInstance(payload);
}

bool SingleInstanceChannel::IsListening() const
{
    return server && server->isListening();
}

void SingleInstanceChannel::SetActivationWindow(QWidget *window)
{
    activationWindow = window;
    if (!window)
        return;
    const QStringList messages = pendingMessages;
    pendingMessages.clear();
    for (const QString &message : messages)
        HandleMessage(message);
}

QByteArray SingleInstanceChannel::LaunchPayload(const QStringList &arguments)
{
    if (arguments.size() > 1)
        return arguments.last().toUtf8();
    return QByteArray();
}

bool SingleInstanceChannel::TakeFrame(QByteArray &buffer, QByteArray &frame)
{
    if (buffer.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length == NullFrameLength) {
        buffer.remove(0, 4);
        frame = QByteArray();
        return true;
    }
    if (length > MaxFrameLength) {
        buffer.clear();
        return false;
    }
    if (quint64(buffer.size()) < quint64(length) + 4)
        return false;
    frame = buffer.mid(4, int(length));
    buffer.remove(0, int(length) + 4);
    return true;
}

QByteArray SingleInstanceChannel::EncodeFrame(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_12);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << payload;
    return bytes;
}

bool SingleInstanceChannel::StartServer(bool removeStale)
{
    if (!server) {
        server = new QLocalServer(this);
        connect(server, &QLocalServer::newConnection, this, &SingleInstanceChannel::OnNewConnection);
    }
    if (server->isListening())
        return true;
    if (removeStale)
        QLocalServer::removeServer(serverName);
    return server->listen(serverName);
}

bool SingleInstanceChannel::NotifyRunningInstance(const QByteArray &payload)
{
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(EncodeFrame(payload));
    if (!socket.waitForBytesWritten(WriteTimeoutMs))
        return false;
    QByteArray reply;
    QByteArray frame;
    do {
        if (!socket.waitForReadyRead(ReplyTimeoutMs))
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnSocketReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { receiveBuffers.remove(socket); });
        QTimer::singleShot(ConnectionLifetimeMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            OnSocketReadyRead(socket);
    }
}

void SingleInstanceChannel::OnSocketReadyRead(QLocalSocket *socket)
{
    if (!socket || socket->state() == QLocalSocket::UnconnectedState)
        return;
    QByteArray &buffer = receiveBuffers[socket];
    buffer += socket->readAll();
    QByteArray frame;
    if (!TakeFrame(buffer, frame))
        return;
    socket->write(EncodeFrame(Ack));
    socket->flush();
    HandleMessage(QString::fromUtf8(frame));
    receiveBuffers.remove(socket);
    socket->disconnectFromServer();
}

void SingleInstanceChannel::HandleMessage(const QString &message)
{
    if (!activationWindow) {
        pendingMessages << message;
        return;
    }
    // Delivered from the event loop, not from inside the socket's read handler.
    QTimer::singleShot(0, this, [this, message] { DeliverMessage(message); });
}

void SingleInstanceChannel::DeliverMessage(const QString &message)
{
    ActivateWindow();
    if (!message.isEmpty() && activationWindow)
        emit SignalMessageReceived(message);
}

void SingleInstanceChannel::ActivateWindow()
{
    if (!activationWindow)
        return;
    if (activationWindow->isMinimized())
        activationWindow->showNormal();
    else if (!activationWindow->isVisible())
        activationWindow->show();
    activationWindow->raise();
    activationWindow->activateWindow();
}
