// The demo host: loads the engine as an application would and shows what it can do
// today. It writes its pictures and files into the folder named on the command line and
// ends with one line per file saying what it shows.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DocumentDemo.h"
#include "GlyphSheet.h"
#include "HandlesDemo.h"
#include "StreamDemo.h"
#include "TestSheet.h"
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

void Wrote(const std::string& path, const std::string& what) { Files().emplace_back(path, what); }

int main(int argc, char** argv) {
    const std::string outDir = argc > 1 ? argv[1] : "out";
    mkdir(outDir.c_str(), 0755);
    if (!KestruneInitialize()) {
        std::fprintf(stderr, "the engine could not start: no temporary folder\n");
        return 1;
    }
    ReportPlatform();
    WriteTestSheet(outDir);
    WriteGlyphSheet(outDir);
    WriteHandlesPicture(outDir);
    ReportDocument();
    ReportViewPasses();
    ReportStreamDemo(outDir);
    KestruneShutdown();

    std::printf("\nfiles written:\n");
    size_t width = 0;
    for (const auto& [path, what] : Files()) width = std::max(width, path.size());
    for (const auto& [path, what] : Files())
        std::printf("  %-*s  %s\n", static_cast<int>(width), path.c_str(), what.c_str());
    return Files().empty() ? 1 : 0;
}
