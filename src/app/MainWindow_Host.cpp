// The link to a host program in the plug-in mode: its commands and their replies.
#include "app/AppLog.h"
#include "app/MainWindow.h"
#include "app/ProcessData.h"
#include "core/OfdNotifier.h"
#include "docwindow/FormOfdView.h"
#include "model/WatermarkTemplate.h"
#include "model/WatermarkTextTemplate.h"
#include "services/ProcessComm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
// Sent as the "code" field of each reply that BuildHostReply makes; 0 means success.
enum HostReplyCode {
    HostReply_Success = 0,
    HostReply_Empty = 1,
    HostReply_WrongType = 2,
    HostReply_Invalid = 3,
    HostReply_NoDocument = 4,
    HostReply_SaveFailed = 5,
    HostReply_OpenFailed = 5,
    HostReply_UploadFailed = 6,
};

// Used when the arguments give no port in the range 1 to 65535.
constexpr int DefaultHostPort = 60000;

// The body as a JSON object; false for anything else.
bool BodyObject(const QByteArray &body, QJsonObject &object)
{
    // Malformed JSON yields a null document, so parse errors, arrays and empty bodies all fail the
    // isObject test.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    object = document.object();
    return true;
}

// A link to a remote document, or a regular file here: never a device, pipe or folder.
bool IsOpenableHostUrl(const QString &url)
{
    // Web links pass without further checks here; DownloadUrl checks their scheme and SSL support
    // when it starts the download.
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return true;
    QString path = url;
    const int marker = path.indexOf(QLatin1String("&saveurl="), 0, Qt::CaseInsensitive);
    if (marker > 0)
        path = path.left(marker);
    if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        path = path.mid(7);
    // Percent escapes are decoded first, so "%20" is checked as a space.
    const QFileInfo file(QUrl::fromPercentEncoding(path.toUtf8()));
    return file.isFile() && file.isReadable();
}
}

// A second call does nothing while a link exists. Both signals are queued, so requests and the
// exit are handled from the event loop rather than inside ProcessComm's own call.
void MainWindow::InitHostLink(const QStringList &arguments)
{
    if (hostLink)
        return;
    GetProcessData();
    const int port = ProcessComm::ParseServerPort(arguments);
    hostLink = new ProcessComm(this);
    connect(hostLink, &ProcessComm::signalEvent, this, &MainWindow::OnHostRequests, Qt::QueuedConnection);
    connect(hostLink, &ProcessComm::signalExit, this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // Example: a parsed port of 0 or 70000 falls back to 60000.
    hostLink->StartClient(port > 0 && port <= 65535 ? port : DefaultHostPort);
}

void MainWindow::StopHostLink()
{
    if (hostLink)
        hostLink->Stop();
}

// Sends through SendRequestAndWait with no place for an answer. Without a link the call does
// nothing.
void MainWindow::SendToHost(const QByteArray &kind, const QByteArray &body)
{
    if (hostLink)
        hostLink->SendRequestAndWait(kind, body, nullptr);
}

// The message is cut at its first NUL byte. Example: code 0 with "ok\0rest" gives
// {"code":0,"desp":"ok"}.
QByteArray MainWindow::BuildHostReply(int code, const QByteArray &message)
{
    QJsonObject reply;
    reply.insert(QStringLiteral("code"), code);
    const int end = message.indexOf('\0');
    reply.insert(QStringLiteral("desp"), QString::fromUtf8(end < 0 ? message : message.left(end)));
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Returns false when no document is current or the JSON does not yield a template record. The JSON
// is parsed even when there is no view.
bool MainWindow::ApplyWatermarkJson(const QString &json)
{
    FormOfdView *view = CurrentDocumentView();
    const QSharedPointer<WatermarkTextTemplate> record = WatermarkTextTemplate::FromJson(json.toUtf8());
    if (!view || !record)
        return false;
    view->SetWatermark(record->ToWatermarkTemplate());
    return true;
}

bool MainWindow::RemoveWatermarkById(const QString &watermarkId)
{
    FormOfdView *view = CurrentDocumentView();
    if (!view)
        return false;
    view->RemoveWatermark(watermarkId);
    return true;
}

// Reads comma-separated key:value pairs, and only showTopArea has an effect. Any value other than
// "false" shows the strip, a missing value included. Example: "showTopArea:false,x:1" hides it,
// while "showTopArea" alone shows it.
void MainWindow::ApplyHostDisplayFlags(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char(','))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        const QString key = colon < 0 ? part : part.left(colon);
        const QString value = colon < 0 ? QString() : part.mid(colon + 1);
        if (key == QLatin1String("showTopArea"))
            ui->topArea->setVisible(value != QLatin1String("false"));
    }
}

bool MainWindow::PickAndOpenFile()
{
    // The window takes focus before the dialog opens.
    setFocus(Qt::OtherFocusReason);
    return OpenFilesFromDialog();
}

// All waiting requests are taken in one batch and handled in arrival order.
void MainWindow::OnHostRequests()
{
    if (!hostLink)
        return;
    QList<QSharedPointer<ProcessCommMessage>> requests;
    hostLink->TakeRequests(&requests);
    for (const QSharedPointer<ProcessCommMessage> &request : requests) {
        // A nested loop of a dialog below may end the link.
        if (hostLink)
            HandleHostRequest(*request);
    }
}

// "print" and "showMaximized" need no body. The five other names need a JSON object body, and any
// other name is refused before the body is read.
void MainWindow::HandleHostRequest(const ProcessCommMessage &request)
{
    // Kept by value: a save replies once its upload has ended.
    const auto reply = [this, id = request.id, head = request.head](int code, const QByteArray &message) {
        if (hostLink)
            hostLink->SendReply(id, head, BuildHostReply(code, message));
    };
    const QByteArray &head = request.head;
    if (head == "print") {
        FormOfdView *view = CurrentDocumentView();
        if (!view) {
            // Without a current document the host gets code 4, and nothing is printed.
            reply(HostReply_NoDocument, "no current ofd file");
            return;
        }
        // The host hears back once the dialog has done its work, not before.
        view->Print();
        reply(HostReply_Success, "print success: ");
        return;
    }
    if (head == "showMaximized") {
        showMaximized();
        reply(HostReply_Success, "showMaximized success: ");
        return;
    }
    // The names are matched exactly as the host sends them, including "addwartermark".
    const bool known = head == "open" || head == "save" || head == "userName" || head == "addwartermark"
                       || head == "removewatermark";
    QJsonObject body;
    if (!known) {
        reply(HostReply_Invalid, "invalid name");
        return;
    }
    if (!BodyObject(request.body, body)) {
        reply(HostReply_Invalid, "invalid parameters");
        return;
    }
    // Past the "userName" branch only "addwartermark" and "removewatermark" remain, and
    // HostWatermark tells them apart.
    if (head == "open")
        HostOpen(body, reply);
    else if (head == "save")
        HostSave(body, reply);
    else if (head == "userName")
        HostUserName(body, reply);
    else
        HostWatermark(head, body, reply);
}

// The read flag, menu list, button list and display flags are applied before the url is checked,
// so they take effect even when the open is refused.
void MainWindow::HostOpen(const QJsonObject &body, const HostReply &reply)
{
    ProcessData *data = GetProcessData();
    const QJsonValue readFlag = body.value(QStringLiteral("readFlag"));
    if (readFlag.isString())
        data->SetReadFlag(readFlag.toString() == QLatin1String("read"));
    const QJsonValue menuList = body.value(QStringLiteral("showMenuList"));
    if (menuList.isString())
        data->SetShowMenuList(menuList.toString());
    const QJsonValue buttonList = body.value(QStringLiteral("showBtnList"));
    if (buttonList.isString())
        data->SetShowBtnList(buttonList.toString());
    const QJsonValue showUi = body.value(QStringLiteral("showUI"));
    if (showUi.isString())
        ApplyHostDisplayFlags(showUi.toString());
    const QJsonValue url = body.value(QStringLiteral("url"));
    if (!url.isString()) {
        reply(HostReply_WrongType, "invalid url value type");
        return;
    }
    const QString text = url.toString();
    // The Empty reply is sent before the file dialog runs, so the host is not held by it, and it
    // hears nothing about what the user picks.
    if (text.isEmpty()) {
        reply(HostReply_Empty, "url is empty");
        PickAndOpenFile();
        return;
    }
    // For a web link OpenLinkTarget returns once the download has started, so "open success" then
    // means the download began, not that the document is shown.
    if (!IsOpenableHostUrl(text) || !OpenLinkTarget(text)) {
        qCWarning(lcApp) << "[MainWindow::HostOpen] cannot open:" << text;
        reply(HostReply_OpenFailed, "open failed: " + text.toUtf8());
        return;
    }
    reply(HostReply_Success, "open success: " + text.toUtf8());
}

// saveUrl is stored before the document checks, so it is kept even when the save itself fails.
void MainWindow::HostSave(const QJsonObject &body, const HostReply &reply)
{
    const QJsonValue url = body.value(QStringLiteral("url"));
    if (!url.isString()) {
        reply(HostReply_WrongType, "invalid url value type");
        return;
    }
    if (url.toString().isEmpty()) {
        reply(HostReply_Empty, "url is empty");
        OfdNotifier::Instance()->Critical(nullptr, tr("错误"), QStringLiteral("save url is empty"));
        return;
    }
    saveUrl = url.toString();
    FormOfdView *view = CurrentDocumentView();
    if (!view) {
        reply(HostReply_NoDocument, "no current ofd file");
        return;
    }
    // An empty upload path or a failed write both end in SaveFailed, and no upload is tried.
    const QString path = MakeUploadFilePath(view->GetFilePath());
    if (path.isEmpty() || !view->SaveFileTo(path)) {
        reply(HostReply_SaveFailed, "save file failed");
        return;
    }
    // The host hears back once the upload has ended, with its failure text if it failed.
    UploadFile(path, saveUrl, [reply](bool success, const QByteArray &message) {
        if (success)
            reply(HostReply_Success, "save success");
        else
            reply(HostReply_UploadFailed, message);
    });
}

// The name must be a non-empty string before it is stored in ProcessData.
void MainWindow::HostUserName(const QJsonObject &body, const HostReply &reply)
{
    const QJsonValue name = body.value(QStringLiteral("userName"));
    if (!name.isString()) {
        reply(HostReply_WrongType, "invalid user value type");
        return;
    }
    if (name.toString().isEmpty()) {
        reply(HostReply_Empty, "userName is empty");
        return;
    }
    GetProcessData()->SetUserName(name.toString());
    reply(HostReply_Success, "userName success: result");
}

// Both commands share these checks and their reply texts. Adding reads the "wartermark" field as
// template JSON, and removing reads "wartermarkid".
void MainWindow::HostWatermark(const QByteArray &head, const QJsonObject &body, const HostReply &reply)
{
    const bool adding = head == "addwartermark";
    const QJsonValue value = body.value(adding ? QStringLiteral("wartermark") : QStringLiteral("wartermarkid"));
    if (!value.isString()) {
        reply(HostReply_WrongType, "invalid addwartermark value type");
        return;
    }
    if (value.toString().isEmpty()) {
        reply(HostReply_Empty, "addwartermark is empty");
        return;
    }
    // Checked here so that a missing document gets code 4. A false result from the helpers below
    // is then reported as invalid parameters.
    if (!CurrentDocumentView()) {
        reply(HostReply_NoDocument, "no current ofd file");
        return;
    }
    if (adding ? !ApplyWatermarkJson(value.toString()) : !RemoveWatermarkById(value.toString())) {
        reply(HostReply_Invalid, "invalid parameters");
        return;
    }
    reply(HostReply_Success, "addwartermark success: result");
}
