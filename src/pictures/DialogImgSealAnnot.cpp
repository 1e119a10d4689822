/*
 * Runs a stamp picker whose two tabs list the standard and custom stamp pictures as thumbnails
 * decoded on Qt's thread pool. LoadSeals starts one background DecodeFolders run per tab through
 * LoadTab. Each tab's QFutureWatcher reports back to OnTabLoaded on the GUI thread, which fills
 * the list and may preselect a picture. loadingLists marks the tabs still waiting, and a click
 * sets _selectedImagePath and accepts. An import goes through DialogAddCustomSeal, writes a PNG to
 * the user's custom folder, then reloads the custom tab so that file is selected.
 */
#include "pictures/DialogImgSealAnnot.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "pictures/DialogAddCustomSeal.h"
#include "pictures/PictureFiles.h"
#include "pictures/PicturesLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// The icon size of each thumbnail; the list's 118×134 grid cells leave room around it.
const QSize ThumbnailBox(110, 110);
// Holds each item's file path, while Qt::UserRole itself holds the item's index in the decoded
// vector.
const int PathRole = Qt::UserRole + 1;

QStringList PictureSuffixes()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
}

// The pictures of the folders, each file once, decoded on the pool; files without a picture left out.
QVector<DialogImgSealAnnot::Thumbnail> DecodeFolders(const QStringList &folders)
{
    // Runs on a pool thread and uses only its argument and local values, never the dialog's
    // widgets.
    QVector<DialogImgSealAnnot::Thumbnail> thumbnails;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        for (const QString &path : PictureFiles::ListPictures(folder, PictureSuffixes())) {
            // Paths are compared after cleanPath, so a file listed twice (for instance as
            // a/./b.png and a/b.png, or through two folders that resolve to one directory) appears
            // once, from the first folder that lists it.
            if (seen.contains(QDir::cleanPath(path)))
                continue;
            seen.insert(QDir::cleanPath(path));
            const QImage image = PictureFiles::Thumbnail(path, ThumbnailBox);
            // Files that decode to a null thumbnail are dropped without notice.
            if (!image.isNull())
                thumbnails.append({path, image});
        }
    }
    return thumbnails;
}

QListWidget *MakeList(QWidget *parent, const char *name, const QString &style)
{
    // Sets up a wrapping icon grid that reflows when resized; Static movement keeps items from
    // being dragged around.
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setStyleSheet(style);
    list->setMovement(QListView::Static);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    // Uniform sizes let the view lay out items without measuring each one.
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setIconSize(ThumbnailBox);
    list->setGridSize(QSize(118, 134));
    list->setViewMode(QListView::IconMode);
    return list;
}

} // namespace

DialogImgSealAnnot::DialogImgSealAnnot(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    DialogTheme::Apply(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, 36);
    // The standard tab never gets a selection path, so its handler is connected once here; the
    // custom tab's handler is reconnected in each LoadTab.
    connect(&standardWatcher, &QFutureWatcher<QVector<Thumbnail>>::finished, this,
            [this] { OnTabLoaded(listWidgetStandard, standardWatcher.result(), QString()); });
}

DialogImgSealAnnot::~DialogImgSealAnnot()
{
    // Waits for both decodes, so no pool task is still running when the watchers are destroyed.
    standardWatcher.waitForFinished();
    customWatcher.waitForFinished();
}

void DialogImgSealAnnot::BuildForm()
{
    setObjectName(QStringLiteral("DialogImgSealAnnot"));
    setWindowTitle(tr("印章选择"));
    resize(420, 520);
    setMinimumSize(420, 520);
    // The width stays at 420 while the height may grow from 520.
    setMaximumWidth(420);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *background = new QFrame(this);
    background->setObjectName(QStringLiteral("dialogBg"));
    outer->addWidget(background);
    auto *inner = new QVBoxLayout(background);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    auto *header = new QHBoxLayout(title);
    header->setSpacing(4);
    header->setContentsMargins(2, 0, 2, 0);
    auto *titleLabel = new QLabel(tr("选择图章"), title);
    titleLabel->setObjectName(QStringLiteral("labelTitle"));
    auto *close = new QPushButton(QStringLiteral("✕"), title);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setFixedSize(28, 28);
    close->setFocusPolicy(Qt::NoFocus);
    close->setFlat(true);
    close->setAutoDefault(false);
    close->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; border: none; outline: none; color: #8c8c8c; font-size: 16px; "
        "padding: 0; border-radius: 4px; } QPushButton:hover { color: #1f1f1f; background: rgba(0, 0, 0, 0.06); } "
        "QPushButton:pressed { background: rgba(0, 0, 0, 0.10); }"));
    header->addWidget(titleLabel);
    header->addStretch();
    header->addWidget(close);
    inner->addWidget(title);

    tabWidget = new QTabWidget(background);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: none; } QTabBar::tab { padding: 6px 6px; border: none; "
        "border-bottom: 2px solid transparent; color: #555; font-size: 12px; } QTabBar::tab:selected { "
        "border-bottom: 2px solid #0096E6; color: #0096E6; font-weight: bold; } QTabBar::tab:hover { color: #0096E6; }"));
    listWidgetStandard = MakeList(tabWidget, "listWidgetStandard",
                                  QStringLiteral("QListWidget { border: none; background: transparent; outline: none; }"));
    listWidgetCustom = MakeList(tabWidget, "listWidgetCustom",
                                QStringLiteral("QListWidget { border: none; background: #fff; outline: none; } "
                                               "QListWidget::item { border: 2px solid transparent; border-radius: 4px; margin: 4px; } "
                                               "QListWidget::item:selected { border: 2px solid #0096E6; background: #EBF5FB; } "
                                               "QListWidget::item:hover { border: 2px solid #AAD4F0; background: #F0F8FF; }"));
    tabWidget->addTab(listWidgetStandard, tr("标准图章"));
    tabWidget->addTab(listWidgetCustom, tr("自定义图章"));
    inner->addWidget(tabWidget);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->setContentsMargins(3, 3, 3, 3);
    bottom->addStretch();
    auto *add = new QPushButton(tr("上传图章"), background);
    add->setObjectName(QStringLiteral("btnAdd"));
    add->setFixedSize(72, 30);
    bottom->addWidget(add);
    inner->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &DialogImgSealAnnot::onAddCustomSealFromFile);
    // Each list passes the other one, so a click in one tab clears the selection left in the
    // other.
    connect(listWidgetStandard, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { OnItemClicked(item, listWidgetCustom); });
    connect(listWidgetCustom, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { OnItemClicked(item, listWidgetStandard); });
}

QStringList DialogImgSealAnnot::StandardFolders()
{
    return {PictureFiles::ProgramFolder(QStringLiteral("stamps"))};
}

QStringList DialogImgSealAnnot::CustomFolders()
{
    return {ImportFolder(), PictureFiles::ProgramFolder(QStringLiteral("stamps/custom"))};
}

QString DialogImgSealAnnot::ImportFolder()
{
    return PictureFiles::UserFolder(QStringLiteral("stamps/custom"));
}

void DialogImgSealAnnot::LoadSeals()
{
    // Always reopens on the standard tab; the two tabs then decode in parallel.
    tabWidget->setCurrentIndex(0);
    LoadTab(listWidgetStandard, StandardFolders(), QString());
    LoadTab(listWidgetCustom, CustomFolders(), QString());
}

bool DialogImgSealAnnot::IsLoading() const
{
    return !loadingLists.isEmpty();
}

void DialogImgSealAnnot::LoadTab(QListWidget *list, const QStringList &folders, const QString &selectPath)
{
    QFutureWatcher<QVector<Thumbnail>> &watcher = list == listWidgetStandard ? standardWatcher : customWatcher;
    // Blocks until this tab's previous decode is done, so only one decode per tab runs at a time.
    watcher.waitForFinished();
    // The list is marked as loading and emptied at once; IsLoading stays true until OnTabLoaded
    // runs for it.
    loadingLists.insert(list);
    list->clear();
    if (list == listWidgetCustom) {
        // After an import the custom tab selects the new picture.
        disconnect(&customWatcher, nullptr, this, nullptr);
        connect(&customWatcher, &QFutureWatcher<QVector<Thumbnail>>::finished, this,
                [this, selectPath] { OnTabLoaded(listWidgetCustom, customWatcher.result(), selectPath); });
    }
    // The folder list is copied into the task, and DecodeFolders runs on the global thread pool.
    watcher.setFuture(QtConcurrent::run(DecodeFolders, folders));
}

void DialogImgSealAnnot::OnTabLoaded(QListWidget *list, const QVector<Thumbnail> &thumbnails, const QString &selectPath)
{
    loadingLists.remove(list);
    list->clear();
    for (int i = 0; i < thumbnails.size(); ++i) {
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnails[i].image)), QString());
        item->setData(Qt::UserRole, i);
        item->setData(PathRole, thumbnails[i].path);
        // The tooltip is the file name without its last suffix: red.seal.png shows as red.seal.
        item->setToolTip(QFileInfo(thumbnails[i].path).completeBaseName());
        list->addItem(item);
    }
    // The standard tab preselects its first picture; an import selects the imported one.
    for (int row = 0; row < list->count(); ++row) {
        const QString path = list->item(row)->data(PathRole).toString();
        // After an import, selectPath is the saved file's path and only an exact string match
        // selects it. With an empty selectPath on the custom tab nothing is selected, and
        // _selectedImagePath keeps its value.
        if ((selectPath.isEmpty() && list == listWidgetStandard && row == 0) || path == selectPath) {
            list->setCurrentRow(row);
            _selectedImagePath = path;
            // Only the first match is selected.
            return;
        }
    }
}

void DialogImgSealAnnot::OnItemClicked(QListWidgetItem *item, QListWidget *other)
{
    if (!item)
        return;
    // Clears the highlight left on the other tab.
    other->clearSelection();
    _selectedImagePath = item->data(PathRole).toString();
    // An item without a path does not close the dialog.
    if (!_selectedImagePath.isEmpty())
        accept();
}

void DialogImgSealAnnot::onAddCustomSealFromFile()
{
    DialogAddCustomSeal importer(this);
    // A cancelled importer, or one that made no record, changes nothing.
    if (importer.exec() != QDialog::Accepted || !importer.GetSealInfo())
        return;
    ImportSeal(importer.GetSealInfo()->ImageData, importer.GetSealInfo()->Name);
}

void DialogImgSealAnnot::ImportSeal(const QByteArray &png, const QString &name)
{
    // The file base joins the record's name and the current time to the second, separated by an
    // underscore.
    const QString base = QStringLiteral("%1_%2").arg(name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QString error;
    // The PNG bytes are decoded back into an image for SaveNewPng; an empty returned path means
    // nothing was written, and error holds the reason.
    const QString path = PictureFiles::SaveNewPng(QImage::fromData(png), ImportFolder(), base, &error);
    if (path.isEmpty()) {
        qCWarning(lcPictures).noquote() << "[DialogImgSealAnnot::ImportSeal] not saved:" << error;
        // The warning repeats the error text on its own line.
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("保存自定义印章失败，请检查目录权限。") + QLatin1Char('\n') + error);
        return;
    }
    // Switches to the custom tab and reloads it, passing the new path so that OnTabLoaded selects
    // the imported stamp.
    tabWidget->setCurrentIndex(1);
    LoadTab(listWidgetCustom, CustomFolders(), path);
}
