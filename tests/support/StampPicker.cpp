/*
 * Copies the picture into the stamp import folder, then answers the modal picker through a
 * ModalDialogDriver handler registered before the click that opens it. The handler waits for
 * loading to end, shows the custom list and clicks the row whose Qt::UserRole + 1 data is the
 * copied path; in every other case it rejects the dialog so it still closes.
 */
#include "support/StampPicker.h"

#include "support/ModalDialogDriver.h"

#include "pictures/DialogImgSealAnnot.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

QString PickStamp(QToolButton *button, const QString &picture)
{
    const QString folder = DialogImgSealAnnot::ImportFolder();
    const QString stamp = folder + QLatin1Char('/') + QFileInfo(picture).fileName();
    // A same-named stamp is removed first because QFile::copy does not overwrite.
    if (!button || !QDir().mkpath(folder) || (QFileInfo::exists(stamp) && !QFile::remove(stamp)) || !QFile::copy(picture, stamp))
        return QString();
    bool clicked = false;
    ModalDialogDriver driver;
    driver.Then("DialogImgSealAnnot", [&clicked, stamp](QDialog *dialog) {
        auto *picker = static_cast<DialogImgSealAnnot *>(dialog);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidgetCustom"));
        if (!QTest::qWaitFor([picker] { return !picker->IsLoading(); }) || !list)
            return dialog->reject();
        dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(list);
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole + 1).toString() == stamp) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
                clicked = true;
                return;
            }
        }
        dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // As a window manager does when the picker has gone: the window is active again.
    button->window()->activateWindow();
    // Empty unless the driver finished, a row was clicked and the window became active again.
    return driver.Done() && clicked && QTest::qWaitForWindowActive(button->window()) ? stamp : QString();
}
