// The host: what a library without a user interface asks of the program that loads it.
//
// Message boxes, beeps, the string table, key state, the font dialog, the clock, the
// program's path, the memory figure and the main window all go through one interface.
// The default host records its events in a bounded log (the oldest go, counted) and
// answers message boxes from a queue a test (or a host program) fills; with nothing queued it answers OK, or No to a Yes/No
// question, so that the library never ends its host unless the host opts in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wintypes.h"

class CWnd;

namespace platform {

struct HostEvent {
    enum Kind { MessageBox, Beep, Exit, FontDialog, StringMissing };
    Kind kind = MessageBox;
    std::string text;     // message box text
    std::string caption;  // message box caption
    UINT type = 0;        // message box type, or the beep type
    UINT id = 0;          // string number (message boxes by number, missing strings)
    int answer = 0;       // what the host answered
};

class IHost {
public:
    virtual ~IHost() = default;
    // A question to the user; id is the number of the text in the host's string table
    // when the library asked by number (0 when it gave the text itself).
    virtual int MessageBox(const char* text, const char* caption, UINT type, UINT id) = 0;
    virtual void MessageBeep(UINT type) = 0;
    virtual bool LoadString(UINT id, std::string& out) = 0;
    virtual SHORT GetKeyState(int vk) = 0;
    // Ends the process: the host may refuse by returning (tests do).
    virtual void ExitProcess(UINT code) = 0;
    // The font dialog: true and the chosen font (size in tenths of a point) on OK.
    virtual bool ChooseFont(LOGFONTA& inout, int& tenths) = 0;
    virtual void Now(SYSTEMTIME& utc, SYSTEMTIME& local) = 0;
    virtual std::string ModuleFileName() = 0;
    virtual uint64_t AvailableMemory() = 0;
    // The host's main window, or null for the layer's own default window.
    virtual CWnd* MainWindow() = 0;
};

// The default host. Every answer can be scripted; every event is logged.
class RecordingHost : public IHost {
public:
    int MessageBox(const char* text, const char* caption, UINT type, UINT id) override;
    void MessageBeep(UINT type) override;
    bool LoadString(UINT id, std::string& out) override;
    SHORT GetKeyState(int vk) override;
    void ExitProcess(UINT code) override;
    bool ChooseFont(LOGFONTA& inout, int& tenths) override;
    void Now(SYSTEMTIME& utc, SYSTEMTIME& local) override;
    std::string ModuleFileName() override;
    uint64_t AvailableMemory() override;
    CWnd* MainWindow() override { return mainWindow; }

    std::deque<int> messageBoxAnswers;                // consumed front first
    std::map<UINT, std::string> strings;              // the string table
    std::map<int, SHORT> keyStates;                   // bit 15 down, bit 0 toggled
    std::optional<std::pair<LOGFONTA, int>> fontChoice;  // answer of the font dialog
    std::optional<SYSTEMTIME> fixedUtc, fixedLocal;    // clock override
    std::optional<std::string> moduleFileName;        // program path override
    std::optional<uint64_t> availableMemory;          // memory override
    CWnd* mainWindow = nullptr;
};

// Layer-wide settings a host or test may change.
struct LayerSettings {
    int displayDpiX = 96;  // dpi of the virtual display (screen DCs, point fonts)
    int displayDpiY = 96;
    std::string tempPath;                  // empty: $TMPDIR or /tmp
    // Searched for bare font file names, first to last; starts as LibraryFontFolders().
    std::vector<std::string> fontFolders;
};

// The library's own font folders, found from the file the library was loaded from: the
// installed data folder beside it, then the build's fonts folder for use before
// installing. Only folders that exist are listed.
std::vector<std::string> LibraryFontFolders();

void SetHost(IHost* host);  // null restores the default host
IHost& Host();
RecordingHost& DefaultHost();
LayerSettings& Settings();

// The events logged since the log was last cleared, oldest first: at most the newest
// kEventLogLimit of them. When it is full, the oldest quarter goes at once, so that a
// long-running host that never clears it does not grow without bound.
constexpr size_t kEventLogLimit = 4096;
const std::vector<HostEvent>& EventLog();
// How many events went from the front of the log since it was last cleared (or the
// layer reset): EventLog().size() plus this many events were logged since.
uint64_t DroppedEventCount();
void ClearEventLog();
void LogEvent(const HostEvent& event);

// Free virtual memory as the system reports it (MemAvailable plus free swap).
uint64_t SystemAvailableMemory();

// Puts the whole layer back into its start state: default host with nothing queued,
// empty log, default settings, and every module's own process-wide state.
void ResetPlatformState();

// A module with process-wide state defines one static ResetRegistration with a
// function that resets that state; ResetPlatformState calls them all.
class ResetRegistration {
public:
    explicit ResetRegistration(void (*reset)());
};

}  // namespace platform
