#ifndef IMAGEFIXTURE_H
#define IMAGEFIXTURE_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

// Image test data and a stand-in for the jbig2dec program.
namespace ImageFixture {

// A JBIG2 file (with file header) of a 100 x 100 QR code from the corpus.
inline QByteArray QrCodeJbig2()
{
    QFile file(qEnvironmentVariable("PELMORA_TEST_SOURCE_DIR") + QStringLiteral("/model/data/images/qrcode_100.jb2"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same segments as an embedded stream: without the 8-byte signature, the flags
// byte and the page count.
inline QByteArray WithoutFileHeader(const QByteArray &jbig2File)
{
    return jbig2File.mid(13);
}

inline bool HasJbig2dec()
{
    return !QStandardPaths::findExecutable(QStringLiteral("jbig2dec")).isEmpty();
}

// A PBM of 8 x 2 pixels, the top row black and the bottom row white.
inline QByteArray SmallPbm()
{
    return QByteArray("P4\n8 2\n\xff\x00", 9);
}

// A shell script named jbig2dec first on PATH for the object's lifetime. It records
// its arguments and a copy of its input file next to itself; Missing leaves PATH with
// nothing but an empty folder.
class FakeJbig2dec
{
public:
    enum Outcome { Success, FailureExit, Crash, Hang, Missing };

    explicit FakeJbig2dec(Outcome outcome) : savedPath(qgetenv("PATH"))
    {
        if (outcome == Missing) {
            qputenv("PATH", QFile::encodeName(folder.path()));
            return;
        }
        QFile script(folder.filePath(QStringLiteral("jbig2dec")));
        script.open(QIODevice::WriteOnly);
        script.write(ScriptFor(outcome));
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + savedPath);
    }

    ~FakeJbig2dec() { qputenv("PATH", savedPath); }

    FakeJbig2dec(const FakeJbig2dec &) = delete;
    FakeJbig2dec &operator=(const FakeJbig2dec &) = delete;

    // The arguments of the last run; empty when it never ran.
    QStringList Arguments() const
    {
        QFile file(folder.filePath(QStringLiteral("args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QFile::decodeName(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The input file as the last run found it.
    QByteArray Input() const
    {
        QFile file(folder.filePath(QStringLiteral("input")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static QByteArray ScriptFor(Outcome outcome)
    {
        // Writes SmallPbm to the file after -o.
        QByteArray script = "#!/bin/sh\n"
                            "here=$(dirname \"$0\")\n"
                            "printf '%s\\n' \"$@\" > \"$here/args\"\n"
                            "for last; do :; done\n"
                            "cp \"$last\" \"$here/input\"\n"
                            "out=\n"
                            "while [ $# -gt 0 ]; do\n"
                            "  if [ \"$1\" = \"-o\" ]; then out=$2; fi\n"
                            "  shift\n"
                            "done\n"
                            "printf 'P4\\n8 2\\n\\377\\000' > \"$out\"\n";
        switch (outcome) {
        case FailureExit:
            return script + "exit 2\n";
        case Crash:
            return script + "kill -SEGV $$\n";
        case Hang:
            return script + "exec sleep 60\n";
        default:
            return script + "exit 0\n";
        }
    }

    QByteArray savedPath;
    QTemporaryDir folder;
};

// Temporary files of jbig2 runs left in the folder.
inline QStringList Jbig2Leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("jbig2_*"), QStringLiteral("pbm_*")}, QDir::Files);
}

} // namespace ImageFixture

#endif // IMAGEFIXTURE_H
