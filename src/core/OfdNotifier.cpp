/*
 * Keeps one process-wide notifier in a function-local unique_ptr, built as the default on first
 * use. Warning, Critical and Information fix a single Ok button, Question passes its own buttons
 * on, and all four go through the virtual Show, so a subclass overriding Show catches every kind.
 * SetInstance deletes the previous notifier, so a pointer taken earlier from Instance is left
 * dangling.
 */
#include "OfdNotifier.h"

#include <memory>

namespace {
std::unique_ptr<OfdNotifier> &CurrentNotifier()
{
    static std::unique_ptr<OfdNotifier> notifier(new OfdNotifier);
    return notifier;
}
}

QMessageBox::StandardButton OfdNotifier::Show(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                              const QString &text, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // For a box built from standard buttons, exec returns the clicked button's value, hence the
    // cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton OfdNotifier::Warning(QWidget *parent, const QString &title, const QString &text)
{
    return Show(QMessageBox::Warning, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton OfdNotifier::Critical(QWidget *parent, const QString &title, const QString &text)
{
    return Show(QMessageBox::Critical, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton OfdNotifier::Information(QWidget *parent, const QString &title, const QString &text)
{
    return Show(QMessageBox::Information, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton OfdNotifier::Question(QWidget *parent, const QString &title, const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return Show(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

OfdNotifier *OfdNotifier::Instance()
{
    return CurrentNotifier().get();
}

void OfdNotifier::SetInstance(OfdNotifier *notifier)
{
    // Null becomes a fresh default notifier, so Instance never returns null.
    CurrentNotifier().reset(notifier ? notifier : new OfdNotifier);
}
