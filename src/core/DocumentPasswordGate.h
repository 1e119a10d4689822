#ifndef DOCUMENTPASSWORDGATE_H
#define DOCUMENTPASSWORDGATE_H

#include <QByteArray>
#include <QString>

#include <functional>

class OfdFileReader;
class QWidget;

// The password a protected package ("encrypt.ini") asks before any road reads its pages:
// opening, inserting or merging its pages, a page card dropped from another window, the
// print diagnostic. The shell lends the dialog; without one every protected package is
// refused. Used on the GUI thread.
class DocumentPasswordGate
{
public:
    // Asks for the password of the package named fileName, whose record bytes are given;
    // true once the user typed it.
    using Asker = std::function<bool(QWidget *parent, const QString &fileName, const QByteArray &record)>;

    static void SetAsker(Asker asker);
    // True for a package without "encrypt.ini"; else what the asker says (false without one).
    static bool Pass(QWidget *parent, OfdFileReader &reader, const QString &fileName);
    // True when the package holds an "encrypt.ini" entry.
    static bool IsProtected(const OfdFileReader &reader);
};

#endif // DOCUMENTPASSWORDGATE_H
