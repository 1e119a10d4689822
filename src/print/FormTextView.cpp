/*
 * Shows a document's text in an editable tab, with the pages joined by a fixed separator and a
 * save key of its own. The text comes either from an extractor's pages or from page texts given
 * with a source name. When an extractor is set, its file name is used for titles and paths instead
 * of that name. SaveText writes through a temporary file and records the text it saved, which
 * IsModified compares against.
 */
#include "print/FormTextView.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "print/OfdTextExtractor.h"
#include "print/PrintLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

FormTextView::FormTextView(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormTextView"));
    resize(837, 681);
    setWindowTitle(QStringLiteral("Form"));
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->plainTextEdit = new QPlainTextEdit(this);
    ui->plainTextEdit->setObjectName(QStringLiteral("plainTextEdit"));
    QFont font(QStringLiteral("仿宋"));
    font.setPointSize(18);
    ui->plainTextEdit->setFont(font);
    ui->verticalLayout->addWidget(ui->plainTextEdit);
    // Only while the focus is in this tab; the document windows keep their own save key.
    auto *save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, &FormTextView::SaveText);
}

FormTextView::~FormTextView()
{
    delete ui;
}

QString FormTextView::ComposeText(const QList<QString> &pages)
{
    QString result;
    for (const QString &text : pages) {
        // The separator goes in only when the result is non-empty. So ["", "a"] gives "a", while
        // ["a", ""] gives "a" followed by the separator.
        if (result.isEmpty())
            result = text;
        else
            result += QLatin1String(PageSeparator) + text;
    }
    return result;
}

void FormTextView::ShowPages(const QList<QString> &pages)
{
    ui->plainTextEdit->setPlainText(ComposeText(pages));
}

void FormTextView::SetTextSource(const QSharedPointer<OfdTextExtractor> &source)
{
    textSource = source;
    QList<QString> pages;
    if (source) {
        // Every page is extracted here on the calling thread. A null list shows nothing, and a
        // null entry becomes an empty page that keeps its place.
        if (const auto all = source->GetAllPageText()) {
            for (const QSharedPointer<PageTextInfo> &page : qAsConst(*all))
                pages.append(page ? page->text : QString());
        }
    }
    ShowPages(pages);
}

void FormTextView::SetPageTexts(const QString &name, const QList<QString> &pages)
{
    // This name is used only while no extractor is set.
    sourceName = name;
    ShowPages(pages);
}

QString FormTextView::SourceFile() const
{
    return textSource ? textSource->GetFileName() : sourceName;
}

QString FormTextView::GetTextFileName() const
{
    return QFileInfo(SourceFile()).completeBaseName() + QStringLiteral(".txt");
}

QString FormTextView::GetTitle() const
{
    return tr(" 文本: ") + QFileInfo(SourceFile()).completeBaseName() + QLatin1Char(' ');
}

bool FormTextView::IsModified() const
{
    const QString current = ui->plainTextEdit->toPlainText();
    // Before any save, any non-blank text counts as modified. After a save, only a difference from
    // the saved text counts. Saving empty text leaves savedText empty, so the check falls back to
    // the non-blank rule.
    if (!savedText.isEmpty())
        return current != savedText;
    return !current.trimmed().isEmpty();
}

QString FormTextView::SuggestedSavePath(const QDateTime &now) const
{
    const QFileInfo source(SourceFile());
    // completeBaseName drops only the last suffix: a.b.ofd becomes a.b, then an underscore and the
    // year, month, day and hour are added.
    return source.absolutePath() + QLatin1Char('/') + source.completeBaseName()
           + now.toString(QStringLiteral("_yyyyMMddhh")) + QStringLiteral(".txt");
}

bool FormTextView::SaveText()
{
    const QString path = ChooseSaveFile(this, tr("保存文本文件"), SuggestedSavePath(QDateTime::currentDateTime()),
                                        QStringLiteral("txt(*.txt)"));
    // A cancelled dialog returns false and leaves savedText as it was.
    if (path.isEmpty())
        return false;
    const QString text = ui->plainTextEdit->toPlainText();
    // Through a temporary file: a failed save leaves an existing file as it was.
    QString error;
    if (!WriteFileThroughTemp(path, text.toUtf8(), &error)) {
        qCWarning(lcPrint) << "[FormTextView::SaveText] cannot write" << path << error;
        const QString message = tr("保存文本文件失败！") + QLatin1Char('\n')
                                + tr("文件：%1").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n')
                                + tr("原因：%1").arg(error.isEmpty() ? tr("未知（详见日志）") : error)
                                + QStringLiteral("\n\n") + tr("是否另存为其他位置？");
        const QMessageBox::StandardButton answer = OfdNotifier::Instance()->Show(
            QMessageBox::Warning, this, tr("警告"), message, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Yes reopens the dialog through recursion, so each further failure asks again until a
        // save succeeds or the user declines.
        return answer == QMessageBox::Yes && SaveText();
    }
    savedText = text;
    return true;
}
