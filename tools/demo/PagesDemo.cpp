#include "PagesDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "File.h"
#include "Gdi.h"
#include "Host.h"
#include "model/FileInfo.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "HostEntry.h"
#include "render/ScoreView.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPrintDpi = 300;

}  // namespace

// The paper at the document's current resolution. A score stream carries no page
// setup (its file container does), so a read score falls back on the settings' paper,
// and the paper always holds the pages' printable areas.
SIZE PaperPixels(const CQNDoc& doc) {
    const CQNFileInfo& fi = doc.m_FileInfo;
    SIZE paper{fi.m_nLeftMargin + fi.m_lPrintWidth + fi.m_nRightMargin,
               fi.m_nTopMargin + fi.m_lPrintHeight + fi.m_nBottomMargin};
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    if (paper.cx <= 0 || paper.cy <= 0)
        paper = SIZE{MulDiv(settings.m_sizePaper.cx, settings.m_lDpiX, 254),
                     MulDiv(settings.m_sizePaper.cy, settings.m_lDpiY, 254)};
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        const RECT& r = doc.GetPage(p)->m_rcPage;
        paper.cx = std::max<LONG>(paper.cx, r.right + std::max<LONG>(r.left, 0));
        paper.cy = std::max<LONG>(paper.cy, r.bottom + std::max<LONG>(r.top, 0));
    }
    return paper;
}

namespace {

// Every page as a PNG of a 96 dpi screen pass; the number of pages written.
int WritePngPages(CQNDoc& doc, const std::string& outDir) {
    int written = 0;
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        if (!page) continue;
        // The pass converts the document to the device's resolution first, so the paper
        // is measured after a first open.
        EmptyScreenPass(doc);

        const SIZE paper = PaperPixels(doc);
        HDC raster = platform::CreateRasterDC(paper.cx, paper.cy, kScreenDpi);
        if (!raster) {
            std::printf("pages: no %ld x %ld px surface for page %d\n", static_cast<long>(paper.cx),
                        static_cast<long>(paper.cy), p + 1);
            break;
        }
        CDC dc;
        dc.Attach(raster);
        if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            DrawCheckedPage(doc.m_View, *page, CRect(0, 0, paper.cx, paper.cy), p);
            doc.m_View.QNClose();
        }
        const std::string path = outDir + "/page-" + std::to_string(p + 1) + ".png";
        if (platform::WritePng(raster, path)) {
            Wrote(path, "page " + std::to_string(p + 1) + " drawn by the engine in a 96 dpi screen pass (" +
                            std::to_string(paper.cx) + " x " + std::to_string(paper.cy) +
                            " px)");
            ++written;
        } else {
            std::printf("pages: cannot write %s\n", path.c_str());
        }
        dc.Detach();
        ::DeleteDC(raster);
    }
    return written;
}

// Every page into one PDF through a print pass.
void WritePdf(CQNDoc& doc, const std::string& outDir) {
    const std::string path = outDir + "/score.pdf";
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    // Paper in points from the settings' tenths of a millimetre.
    const double widthPt = settings.m_sizePaper.cx * 72.0 / 254.0;
    const double heightPt = settings.m_sizePaper.cy * 72.0 / 254.0;
    HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, widthPt, heightPt, kPrintDpi);
    if (!printer) {
        std::printf("pages: cannot write %s\n", path.c_str());
        return;
    }
    CDC dc;
    dc.Attach(printer);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "score";
    ::StartDocA(printer, &info);
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        if (!page) continue;
        ::StartPage(printer);
        if (doc.m_View.QNOpen(&dc, &doc, 1) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            // The paper of the document the pass draws, at the print's resolution.
            const SIZE paper = PaperPixels(*doc.m_View.m_pDoc);
            doc.m_View.QNDrawPage(*page, CRect(0, 0, paper.cx, paper.cy), p);
            doc.m_View.QNClose();
        }
        ::EndPage(printer);
    }
    // The printed pages' ink, each drawn again as printed into a raster of the same
    // resolution (a PDF has no pixels to look at).
    for (short p = 0; p < doc.GetPageNum(); ++p)
        if (CQNPage* page = doc.GetPage(p)) CheckPrintedPage(doc, *page, p, kPrintDpi);
    ::EndDoc(printer);
    dc.Detach();
    ::DeleteDC(printer);
    Wrote(path, "the same " + std::to_string(doc.GetPageNum()) + " page(s) drawn in a print pass at " +
                    std::to_string(kPrintDpi) + " dpi (no paper fill, border or handles)");
}

void DrawDocument(CQNDoc& doc, const std::string& outDir) {
    WritePngPages(doc, outDir);
    WritePdf(doc, outDir);
    // A screen pass after the print pass puts the document's positions back.
    EmptyScreenPass(doc);
}

}  // namespace

// The view registers the music font file when its document is made: let it find the
// one the build made.
void FindBuiltMusicFont() {
#ifdef KESTRUNE_MUSIC_FONT_PATH
    const std::string built = KESTRUNE_MUSIC_FONT_PATH;
    const std::string folder = built.substr(0, built.find_last_of('/'));
    std::vector<std::string>& folders = platform::Settings().fontFolders;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
#endif
}

// A screen pass that draws nothing: the document takes the screen's resolution.
void EmptyScreenPass(CQNDoc& doc) {
    HDC probe = platform::CreateRasterDC(1, 1, kScreenDpi);
    CDC probeDC;
    probeDC.Attach(probe);
    doc.m_View.QNOpen(&probeDC, &doc, 0);
    doc.m_View.QNClose();
    probeDC.Detach();
    ::DeleteDC(probe);
}

namespace {

// A note of the piece: staff, measure, time in quarters, length code, steps above the
// staff's bottom line, and what goes with it.
struct PieceNote {
    short staff;
    LONG meas;
    double beat;  // quarters from the start of the measure
    WORD code;
    short step;
    const char* syllable = nullptr;
    BYTE dots = 0;
};

// Voice and cello, twelve measures: the voice's melody with its words (the second half
// answers the first), the cello's double stops and a running bass of eighths.
std::vector<PieceNote> PieceNotes() {
    std::vector<PieceNote> n;
    auto v = [&](LONG m, double beat, WORD code, short step, const char* word, BYTE dots = 0) {
        n.push_back({0, m, beat, code, step, word, dots});
    };
    auto c = [&](LONG m, double beat, WORD code, std::initializer_list<short> steps) {
        for (short s : steps) n.push_back({1, m, beat, code, s});
    };
    // Voice (treble: 0 E4, 2 G4, 4 B4, 5 C5, 7 E5). No syllable: the note is tied to the
    // one before; an empty one: it is slurred to it, the word held over both. A tie keeps
    // its height however long it is and starts a little less than a space from its note's
    // middle: the tied notes stand where the curve keeps clear of the staff lines (the one
    // over the line break from measure 4 is its last note, under the staff), since a long
    // tie from a note on a line would lie flat along the next line.
    v(0, 0, 3, 0, "Morn-"), v(0, 1, 3, 2, "ing"), v(0, 2, 2, 5, "light");
    v(1, 0, 2, 2, "bright,"), v(1, 2, 3, 2, nullptr), v(1, 3, 3, 3, "and");
    v(2, 0, 3, 4, "all"), v(2, 1, 3, 5, "the"), v(2, 2, 4, 7, "val-"), v(2, 2.5, 4, 6, ""), v(2, 3, 3, 5, "ley");
    v(3, 0, 2, 4, "still;"), v(3, 2, 3, 2, "and"), v(3, 3, 3, 1, "now");
    v(4, 0, 3, 1, nullptr), v(4, 1, 4, 2, "the"), v(4, 1.5, 4, 3, "riv-"), v(4, 2, 3, 4, "er"), v(4, 3, 3, 3, "sings");
    v(5, 0, 3, 2, "a"), v(5, 1, 4, 0, "song"), v(5, 1.5, 4, 1, ""), v(5, 2, 3, 2, "to"), v(5, 3, 3, 3, "the");
    v(6, 0, 2, 4, "day,"), v(6, 2, 3, 6, "the"), v(6, 3, 4, 5, "new"), v(6, 3.5, 4, 4, "");
    v(7, 0, 1, 5, "day.");
    v(8, 0, 3, 7, "Light"), v(8, 1, 3, 6, "on"), v(8, 2, 3, 5, "the"), v(8, 3, 4, 4, "roofs,"), v(8, 3.5, 4, 5, "");
    v(9, 0, 2, 7, "fields,"), v(9, 2, 3, 7, nullptr), v(9, 3, 3, 5, "the");
    v(10, 0, 3, 4, "morn-"), v(10, 1, 4, 3, "ing"), v(10, 1.5, 4, 2, ""), v(10, 2, 3, 1, "is"), v(10, 3, 3, 4, "on");
    v(11, 0, 2, 2, "its"), v(11, 2, 2, 5, "way.");
    // Cello (bass clef: 0 G2, 2 B2, 3 C3, 4 D3, 5 E3, 7 G3).
    c(0, 0, 2, {3, 7}), c(0, 2, 2, {5, 7});
    c(1, 0, 2, {0, 4}), c(1, 2, 2, {2, 6});
    c(2, 0, 4, {3}), c(2, 0.5, 4, {7}), c(2, 1, 4, {5}), c(2, 1.5, 4, {7}), c(2, 2, 2, {1, 5});
    c(3, 0, 2, {-1, 3}), c(3, 2, 2, {0, 4});
    c(4, 0, 2, {1, 5}), c(4, 2, 2, {-1, 3});
    c(5, 0, 4, {3}), c(5, 0.5, 4, {5}), c(5, 1, 4, {7}), c(5, 1.5, 4, {5}), c(5, 2, 2, {-1, 3});
    c(6, 0, 2, {0, 4}), c(6, 2, 2, {0, 6});
    c(7, 0, 1, {3, 7});
    c(8, 0, 2, {3, 7}), c(8, 2, 2, {1, 5});
    c(9, 0, 4, {-1}), c(9, 0.5, 4, {3}), c(9, 1, 4, {5}), c(9, 1.5, 4, {3}), c(9, 2, 2, {2, 6});
    c(10, 0, 2, {0, 4}), c(10, 2, 2, {0, 6});
    c(11, 0, 1, {3, 7});
    return n;
}

constexpr LONG kPieceMeasures = 12;

// The piece entered as a host's editor enters it, laid out and named: null when the
// engine refuses it.
std::unique_ptr<CQNDoc> EnterPiece() {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    // 9 mm staves: 32 px high at 96 dpi, lines 8 px apart; 30 mm above the first line
    // for the title, the first line indented 15 mm for the staff names. The cello
    // stands 10 spacings below the voice: the voice's words hang 3 spacings under its
    // staff and take two more, and the cello's upward stems reach 3 spacings above
    // its own. The first drawing spaces the staves by the settings, so both hold it.
    doc->m_CtrlTool.m_wSetting17 = 10;
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     300, 150, 10, 10, POINT{settings.m_lDpiX, settings.m_lDpiY});
    doc->m_FileInfo.m_nMeasPerBlock = 2;
    if (!doc->CreateDocument(2, kPieceMeasures, 1, 4, 4)) return nullptr;

    // Each note in turn; the notes of a staff at one time form a chord, eighths in a
    // beat are beamed as they come. The words are set at 11 points in the font table's
    // first face: the score stream does not carry the table, and the words must measure
    // the same when the saved piece is read back and drawn.
    CQNMsg* previous = nullptr;  // the voice's last note
    constexpr WORD kWordPoints = 11;
    // A syllable followed by a hyphen, and the syllable after it.
    struct Hyphen {
        CQNMsg* note;
        CQNMsg* syllable;
        CQNMsg* nextNote = nullptr;
        CQNMsg* nextSyllable = nullptr;
    };
    std::vector<Hyphen> hyphens;
    for (const PieceNote& p : PieceNotes()) {
        CQNMsg* note = host::Note(*doc, p.staff, p.meas, static_cast<int>(p.beat * host::kQuarter), p.code, p.step,
                                  1, p.dots);
        if (!note) return nullptr;
        if (p.staff != 0) continue;
        if (!p.syllable) {
            host::Tie(*doc, previous, note);
        } else if (!*p.syllable) {
            host::Slur(*doc, previous, note);
        } else {
            std::string text = p.syllable;
            const bool hyphen = text.back() == '-';
            if (hyphen) text.pop_back();
            CQNMsg* syllable = host::Lyric(*doc, note, 0, text.c_str(), 0, 3, kWordPoints);
            if (!hyphens.empty() && !hyphens.back().nextNote) {
                hyphens.back().nextNote = note;
                hyphens.back().nextSyllable = syllable;
            }
            if (hyphen && syllable) hyphens.push_back({note, syllable});
        }
        previous = note;
    }
    host::Dynamic(*doc, 1, 0, 0, 3);         // p
    host::Dynamic(*doc, 1, 4, 0, 5);         // mf
    host::Dynamic(*doc, 1, 8, 0, 6);         // f
    host::Dynamic(*doc, 1, 10, 0, 3);        // p

    // Laid out as a host does: two measures to a line, their widths fitted to what their
    // notes want (the words need more room than the notes alone ask for), as many lines
    // to a page as it holds; the names go on each page's first line.
    host::NameStaves(*doc, {"Voice", "Cello"});
    host::LayOut(*doc, false);

    // A syllable is drawn centred under its note as it is written, so a hyphen written
    // into it would stick to it: each hyphen is a syllable of its own, slid from the
    // first syllable's place to the middle of the gap between the two syllables. The
    // host's repaint leaves in each syllable where it was drawn and its box.
    host::DrawOnce(*doc);
    for (const Hyphen& h : hyphens) {
        if (!h.nextSyllable || h.nextNote->m_pParent != h.note->m_pParent) continue;  // within a measure
        const int from = h.syllable->m_nCx, to = h.nextSyllable->m_nCx;
        const int gapLeft = from + h.syllable->m_nDotGap, gapRight = to + h.nextSyllable->m_nAcciGap;
        host::Lyric(*doc, h.note, 0, "-", 0, 3, kWordPoints, static_cast<short>((gapLeft + gapRight) / 2 - from));
    }
    host::Title(*doc, "DejaVu Serif", {{"Morning Song", 24, 1}, {"for voice and cello", 12, 2}});
    return doc;
}

}  // namespace

void WritePages(const std::string& outDir) {
    FindBuiltMusicFont();
    auto doc = EnterPiece();
    if (!doc) {
        std::printf("pages: the piece could not be entered\n");
        return;
    }
    const std::string path = outDir + "/piece.stream";
    {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite) || doc->Save(&file) != 1) {
            std::printf("pages: %s could not be written\n", path.c_str());
            return;
        }
    }
    Wrote(path, "a short song for voice and cello (title, staff names, notes, chords, beams, ties, slurs, "
                "dynamics, lyrics) as a score stream; the pages below are drawn from it");
    // The pages come from the saved file, read back as `demo --render` reads it.
    RenderScoreFile(path, outDir);
}

int RenderScoreFile(const std::string& path, const std::string& outDir) {
    FindBuiltMusicFont();
    auto doc = std::make_unique<CQNDoc>();
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) {
        std::fprintf(stderr, "render: %s cannot be opened\n", path.c_str());
        return 1;
    }
    if (doc->Load(&file, 3) != 1) {
        std::fprintf(stderr, "render: %s is not a readable score stream (damaged or truncated); nothing written\n",
                     path.c_str());
        return 1;
    }
    if (doc->GetPageNum() < 1) {
        std::fprintf(stderr, "render: %s holds no pages; nothing written\n", path.c_str());
        return 1;
    }
    mkdir(outDir.c_str(), 0755);
    std::printf("render: %s, %d pages\n", path.c_str(), doc->GetPageNum());
    DrawDocument(*doc, outDir);
    return 0;
}
