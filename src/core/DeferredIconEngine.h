#ifndef DEFERREDICONENGINE_H
#define DEFERREDICONENGINE_H

#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QSharedPointer>

class QSvgRenderer;

// An icon from a file read when it is first drawn or measured, not when it is made: Qt's
// SVG icons parse their file at once, so a window's many buttons (hidden panels among them)
// would parse every picture before the first frame. Draws exactly as QIcon(fileName). An SVG
// file is parsed once and each size and mode drawn once, where Qt's SVG icon parses the file
// again for every size and mode it draws.
class DeferredIconEngine : public QIconEngine
{
public:
    static QIcon Icon(const QString &fileName);
    // As Icon, with its SVG picture at size (in the application's device pixels) drawn at once
    // on the pool, so that the window's first paint finds it ready instead of drawing it on the
    // GUI thread. Any other size, or a paint before the pool is done, draws as Icon does.
    static QIcon Icon(const QString &fileName, const QSize &drawAhead);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    void virtual_hook(int id, void *data) override;

private:
    explicit DeferredIconEngine(const QString &fileName);
    QIcon &Loaded() const;
    // Drawn from the parsed SVG while nothing was added to the icon.
    bool DrawsSvg() const;
    QSvgRenderer *Svg() const;
    QPixmap SvgPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state);
    QImage AheadImage(const QSize &size) const;
    bool HasAheadImage() const;

    // The picture the pool draws ahead; the lock is held only to hand it over.
    struct Ahead {
        QMutex lock;
        QSize size;
        QImage image;
    };

    const QString fileName;
    mutable QIcon loaded;
    mutable bool isLoaded = false;
    // Shared by copies, which draw the same file.
    mutable QSharedPointer<QSvgRenderer> svg;
    QSharedPointer<Ahead> ahead;
    QHash<QString, QPixmap> svgPixmaps;
    bool added = false;
};

#endif // DEFERREDICONENGINE_H
