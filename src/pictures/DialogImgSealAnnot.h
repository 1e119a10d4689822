#ifndef DIALOGIMGSEALANNOT_H
#define DIALOGIMGSEALANNOT_H

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QSet>
#include <QVector>

class QListWidget;
class QListWidgetItem;
class QTabWidget;

// "选择图章": the stamp pictures as thumbnails on two tabs, the program's standard stamps and
// the user's custom ones (with "上传图章" to import one); a click on a thumbnail chooses it
// and closes. Thumbnails are decoded once, scaled, on the pool.
class DialogImgSealAnnot : public QDialog
{
    Q_OBJECT

public:
    struct Thumbnail
    {
        QString path;
        QImage image;
    };

    explicit DialogImgSealAnnot(QWidget *parent = nullptr);
    ~DialogImgSealAnnot() override;

    // Fills both tabs anew from the folders; the thumbnails arrive while the dialog runs.
    void LoadSeals();
    // True while a tab's thumbnails are still being decoded.
    bool IsLoading() const;
    // The chosen picture (or the one preselected); empty when none.
    QString GetSelectedImagePath() const { return _selectedImagePath; }

    // The folders listed on each tab, the writable one (the user's) first for custom.
    static QStringList StandardFolders();
    static QStringList CustomFolders();
    // Where imported stamps are written: the user's custom folder.
    static QString ImportFolder();

public slots:
    void onAddCustomSealFromFile();

private:
    void BuildForm();
    void LoadTab(QListWidget *list, const QStringList &folders, const QString &selectPath);
    void OnTabLoaded(QListWidget *list, const QVector<Thumbnail> &thumbnails, const QString &selectPath);
    void OnItemClicked(QListWidgetItem *item, QListWidget *other);
    void ImportSeal(const QByteArray &png, const QString &name);

    QTabWidget *tabWidget = nullptr;
    QListWidget *listWidgetStandard = nullptr;
    QListWidget *listWidgetCustom = nullptr;
    QFutureWatcher<QVector<Thumbnail>> standardWatcher;
    QFutureWatcher<QVector<Thumbnail>> customWatcher;
    QString _selectedImagePath;
    // The lists whose thumbnails are still on their way.
    QSet<QListWidget *> loadingLists;
};

#endif // DIALOGIMGSEALANNOT_H
