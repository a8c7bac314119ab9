// The demo host: loads the engine as an application would and shows what it can do
// today. It writes its pictures and files into the folder named on the command line.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "DocumentDemo.h"
#include "GlyphSheet.h"
#include "HandlesDemo.h"
#include "StreamDemo.h"
#include "TestSheet.h"
#include "ViewDemo.h"
#include "kestrune.h"
#include "model/Library.h"
#include "platform.h"

namespace {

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
    std::printf("output folder: %s\n", outDir.c_str());
    KestruneShutdown();
    return 0;
}
