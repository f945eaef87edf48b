#include "platform/crash/crash_handler.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

struct CaughtSignal
{
    int number;
    const char *name;
    const char *description;
};
constexpr CaughtSignal kCaughtSignals[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGFPE, "SIGFPE", "Floating-point exception"},
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGABRT, "SIGABRT", "Aborted"},
};
constexpr int kCaughtCount = int(std::size(kCaughtSignals));
constexpr int kMaxFrames = 64;
constexpr size_t kHeadCapacity = 16 * 1024;

// Two heads: a new one is written into the one not in use, then published,
// so that a crash on another thread never reads half a head.
struct Head
{
    char text[kHeadCapacity];
    size_t size = 0;
};
Head s_heads[2];
std::atomic<Head *> s_head{nullptr};

int s_fd = -1;
QString s_path;
bool s_installed = false;
std::atomic<bool> s_fileUsed{false};
// Set once the dying process has been written down (or needs no record).
std::atomic_flag s_recorded = ATOMIC_FLAG_INIT;
struct sigaction s_previous[kCaughtCount];
std::terminate_handler s_previousTerminate = nullptr;
// A stack overflow leaves no stack for the handler: it runs on this one.
alignas(16) char s_altStackMemory[64 * 1024];
bool s_ownAltStack = false;

// One line built in place: no allocation, what does not fit is cut off.
struct Line
{
    static constexpr size_t capacity = 4096;
    // Room kept for the line's closing part.
    static constexpr size_t reserve = 256;
    char text[capacity];
    size_t size = 0;

    void add(char c)
    {
        if (size < capacity)
            text[size++] = c;
    }
    void add(const char *s)
    {
        for (; *s; ++s)
            add(*s);
    }
    void addNumber(long long value)
    {
        char digits[24];
        int count = 0;
        unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest);
        if (value < 0)
            add('-');
        while (count)
            add(digits[--count]);
    }
    // A JSON string of `s`: quotes, backslashes and control characters
    // escaped, any byte that is not part of valid UTF-8 written as "?".
    void addJsonString(const char *s)
    {
        static constexpr char hex[] = "0123456789abcdef";
        add('"');
        const auto *bytes = reinterpret_cast<const unsigned char *>(s);
        size_t i = 0;
        while (bytes[i] && size + reserve < capacity) {
            const unsigned char c = bytes[i];
            if (c == '"' || c == '\\') {
                add('\\');
                add(char(c));
                ++i;
            } else if (c < 0x20) {
                add("\\u00");
                add(hex[c >> 4]);
                add(hex[c & 15]);
                ++i;
            } else if (c < 0x80) {
                add(char(c));
                ++i;
            } else if (const size_t length = utf8Length(bytes + i)) {
                for (size_t k = 0; k < length; ++k)
                    add(char(bytes[i + k]));
                i += length;
            } else {
                add('?');
                ++i;
            }
        }
        add('"');
    }
    // The length of the valid UTF-8 sequence at `s`, 0 when there is none.
    static size_t utf8Length(const unsigned char *s)
    {
        const unsigned char c = s[0];
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return 0;
        }
        if (s[1] < low || s[1] > high)
            return 0;
        for (size_t k = 2; k < length; ++k) {
            if (s[k] < 0x80 || s[k] > 0xBF)
                return 0;
        }
        return length;
    }
};

void writeAll(const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(s_fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= size_t(written);
    }
}

// The head, the exception and the frames; nothing when reporting is off.
void writeEvent(const char *type, const char *value, const char *mechanism, const CaughtSignal *signal,
                void *const *frames, int frameCount)
{
    const Head *head = s_head.load(std::memory_order_acquire);
    if (s_fd < 0 || !head || head->size == 0)
        return;
    s_fileUsed = true;
    writeAll(head->text, head->size);

    Line line;
    line.add(",\"timestamp\":");
    line.addNumber(static_cast<long long>(::time(nullptr)));
    line.add(",\"exception\":{\"values\":[{\"type\":");
    line.addJsonString(type);
    line.add(",\"value\":");
    line.addJsonString(value);
    line.add(",\"mechanism\":{\"type\":\"");
    line.add(mechanism);
    line.add("\",\"handled\":false");
    if (signal) {
        line.add(",\"meta\":{\"signal\":{\"number\":");
        line.addNumber(signal->number);
        line.add(",\"name\":\"");
        line.add(signal->name);
        line.add("\"}}");
    }
    line.add("}}]}}\n");
    writeAll(line.text, line.size);
    if (frameCount > 0)
        backtrace_symbols_fd(frames, frameCount, s_fd);
}

// Where the signal struck, when this platform says.
void *interruptedAt(void *context)
{
    if (!context)
        return nullptr;
#if defined(__linux__) && defined(__x86_64__)
    return reinterpret_cast<void *>(static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__linux__) && defined(__aarch64__)
    return reinterpret_cast<void *>(static_cast<ucontext_t *>(context)->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

extern "C" void stationCrashSignal(int number, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    int caught = 0;
    while (caught < kCaughtCount && kCaughtSignals[caught].number != number)
        ++caught;
    if (caught < kCaughtCount && !s_recorded.test_and_set()) {
        // The frames above the one the signal struck are this handler's and the kernel's.
        int first = count > 1 ? 1 : 0;
        if (void *at = interruptedAt(context)) {
            for (int i = 0; i < count; ++i) {
                if (frames[i] == at) {
                    first = i;
                    break;
                }
            }
        }
        const CaughtSignal &signal = kCaughtSignals[caught];
        writeEvent(signal.name, signal.description, "signalhandler", &signal, frames + first, count - first);
    }
    // The handler installed before (or the default action) takes it from here.
    if (caught < kCaughtCount)
        sigaction(number, &s_previous[caught], nullptr);
    // A fault strikes again when the instruction runs again; a signal that
    // was sent (kill, raise, abort) has to be sent once more.
    if (!info || info->si_code <= 0 || number == SIGABRT)
        raise(number);
    errno = savedErrno;
}

void copyText(char *to, size_t capacity, const char *from)
{
    size_t i = 0;
    for (; from && from[i] && i + 1 < capacity; ++i)
        to[i] = from[i];
    to[i] = '\0';
}

[[noreturn]] void stationCrashTerminate()
{
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (!s_recorded.test_and_set()) {
        // Not a signal handler: the exception may be asked what it is.
        char type[256] = "std::terminate";
        char what[2048] = "terminate called without an active exception";
        if (const std::exception_ptr current = std::current_exception()) {
            if (const std::type_info *info = abi::__cxa_current_exception_type()) {
                int status = -1;
                char *name = abi::__cxa_demangle(info->name(), nullptr, nullptr, &status);
                copyText(type, sizeof type, status == 0 && name ? name : info->name());
                std::free(name);
            }
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &exception) {
                copyText(what, sizeof what, exception.what());
            } catch (...) {
                copyText(what, sizeof what, "an exception that is not a std::exception");
            }
        }
        // The first frame is this function's own.
        writeEvent(type, what, "terminate", nullptr, frames + 1, count - 1);
    }
    if (s_previousTerminate)
        s_previousTerminate();
    std::abort();
}

} // namespace

bool CrashHandler::install(const QString &file)
{
    if (s_installed)
        return false;
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // backtrace() loads its unwinder on first use, which a dying process must not have to do.
    void *probe[1];
    backtrace(probe, 1);

    s_fd = fd;
    s_path = file;
    s_installed = true;
    s_fileUsed = false;
    s_recorded.clear();

    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = s_altStackMemory;
        own.ss_size = sizeof s_altStackMemory;
        s_ownAltStack = sigaltstack(&own, nullptr) == 0;
    }
    struct sigaction action
    {
    };
    action.sa_sigaction = stationCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCaughtCount; ++i)
        sigaction(kCaughtSignals[i].number, &action, &s_previous[i]);
    s_previousTerminate = std::set_terminate(stationCrashTerminate);
    return true;
}

void CrashHandler::uninstall()
{
    if (!s_installed)
        return;
    std::set_terminate(s_previousTerminate);
    for (int i = 0; i < kCaughtCount; ++i)
        sigaction(kCaughtSignals[i].number, &s_previous[i], nullptr);
    if (s_ownAltStack) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        s_ownAltStack = false;
    }
    ::close(s_fd);
    s_fd = -1;
    if (!s_fileUsed)
        QFile::remove(s_path);
    s_path.clear();
    s_installed = false;
}

bool CrashHandler::isInstalled()
{
    return s_installed;
}

QString CrashHandler::file()
{
    return s_path;
}

bool CrashHandler::setHead(const QByteArray &head)
{
    if (size_t(head.size()) > kHeadCapacity)
        return false;
    Head *current = s_head.load(std::memory_order_relaxed);
    Head *next = current == &s_heads[0] ? &s_heads[1] : &s_heads[0];
    std::memcpy(next->text, head.constData(), size_t(head.size()));
    next->size = size_t(head.size());
    s_head.store(next, std::memory_order_release);
    return true;
}

void CrashHandler::markReported()
{
    s_recorded.test_and_set();
}
