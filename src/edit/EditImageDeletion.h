#ifndef EDITIMAGEDELETION_H
#define EDITIMAGEDELETION_H

#include <QDateTime>
#include <QObject>
#include <QPointer>

class EditImageBase;

// One deleted image that Ctrl+Z can bring back; the guard tells whether its item still exists.
struct EditImageDeletion
{
    EditImageBase *image = nullptr;
    QPointer<QObject> guard;
    QDateTime time;
};

#endif // EDITIMAGEDELETION_H
