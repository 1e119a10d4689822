#ifndef OFDNOTIFIER_H
#define OFDNOTIFIER_H

#include <QMessageBox>
#include <QString>

class QWidget;

// Every modal message box of the program goes through the current notifier,
// so tests can replace it with one that records the messages instead.
class OfdNotifier
{
public:
    virtual ~OfdNotifier() = default;

    virtual QMessageBox::StandardButton Show(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                             const QString &text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton);

    QMessageBox::StandardButton Warning(QWidget *parent, const QString &title, const QString &text);
    QMessageBox::StandardButton Critical(QWidget *parent, const QString &title, const QString &text);
    QMessageBox::StandardButton Information(QWidget *parent, const QString &title, const QString &text);
    QMessageBox::StandardButton Question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    static OfdNotifier *Instance();
    // Takes ownership; null restores the default notifier.
    static void SetInstance(OfdNotifier *notifier);
};

#endif // OFDNOTIFIER_H
