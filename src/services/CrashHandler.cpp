/*
 * Installs a handler for SIGSEGV, SIGABRT, SIGBUS and SIGFPE that writes crash_<local time
 * stamp>.txt into the chosen folder, holding the signal number, its code, the fault address and a
 * backtrace, and then ends the process with status 128 plus the signal number. Install must run
 * once before any other thread exists: it fixes the folder bytes, the local UTC offset and the
 * unwinder ahead of time, because the handler uses only fixed buffers and raw system calls, with
 * no allocation and no locale.
 */
#include "services/CrashHandler.h"

#include "services/ServicesLog.h"

#include <QDebug>
#include <QDir>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Install refuses folders of 512 or more bytes, so the copied path always keeps a closing NUL.
constexpr int FolderBytes = 512;
constexpr int MaxFrames = 64;
const int CaughtSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// Written once at installation, before other threads exist; only read by the handler.
char dumpFolderBytes[FolderBytes];
long localOffsetSeconds = 0;

// Small append-only text buffer on the handler's stack; no allocation, no locale.
struct Line
{
    // The 64 extra bytes cover "/crash_", the 15-character stamp and ".txt"; appending stops one
    // byte short so Terminate always has room.
    char text[FolderBytes + 64];
    int length = 0;

    void Add(const char *s)
    {
        while (*s && length < int(sizeof(text)) - 1)
            text[length++] = *s++;
    }
    void AddNumber(long long value, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps the smallest long long from overflowing.
        unsigned long long magnitude = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        // Zero padding up to width: AddNumber(7, 2) appends "07".
        while (count < width)
            digits[count++] = '0';
        if (negative)
            Add("-");
        while (count > 0 && length < int(sizeof(text)) - 1)
            text[length++] = digits[--count];
    }
    void AddAddress(const void *address)
    {
        if (!address) {
            Add("(nil)");
            return;
        }
        static const char hex[] = "0123456789abcdef";
        char digits[2 * sizeof(void *)];
        int count = 0;
        // A pointer has at most 2 * sizeof(void *) hex digits, which is the size of digits.
        for (uintptr_t value = uintptr_t(address); value != 0; value >>= 4)
            digits[count++] = hex[value & 0xf];
        Add("0x");
        while (count > 0 && length < int(sizeof(text)) - 1)
            text[length++] = digits[--count];
    }
    void Terminate() { text[length] = '\0'; }
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(long long days, int &year, int &month, int &day)
{
    // Shifting the count to start in March puts the leap day at the end of each year. Trace for
    // day 0: era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthIndex 10, giving day 1,
    // month 1, year 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

void AddLocalStamp(Line &line)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = (long long)now.tv_sec + localOffsetSeconds;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Times before 1970 leave a negative remainder; borrowing one day keeps seconds within 0 to
    // 86399.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    // The stamp reads yyyyMMdd_HHmmss; the epoch itself gives 19700101_000000.
    line.AddNumber(year, 4);
    line.AddNumber(month, 2);
    line.AddNumber(day, 2);
    line.Add("_");
    line.AddNumber(seconds / 3600, 2);
    line.AddNumber(seconds / 60 % 60, 2);
    line.AddNumber(seconds % 60, 2);
}

void WriteAll(int fd, const char *bytes, int length)
{
    while (length > 0) {
        const ssize_t written = write(fd, bytes, size_t(length));
        // Stops on an error or a zero-byte write instead of looping forever.
        if (written <= 0)
            return;
        bytes += written;
        length -= int(written);
    }
}

void CrashSignalHandler(int signal, siginfo_t *info, void *)
{
    Line path;
    path.Add(dumpFolderBytes);
    path.Add("/crash_");
    AddLocalStamp(path);
    path.Add(".txt");
    path.Terminate();
    const int fd = open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        Line head;
        head.Add("Signal: ");
        head.AddNumber(signal);
        head.Add("\nSI_Code: ");
        // Without siginfo the code is written as 0 and the address as "(nil)".
        head.AddNumber(info ? info->si_code : 0);
        head.Add("\nFault Address: ");
        head.AddAddress(info ? info->si_addr : nullptr);
        head.Add("\n\nBacktrace:\n");
        WriteAll(fd, head.text, head.length);
        void *frames[MaxFrames];
        const int count = backtrace(frames, MaxFrames);
        // Writes the symbol lines straight to the descriptor, so no buffer is allocated here.
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // _exit skips atexit handlers and destructors; SIGSEGV (11) ends with status 139.
    _exit(128 + signal);
}

// The offset of local time from UTC now; the handler cannot read the time zone itself.
long LocalOffsetSeconds()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the offset east of UTC in seconds; it is read once, at installation.
    return local.tm_gmtoff;
}
} // namespace

bool CrashHandler::Install(const QString &dumpFolder)
{
    const QByteArray bytes = QDir::cleanPath(dumpFolder).toUtf8();
    // The size is checked on the cleaned UTF-8 path, the same bytes later copied for the handler.
    if (dumpFolder.isEmpty() || bytes.size() >= FolderBytes) {
        qCWarning(lcServices) << "[CrashHandler::Install] unusable crash folder" << dumpFolder;
        return false;
    }
    // A failed mkpath only warns: the handler is still installed, its open then fails and it just
    // exits.
    if (!QDir().mkpath(dumpFolder))
        qCWarning(lcServices) << "[CrashHandler::Install] cannot create" << dumpFolder;
    // Zeroing the whole buffer leaves the path NUL-terminated whatever its length.
    std::memset(dumpFolderBytes, 0, sizeof(dumpFolderBytes));
    std::memcpy(dumpFolderBytes, bytes.constData(), size_t(bytes.size()));
    localOffsetSeconds = LocalOffsetSeconds();
    // The first backtrace loads the unwinder library, which allocates: never in the handler.
    void *frames[1];
    backtrace(frames, 1);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = CrashSignalHandler;
    // SA_SIGINFO makes the kernel pass siginfo to the handler; SA_RESETHAND restores the default
    // action, so a second fault inside the handler ends the process normally.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : CaughtSignals)
        sigaction(signal, &action, nullptr);
    return true;
}
