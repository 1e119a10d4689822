/*
 * Loads the icon font when the single instance is built and keeps it in iconFont. Both SetIcon
 * overloads and GlyphPixmap first set the requested pixel size on that shared font, then hand it
 * to a button, a label or a painter. The size set by one call therefore stays on the font until
 * the next call.
 */
#include "app/IconHelper.h"

#include "app/AppLog.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

#include <memory>

namespace {
const QString FallbackFamily = QStringLiteral("FontAwesome");
}

IconHelper *IconHelper::Instance()
{
    // The flag, not the pointer, decides creation. Once the instance is destroyed at process exit,
    // later calls return null instead of building a new one.
    static bool created = false;
    static std::unique_ptr<IconHelper> instance;
    if (!created) {
        created = true;
        instance.reset(new IconHelper);
    }
    return instance.get();
}

IconHelper::IconHelper(QObject *parent)
    : QObject(parent)
{
    // The font is a resource of the core library, which the linker would otherwise drop.
    Q_INIT_RESOURCE(iconfont);
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/res/pdf/Font/fontawesome-webfont.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // addApplicationFont returns -1 when the resource cannot be loaded, which gives an empty
    // family list. The font is then asked for by the fallback family name alone.
    if (families.isEmpty()) {
        qCDebug(lcApp) << "load fontawesome-webfont.ttf error";
        iconFont = QFont(FallbackFamily);
    } else {
        iconFont = QFont(families.first());
    }
}

void IconHelper::SetIcon(QAbstractButton *button, QChar glyph, int size)
{
    iconFont.setPixelSize(size);
    button->setFont(iconFont);
    button->setText(glyph);
}

void IconHelper::SetIcon(QLabel *label, QChar glyph, int size)
{
    iconFont.setPixelSize(size);
    label->setFont(iconFont);
    label->setText(glyph);
}

QPixmap IconHelper::GlyphPixmap(const QColor &color, QChar glyph, int size, int width, int height, int flags)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(color);
    iconFont.setPixelSize(size);
    painter.setFont(iconFont);
    // The flags place the glyph within the whole pixmap rectangle, so width and height set the
    // room it is aligned in.
    painter.drawText(pixmap.rect(), flags, glyph);
    return pixmap;
}
