#ifndef OFDVIEWHOST_H
#define OFDVIEWHOST_H

#include <QList>
#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class FormOfdView;
class QWidget;
class MainToolbarAction;

// What a document window asks of the shell that holds it; the main window implements it
// and makes itself the instance while it exists. GUI thread only.
class OfdViewHost
{
public:
    // The answers of the save-before-close question.
    enum CloseAnswer : int {
        CloseAnswer_Cancel = 0,
        CloseAnswer_Save = 1,
        CloseAnswer_Discard = 2,
    };

    virtual ~OfdViewHost();

    // Null while no shell exists (a document window on its own, in tests).
    static OfdViewHost *Instance();

    // True when at least one file was chosen.
    virtual bool OpenFilesFromDialog() = 0;
    // Makes a document of one page per picture in the background and opens it in a new tab,
    // or tells the user why not; false when no picture was given.
    virtual bool OpenImagesAsDocument(const QStringList &imagePaths) = 0;
    // Saves the shell's current tab.
    virtual void SaveCurrentFile() = 0;
    virtual void UpdateTabTitle(FormOfdView *view) = 0;
    virtual void ShowHomePage() = 0;
    // A window that could not open; its tab closes on the next turn of the event loop.
    virtual void AddPendingClose(FormOfdView *view) = 0;
    // A tool panel's action for the shell to pass on to the current window's buttons.
    virtual void PostActionMessage(const QSharedPointer<MainToolbarAction> &action) = 0;
    // Asks modally whether to save before closing; an empty tipText keeps the standard tip.
    virtual CloseAnswer AskClose(QWidget *parent, const QString &fileName, const QString &tipText) = 0;
    // The title of a tab other than the asker's whose document is the file; empty when none.
    virtual QString FindOtherTabOf(const QString &path, const FormOfdView *asker) const;
    // The open document windows, in tab order; none without a shell.
    virtual QList<FormOfdView *> GetDocumentViews() const;
    // Opens the package bytes in a new tab under the path, as the kind of document given;
    // false when it could not be opened (the shell has said why).
    virtual bool OpenDocumentBytes(const QString &path, const QByteArray &bytes, int docKind);

protected:
    // The shell registers itself while it lives.
    static void SetInstance(OfdViewHost *host);
};

#endif // OFDVIEWHOST_H
