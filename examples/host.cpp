// A host program, as small as one can be: it starts the engine, makes a score, saves it,
// loads it back into a second document, draws its first page to a PNG picture and says
// what it got. Build it against an installed engine (see CMakeLists.txt here, or
// `pkg-config --cflags --libs kestrune`); kestrune.h is the one header it needs.
#include <kestrune/kestrune.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

// Draws the document's first page at 96 dpi into a PNG file; false when it could not.
bool DrawFirstPage(CQNDoc& doc, const std::string& path) {
    constexpr int kDpi = 96;
    CQNPage* page = doc.GetPage(0);
    if (!page) return false;
    // A pass that draws nothing gives the document the surface's resolution, and so the
    // page its size in pixels.
    HDC probe = platform::CreateRasterDC(1, 1, kDpi);
    if (!probe) return false;
    CDC probeDC;
    probeDC.Attach(probe);
    doc.m_View.QNOpen(&probeDC, &doc, 0);
    doc.m_View.QNClose();
    probeDC.Detach();
    ::DeleteDC(probe);

    const RECT& r = page->m_rcPage;
    const LONG width = r.right + std::max<LONG>(r.left, 0), height = r.bottom + std::max<LONG>(r.top, 0);
    HDC raster = width > 0 && height > 0 ? platform::CreateRasterDC(width, height, kDpi) : nullptr;
    if (!raster) return false;
    CDC dc;
    dc.Attach(raster);
    bool drawn = false;
    if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
        doc.m_View.QNSetOrgXY(0, 0);
        drawn = doc.m_View.QNDrawPage(*page, CRect(0, 0, width, height), 0) == 1;
        doc.m_View.QNClose();
    }
    drawn = drawn && platform::WritePng(raster, path);
    dc.Detach();
    ::DeleteDC(raster);
    return drawn;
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
            const std::string picture = path + ".png";
            const bool drawn = DrawFirstPage(*read, picture);
            std::printf("page 1 %s %s\n", drawn ? "drawn to" : "could not be drawn to", picture.c_str());
            failed |= !drawn;
        }
    }
    KestruneShutdown();
    std::printf("%s\n", failed ? "FAILED" : "ok");
    return failed;
}
