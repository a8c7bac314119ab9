// The demo host: loads the engine as an application would and shows what it can do
// today. It writes its pictures and files into the folder named on the command line and
// ends with one line per file saying what it shows.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "AncoreDemo.h"
#include "BeamEditDemo.h"
#include "BeamsDemo.h"
#include "ChordNamesDemo.h"
#include "ChordsDemo.h"
#include "ChordsDragDemo.h"
#include "ChordNamingDemo.h"
#include "ClipDemo.h"
#include "CommandsDemo.h"
#include "CustomDemo.h"
#include "DocumentDemo.h"
#include "CursorsDemo.h"
#include "DragDemo.h"
#include "EditDemo.h"
#include "EndingsDemo.h"
#include "EntryDemo.h"
#include "GlyphSheet.h"
#include "HandlesDemo.h"
#include "NotesDemo.h"
#include "OpsDemo.h"
#include "OssiaDemo.h"
#include "MarksDemo.h"
#include "PagesDemo.h"
#include "PianoDemo.h"
#include "PitchDemo.h"
#include "RhythmDemo.h"
#include "ReflowDemo.h"
#include "SelectionDemo.h"
#include "StreamDemo.h"
#include "StructureDemo.h"
#include "TupletDemo.h"
#include "SymbolsDemo.h"
#include "TestSheet.h"
#include "TextDemo.h"
#include "TieDemo.h"
#include "VarnokDemo.h"
#include "UndoDemo.h"
#include "ViewDemo.h"
#include "Written.h"
#include "kestrune.h"
#include "model/Library.h"
#include "platform.h"

namespace {

std::vector<std::pair<std::string, std::string>>& Files() {
    static std::vector<std::pair<std::string, std::string>> files;
    return files;
}

void ReportPlatform() {
    const platform::LayerSettings& settings = platform::Settings();
    char temp[MAX_PATH] = {};
    const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);

    std::printf("kestrune %s\n", kestrune::Version());
    std::printf("  display:           %d x %d dpi\n", settings.displayDpiX, settings.displayDpiY);
    std::printf("  temporary folder:  %s\n", tempLength ? temp : "(none)");
    std::printf("  available memory:  %u bytes (as the engine sees it)\n", static_cast<unsigned>(memory.dwAvailVirtual));
    std::printf("  program:           %s\n", module);
    std::printf("  installed fonts:   %d faces and character sets\n", g_arrInstalledFont.GetSize());
}

}  // namespace

namespace {

std::vector<std::string>& PendingFaults() {
    static std::vector<std::string> faults;
    return faults;
}

void PrintFaults(const std::string& where) {
    for (const std::string& fault : PendingFaults()) std::printf("%s: %s\n", where.c_str(), fault.c_str());
    PendingFaults().clear();
}

}  // namespace

void Found(const std::string& fault) {
    // A page drawn twice for one file (a first pass, then the picture) says it once.
    std::vector<std::string>& faults = PendingFaults();
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
}

void Wrote(const std::string& path, const std::string& what) {
    PrintFaults(path);
    Files().emplace_back(path, what);
}

// The files written, one line each with what it shows.
static void PrintWritten() {
    std::printf("\nfiles written:\n");
    size_t width = 0;
    for (const auto& [path, what] : Files()) width = std::max(width, path.size());
    for (const auto& [path, what] : Files())
        std::printf("  %-*s  %s\n", static_cast<int>(width), path.c_str(), what.c_str());
}

constexpr const char* kUsage =
    "usage: demo [OUT]\n"
    "       demo --render FILE [OUT]\n"
    "       demo --help\n"
    "\n"
    "Without options, shows what the engine can do: writes its pictures, scores and files\n"
    "into the folder OUT (default: out) and ends with one line per file saying what it shows.\n"
    "--render draws every page of the saved score stream FILE into OUT as PNG files and a PDF;\n"
    "nothing is written when FILE cannot be read.\n";

// What is wrong with a command line the usage does not allow, "" for a sound one: any
// other option (a folder whose name starts with '-' is given as ./-name), a missing
// file or a word too many.
std::string Misuse(int argc, char** argv, bool render) {
    for (int i = render ? 2 : 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg[0] != '-') continue;
        if (arg == "--render" || arg == "--help" || arg == "-h") return "option " + arg + " comes first";
        return "unknown option " + arg;
    }
    if (render && argc < 3) return "--render needs a FILE";
    const int maxArgs = render ? 4 : 2;
    if (argc > maxArgs) return std::string("one word too many: ") + argv[maxArgs];
    return "";
}

int main(int argc, char** argv) {
    // demo [OUT] or demo --render FILE [OUT]: the second draws a saved score stream.
    const bool render = argc > 1 && std::string(argv[1]) == "--render";
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A misused command runs and writes nothing.
    if (const std::string misuse = Misuse(argc, argv, render); !misuse.empty()) {
        std::fprintf(stderr, "demo: %s\n", misuse.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int outArg = render ? 3 : 1;
    const std::string outDir = argc > outArg ? argv[outArg] : "out";
    if (!KestruneInitialize()) {
        std::fprintf(stderr, "the engine could not start: no temporary folder\n");
        return 1;
    }
    if (render) {
        // Nothing is written for a file that cannot be read: the folder is made after.
        const int result = RenderScoreFile(argv[2], outDir);
        KestruneShutdown();
        if (result == 0) PrintWritten();
        return result;
    }
    mkdir(outDir.c_str(), 0755);
    ReportPlatform();
    WriteTestSheet(outDir);
    WriteGlyphSheet(outDir);
    WriteHandlesPicture(outDir);
    WriteSymbolsPicture(outDir);
    WritePages(outDir);
    WriteNotesPage(outDir);
    WritePiano(outDir);
    WriteBeamsPicture(outDir);
    WriteTextPage(outDir);
    ReportDocument();
    ReportViewPasses();
    ReportStreamDemo(outDir);
    ReportUndoDemo();
    ReportPitches();
    ReportNoteEntry();
    WriteEntryPicture(outDir);
    ReportTiesAndSlurs();
    ReportTuplets();
    ReportOperations();
    ReportClipboard();
    ReportChordNames(outDir);
    ReportAncoreDemo(outDir);
    WriteAncoreImportPicture(outDir);
    WriteAncoreFullImportPicture(outDir);
    WriteVarnokImportPicture(outDir);
    WriteEditDemo(outDir);
    WriteDragDemo(outDir);
    WriteCursorsPicture(outDir);
    WriteChordsPicture(outDir);
    ReportChordNaming(outDir);
    WriteStructureDemo(outDir);
    WriteRhythmPicture(outDir);
    WriteReflowDemo(outDir);
    WriteCustomPicture(outDir);
    WriteChordsDragDemo(outDir);
    WriteSelectionDemo(outDir);
    WriteBeamEditDemo(outDir);
    WriteOssiaDemo(outDir);
    WriteEndingsDemo(outDir);
    WriteCommandsDemo(outDir);
    WriteMarksDemo(outDir);
    KestruneShutdown();
    PrintFaults("a page drawn for no file");

    PrintWritten();
    return Files().empty() ? 1 : 0;
}
