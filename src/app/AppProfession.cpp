/*
 * Shows the open-source library notices in a frameless dialog that can be dragged by its title
 * area. The notice text is built as escaped HTML paragraphs from a fixed table and shown in a
 * read-only text edit. An event filter swallows key presses for the text edit, and keyPressEvent
 * ignores keys for the dialog. Both buttons only close it.
 */
#include "app/AppProfession.h"

#include "core/FramelessHelper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {
// The height handed to AttachMoveOnly, a little taller than the 40-pixel title strip.
const int TitleAreaHeight = 45;

// Each entry becomes three paragraphs: name, authors and address.
struct LibraryNotice
{
    const char *name;
    const char *authors;
    const char *address;
};

const LibraryNotice Notices[] = {
    {"FreeType - Version 2.6.3", "Copyright (C) 1996-2016 David Turner, Robert Wilhelm and Werner Lemberg.",
     "https://www.freetype.org"},
    {"Jbig2dec - Version 0.19", "Copyright (C) 2001-2020 Artifex Software, Inc.", "https://jbig2dec.com"},
    {"PDFium", "Copyright 2014-2020 The PDFium Authors.", "https://pdfium.googlesource.com/pdfium"},
    {"zlib", "Copyright (C) 1995-2017 Jean-loup Gailly and Mark Adler.", "https://zlib.net"},
};

QString Paragraph(const QString &text)
{
    // Escaping makes any < or & in a notice show literally instead of being read as markup.
    return QStringLiteral("<p style=\"margin-top:12px; margin-bottom:12px;\">%1</p>").arg(text.toHtmlEscaped());
}
}

AppProfession::AppProfession(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Called after setWindowFlags, once the dialog is already frameless.
    FramelessHelper::AttachMoveOnly(this, TitleAreaHeight);

    textEdit->installEventFilter(this);
    textEdit->setReadOnly(true);
    // With no text interaction, the text cannot be selected, so nothing can be copied by mouse
    // either.
    textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    textEdit->viewport()->setCursor(Qt::ArrowCursor);
}

QString AppProfession::NoticesHtml()
{
    QString body = Paragraph(QStringLiteral("本软件使用了下列开源库，向这些作者和开发者致以诚挚的敬意和感谢！"));
    for (const LibraryNotice &notice : Notices) {
        // A line of 58 dashes separates the entries.
        body += Paragraph(QString(58, QLatin1Char('-')));
        body += Paragraph(QString::fromUtf8(notice.name));
        body += Paragraph(QString::fromUtf8(notice.authors));
        body += Paragraph(QString::fromUtf8(notice.address));
    }
    return QStringLiteral("<html><body style=\"font-family:'SimSun'; font-size:9pt;\">%1</body></html>").arg(body);
}

void AppProfession::keyPressEvent(QKeyEvent *event)
{
    // Ignoring the key hands it on to the parent, so QDialog's own handling, which would close the
    // dialog on Escape, is never reached.
    event->ignore();
}

// The notices are read, not copied: no key reaches the text edit.
bool AppProfession::eventFilter(QObject *watched, QEvent *event)
{
    // A KeyPress is consumed, so the text edit never sees it. A ShortcutOverride is only ignored
    // and passed on, so the edit does not claim keys that shortcuts would otherwise receive.
    if (watched == textEdit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        event->ignore();
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}

void AppProfession::BuildForm()
{
    setObjectName(QStringLiteral("AppProfession"));
    resize(618, 639);
    setWindowTitle(QStringLiteral("Dialog"));
    setStyleSheet(QStringLiteral(
        "QWidget{\n\tbackground-color: white;\n}\n\nQWidget#AppProfession{\n\tborder: 1px solid rgb(200,200,200);\n}\n"));

    auto *topWidget = new QWidget(this);
    topWidget->setObjectName(QStringLiteral("topWidget"));
    topWidget->setAttribute(Qt::WA_StyledBackground);
    topWidget->setStyleSheet(QStringLiteral("QWidget {\n    background-color:rgb(239,111,12);\n}\n"));
    // The strip is placed by absolute geometry using the dialog's width at this point, 618, and no
    // layout resizes it afterwards.
    topWidget->setGeometry(0, 0, width(), 40);
    auto *topLayout = new QHBoxLayout(topWidget);
    topLayout->setContentsMargins(0, 0, 8, 0);
    auto *title = new QLabel(QStringLiteral("  开放源代码许可声明"), topWidget);
    title->setObjectName(QStringLiteral("label_4"));
    QFont titleFont(QStringLiteral("黑体"), 11);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *close = new QPushButton(QStringLiteral("×"), topWidget);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setMinimumSize(14, 14);
    close->setMaximumSize(24, 24);
    topLayout->addWidget(title);
    topLayout->addStretch();
    topLayout->addWidget(close);

    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setGeometry(20, 60, 571, 491);
    textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    textEdit->setAcceptDrops(false);
    textEdit->setMouseTracking(false);
    textEdit->setHtml(NoticesHtml());

    auto *ok = new QPushButton(QStringLiteral("关闭"), this);
    ok->setObjectName(QStringLiteral("pushButtonOk"));
    ok->setFont(QFont(QString(), 11));
    // Example: with a width of 618, the button sits at x 478, leaving 40 pixels to the right edge.
    ok->setGeometry(width() - 140, 575, 100, 36);

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}
