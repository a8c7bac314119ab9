#include "Host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

LayerSettings DefaultSettings() {
    LayerSettings settings;
    settings.fontFolders = LibraryFontFolders();
    return settings;
}

struct State {
    RecordingHost defaultHost;
    IHost* host = nullptr;
    LayerSettings settings = DefaultSettings();
    std::vector<HostEvent> log;
    uint64_t dropped = 0;  // events gone from the front of the log since it was cleared
    // Pages drawn on several threads at once may log at once.
    std::mutex logMutex;
};

// Never destroyed: what a host holds until the process ends still asks for the
// settings while it goes.
State& GetState() {
    static auto* state = new State;
    return *state;
}

std::vector<void (*)()>& ResetFunctions() {
    static std::vector<void (*)()> functions;
    return functions;
}

SYSTEMTIME ToSystemTime(const std::tm& tm, long nanoseconds) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
    return st;
}

// The answer nobody chose: the one that changes nothing.
int DefaultAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK: return IDOK;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDIGNORE;
        default: return IDCANCEL;  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
    }
}

}  // namespace

int RecordingHost::MessageBox(const char* text, const char* caption, UINT type, UINT id) {
    int answer = DefaultAnswer(type);
    if (!messageBoxAnswers.empty()) {
        answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    }
    HostEvent e;
    e.kind = HostEvent::MessageBox;
    e.text = text ? text : "";
    e.caption = caption ? caption : "";
    e.type = type;
    e.id = id;
    e.answer = answer;
    LogEvent(e);
    return answer;
}

void RecordingHost::MessageBeep(UINT type) {
    HostEvent e;
    e.kind = HostEvent::Beep;
    e.type = type;
    LogEvent(e);
}

bool RecordingHost::LoadString(UINT id, std::string& out) {
    const auto it = strings.find(id);
    if (it == strings.end()) {
        out.clear();
        HostEvent e;
        e.kind = HostEvent::StringMissing;
        e.id = id;
        LogEvent(e);
        return false;
    }
    out = it->second;
    return true;
}

SHORT RecordingHost::GetKeyState(int vk) {
    const auto it = keyStates.find(vk);
    return it == keyStates.end() ? 0 : it->second;
}

void RecordingHost::ExitProcess(UINT code) {
    HostEvent e;
    e.kind = HostEvent::Exit;
    e.type = code;
    LogEvent(e);
    std::fflush(nullptr);
    std::exit(static_cast<int>(code));
}

bool RecordingHost::ChooseFont(LOGFONTA& inout, int& tenths) {
    HostEvent e;
    e.kind = HostEvent::FontDialog;
    e.text = inout.lfFaceName;
    e.answer = fontChoice ? IDOK : IDCANCEL;
    LogEvent(e);
    if (!fontChoice) return false;
    inout = fontChoice->first;
    tenths = fontChoice->second;
    return true;
}

void RecordingHost::Now(SYSTEMTIME& utc, SYSTEMTIME& local) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tmUtc{}, tmLocal{};
    gmtime_r(&ts.tv_sec, &tmUtc);
    localtime_r(&ts.tv_sec, &tmLocal);
    utc = fixedUtc ? *fixedUtc : ToSystemTime(tmUtc, ts.tv_nsec);
    local = fixedLocal ? *fixedLocal : ToSystemTime(tmLocal, ts.tv_nsec);
}

std::string RecordingHost::ModuleFileName() {
    if (moduleFileName) return *moduleFileName;
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

uint64_t RecordingHost::AvailableMemory() {
    return availableMemory ? *availableMemory : SystemAvailableMemory();
}

uint64_t SystemAvailableMemory() {
    // Asked before every command that backs up the score: one read into a buffer on the
    // stack, no streams and no heap, so that the question costs the kernel's answer and
    // no more (a stream's buffer is a large block, and taking one makes the heap sort
    // out every small block freed since, in the middle of the command).
    char text[8192];
    size_t n = 0;
    if (const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC); fd >= 0) {
        for (ssize_t got; n < sizeof text - 1 && (got = read(fd, text + n, sizeof text - 1 - n)) != 0;) {
            if (got < 0) {
                if (errno == EINTR) continue;
                break;
            }
            n += static_cast<size_t>(got);
        }
        close(fd);
    }
    text[n] = '\0';
    uint64_t availKb = 0, swapKb = 0;
    bool haveAvail = false;
    for (const char* line = text; *line;) {
        const char* end = std::strchr(line, '\n');
        if (std::strncmp(line, "MemAvailable:", 13) == 0) {
            availKb = std::strtoull(line + 13, nullptr, 10);
            haveAvail = true;
        } else if (std::strncmp(line, "SwapFree:", 9) == 0) {
            swapKb = std::strtoull(line + 9, nullptr, 10);
        }
        if (!end) break;
        line = end + 1;
    }
    if (!haveAvail) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
        return 0;
    }
    return (availKb + swapKb) * 1024;
}

void SetHost(IHost* host) { GetState().host = host; }
IHost& Host() {
    State& s = GetState();
    return s.host ? *s.host : s.defaultHost;
}
RecordingHost& DefaultHost() { return GetState().defaultHost; }
LayerSettings& Settings() { return GetState().settings; }

const std::vector<HostEvent>& EventLog() { return GetState().log; }

uint64_t DroppedEventCount() {
    State& s = GetState();
    const std::lock_guard lock(s.logMutex);
    return s.dropped;
}

void ClearEventLog() {
    State& s = GetState();
    const std::lock_guard lock(s.logMutex);
    s.log.clear();
    s.dropped = 0;
}

void LogEvent(const HostEvent& event) {
    State& s = GetState();
    const std::lock_guard lock(s.logMutex);
    // A quarter at a time, not one by one: each drop moves the whole log.
    if (s.log.size() >= kEventLogLimit) {
        const size_t n = s.log.size() - kEventLogLimit + kEventLogLimit / 4;
        s.log.erase(s.log.begin(), s.log.begin() + static_cast<std::ptrdiff_t>(n));
        s.dropped += n;
    }
    s.log.push_back(event);
}

ResetRegistration::ResetRegistration(void (*reset)()) {
    if (reset) ResetFunctions().push_back(reset);
}

void ResetPlatformState() {
    State& s = GetState();
    s.defaultHost = RecordingHost();
    s.host = nullptr;
    s.settings = DefaultSettings();
    ClearEventLog();
    for (auto* reset : ResetFunctions()) reset();
}

}  // namespace platform
