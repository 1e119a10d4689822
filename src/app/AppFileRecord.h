#ifndef APPFILERECORD_H
#define APPFILERECORD_H

#include <QString>

// The store of recent and starred files. Not built yet: nothing is recorded or saved.
class AppFileRecord
{
public:
    static AppFileRecord *GetInstance();

    void Load();
    // Records path as the most recently opened file; false while the store is missing.
    bool Add(const QString &path);
    bool Save();
    // The folder of the most recent record; empty without records.
    QString GetLastOpenDir() const;

private:
    AppFileRecord() = default;
};

#endif // APPFILERECORD_H
