// A host program, as small as one can be: it starts the engine, makes a score, saves it,
// loads it back into a second document, draws its first page to a PNG picture and says
// what it got; then it writes music into the score it opened as a user would (a melody by
// clicks, a bass line by index, a clef change), saves that and draws it. Build it against
// an installed engine (see CMakeLists.txt here, or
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

// Draws the document's first page at 96 dpi, as a host repaints after every change (drawing
// lays the measures out, which clicks at page points rely on), and with a path writes it
// into a PNG file there; false when it could not.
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
    drawn = drawn && (path.empty() || platform::WritePng(raster, path));
    dc.Detach();
    ::DeleteDC(raster);
    return drawn;
}

// ---- note entry ------------------------------------------------------------------------------

// Clicks of the note cursor where the caret stands: each note leaves the caret behind
// it. Steps are half line spacings below the bottom line (negative: above). The notes
// entered.
int EnterMelodyByClicks(CQNDoc& doc) {
    const struct {
        WORD length;  // 3 quarter, 4 eighth, 2 half; dots in the high byte
        int step;
    } melody[] = {{3, 0}, {3, 0}, {3, -1}, {3, -2}, {3, -2}, {3, -1}, {3, 0}, {3, 1},
                  {3, 2}, {3, 2}, {3, 1},  {3, 0},  {0x103, 0}, {4, 1}, {2, 1}};
    doc.JumpToMeas(1);
    int entered = 0;
    for (const auto& note : melody) {
        DrawFirstPage(doc, "");
        int height = 0;
        const CPoint caret = doc.GetCaretPos(height);  // view coordinates
        const CQNPage* page = doc.GetPage(doc.m_nCurPage);
        const POINT click{caret.x - page->m_rcPage.left,
                          caret.y - page->m_rcPage.top + note.step * doc.m_nLineSpace / 2};
        doc.GetPointedMeas(click, nullptr, 1, nullptr);  // the host's hit test
        if (doc.InsertNewNoteMsg(click, QNMSG_NOTE, 0, note.length, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0)) ++entered;
    }
    return entered;
}

// Half notes into the lower staff by measure index, written where a treble staff puts
// them (far below it). The notes entered.
int EnterBassByIndex(CQNDoc& doc) {
    const int steps[] = {9, 7, 12, 10, 11, 13, 12, 9};  // C3 E3 | G2 B2 | A2 F2 | G2 C3
    int entered = 0;
    for (int i = 0; i < 8; ++i) {
        CQNMsg half(nullptr, POINT{i % 2 * 128, steps[i] * doc.m_nLineSpace / 2}, QNMSG_NOTE, 0, 2, 1, 0, 0, 0, 0);
        if (doc.InsertNewNoteMsg(1, i / 2, &half, 0, 1, 1, 0, nullptr, 0)) ++entered;
    }
    return entered;
}

// Writes into the opened score: the lower staff is made a treble staff and takes the
// bass line far below it, then gets the bass clef back, and its notes keep their
// pitches and move onto it; the notes are spaced. Saves the score beside the first and
// draws it. 0 when all went as planned.
int EnterAndRender(CQNDoc& doc, const std::string& stream) {
    const std::string base = stream.substr(0, stream.find_last_of('.'));
    const std::string saved = base + "-entry.stream", png = base + "-entry.png";
    CQNMeas* lower = doc.GetMeasure(0, 1, 0);
    doc.UpdateClefType(lower, 1, 0);
    const int melody = EnterMelodyByClicks(doc);
    const int bass = EnterBassByIndex(doc);
    CQNMsg* first = lower ? lower->GetMsg(0) : nullptr;
    const BYTE key = first ? first->GetMidiKey() : 0;
    const int clef = doc.UpdateClefType(lower, 2, 0);
    const bool kept = first && first->GetMidiKey() == key;
    // Entry puts each note where its time falls; once the notes are in, the host spaces
    // them by the room each needs (a flag, a dot, an accidental) within the measures of
    // each line as they stand.
    doc.SetNoteSpace(0, 0, doc.GetMeasCount(0, 0) - 1, 1, 0, 1);
    std::printf("entered %d melody notes by clicks, %d bass notes by index; bass clef %s, pitches %s\n", melody,
                bass, clef == 1 ? "set" : "refused", kept ? "kept" : "CHANGED");
    CFile out;
    const bool written = out.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite) && doc.Save(&out) == 1;
    out.Close();
    const bool drawn = DrawFirstPage(doc, png);
    std::printf("saved %s, drew %s\n", written ? saved.c_str() : "NOTHING", drawn ? png.c_str() : "NOTHING");
    return melody != 15 || bass != 8 || clef != 1 || !kept || !written || !drawn;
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
            failed |= EnterAndRender(*read, path);
        }
    }
    KestruneShutdown();
    std::printf("%s\n", failed ? "FAILED" : "ok");
    return failed;
}
