// A host program, as small as one can be: it starts the engine, makes a score, saves it,
// loads it back into a second document and says what it got. Build it against an
// installed engine (see CMakeLists.txt here, or `pkg-config --cflags --libs kestrune`).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "File.h"
#include "Font.h"
#include "Host.h"
#include "Window.h"
#include "kestrune.h"
#include "model/Library.h"
#include "model/QNDoc.h"
#include "model/QNSystem.h"

// Load progress arrives as messages to a window the host hands the document.
class ProgressWindow : public CWnd {
public:
    int last = -1;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_QN_LOADPROGRESS) last = static_cast<int>(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Where the music font comes from: the first font folder that holds the file.
std::string MusicFontFile() {
    for (const std::string& folder : platform::Settings().fontFolders) {
        const std::filesystem::path file = std::filesystem::path(folder) / kMusicFontFile;
        if (std::filesystem::is_regular_file(file)) return file.string();
    }
    return "NOT FOUND";
}

int CountFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return 1;
}

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "example.stream";
    if (!KestruneInitialize()) return std::fprintf(stderr, "the engine could not start\n"), 1;
    std::printf("kestrune %s\n", kestrune::Version());
    int failed = 0;
    {
        // A document registers the music font for its lifetime; the library finds the
        // font beside itself.
        auto doc = std::make_unique<CQNDoc>();
        int faces = 0;
        EnumFontFamiliesA(nullptr, kMusicFontFace, CountFace, reinterpret_cast<LPARAM>(&faces));
        std::printf("music font: %s%s\n", MusicFontFile().c_str(), faces > 0 ? "" : " (not registered)");
        failed |= faces == 0;

        // Staff size, page setup, then a score of 2 staves x 8 measures in 4/4.
        const CQNCtrlTool& settings = doc->m_CtrlTool;
        doc->SetScoreFontSize(7);
        doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy},
                                         settings.m_rcMargin, 200, 0, 10, 8,
                                         POINT{settings.m_lDpiX, settings.m_lDpiY});
        failed |= doc->CreateDocument(2, 8, 1, 4, 4) != 1;

        CFile out;
        failed |= !out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite) || doc->Save(&out) != 1;
        out.Close();

        auto read = std::make_unique<CQNDoc>();
        ProgressWindow progress;
        read->m_hProgressWnd = progress.m_hWnd;
        CFile in;
        if (!in.Open(path.c_str(), CFile::modeRead) || read->Load(&in, 0) != 1) {
            std::printf("%s could not be read back\n", path.c_str());
            failed = 1;
        } else {
            const CQNSystem* score = read->m_arrSystem.GetAt(0);
            std::printf("read back %s: %d staves, %d measures, %d pages (progress reached %d%%)\n", path.c_str(),
                        score->GetStaffNum(), score->GetMeasNum(), read->GetPageNum(), progress.last);
            failed |= score->GetStaffNum() != 2 || score->GetMeasNum() != 8;
        }
    }
    KestruneShutdown();
    std::printf("%s\n", failed ? "FAILED" : "ok");
    return failed;
}
