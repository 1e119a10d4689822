/*
 * Runs poppler command-line programs through QProcess and parses their standard output into values
 * that tests can compare: page sizes, text, page rasters, the share of dark pixels, and counts of
 * embedded fonts and images. Every call goes through Run, which waits up to a minute for the
 * program and reports success only for a normal exit with code 0.
 */
#include "support/PopplerTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// One minute per program run; a run still going after that counts as failed.
const int ToolTimeoutMs = 60000;
} // namespace

namespace PopplerTools {

QString Run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false when the program did not start or ran past the timeout, and ok is
    // false then. Whatever output was read is still returned.
    const bool finished = process.waitForFinished(ToolTimeoutMs);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QVector<QSizeF> PageSizesPt(const QString &pdf)
{
    // With -l 100000, pdfinfo reports every page up to that number, one "Page N size:" line each.
    const QString report = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                            QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    // MultilineOption lets ^ match at each line start. The captures are width and height in
    // points: "Page    1 size: 595.28 x 841.89 pts" gives 595.28 x 841.89.
    const QRegularExpression line(QStringLiteral("^Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                  QRegularExpression::MultilineOption);
    QVector<QSizeF> sizes;
    for (auto match = line.globalMatch(report); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        sizes.append(QSizeF(found.captured(1).toDouble(), found.captured(2).toDouble()));
    }
    return sizes;
}

QString Text(const QString &pdf)
{
    // The output file "-" sends the text to standard output, which Run returns.
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

QImage PageImage(const QString &pdf, int pageNumber, int dpi)
{
    // The folder and its file are removed when the function returns, after QImage has loaded the
    // file into memory.
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    bool ok = false;
    // With -singlefile the output is the prefix plus ".png", with no page number added, so the
    // path read below is known in advance.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(pageNumber), QStringLiteral("-l"), QString::number(pageNumber),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix},
        &ok);
    return ok ? QImage(prefix + QStringLiteral(".png")) : QImage();
}

double InkShare(const QString &pdf, int pageNumber, int dpi)
{
    const QImage image = PageImage(pdf, pageNumber, dpi);
    if (image.isNull())
        return -1;
    qint64 dark = 0;
    // A pixel counts as dark when its grey level is below 128 on the 0 to 255 scale.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    // The pixel count is multiplied as qint64: 250 dark pixels on a 100 x 100 image give 0.025.
    return double(dark) / (qint64(image.width()) * image.height());
}

int EmbeddedFontCount(const QString &pdf)
{
    const QStringList lines = Run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines, then one line per font ending in its "emb", "sub" and "uni" columns
    // and its object number.
    static const QRegularExpression columns(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    int count = 0;
    // lines.mid(2) skips the headers. captured(1) is the emb column, and a line that does not
    // match yields an empty capture and adds nothing.
    for (const QString &line : lines.mid(2))
        count += columns.match(line).captured(1) == QLatin1String("yes") ? 1 : 0;
    return count;
}

int ImageCount(const QString &pdf)
{
    const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines, then one line per image.
    return qMax(0, lines.size() - 2);
}

} // namespace PopplerTools
