#ifndef PROCESSDATA_H
#define PROCESSDATA_H

#include <QMap>
#include <QString>

// What the host application hands over in the plug-in mode: the user name for annotations,
// the read flag, the panel (menu) flags and the button flags. A list is "name:value" parts
// joined by ","; a value other than exactly "false" means shown. GUI thread only.
class ProcessData
{
public:
    // The user name received from the host; empty when none was received.
    QString GetUserName() const;
    void SetUserName(const QString &name);
    // Reading only: clears every menu flag but menuMain. Clearing it restores none.
    void SetReadFlag(bool readOnly);
    bool GetReadFlag() const { return readFlag; }
    void SetShowMenuList(const QString &list);
    void SetShowBtnList(const QString &list);
    // True for a name never listed.
    bool IsBtnShow(const QString &name) const;

    bool GetMenuFile() const { return menuFile; }
    bool GetMenuMain() const { return menuMain; }
    bool GetMenuConvert() const { return menuConvert; }
    bool GetMenuAnnot() const { return menuAnnot; }
    bool GetMenuReview() const { return menuReview; }
    bool GetMenuPage() const { return menuPage; }
    bool GetMenuSign() const { return menuSign; }
    bool GetMenuEdit() const { return menuEdit; }

private:
    QString userName;
    bool readFlag = false;
    bool menuFile = true;
    bool menuMain = true;
    bool menuConvert = true;
    bool menuAnnot = true;
    bool menuReview = true;
    bool menuPage = true;
    bool menuSign = true;
    bool menuEdit = true;
    QMap<QString, bool> buttonFlags;
};

#endif // PROCESSDATA_H
