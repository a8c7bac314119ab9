// The notes page: one staff of thirteen measures entered symbol by symbol (without
// automatic beaming, so that eighths and sixteenths show their flags) and drawn by
// the view as a person would read it.
#include "NotesDemo.h"
#include "PagePicture.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "PagesDemo.h"
#include "Written.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"

namespace {

constexpr BYTE kAuto = 0, kUp = 1, kDown = 2;
// Articulations: their records in the mark table.
constexpr BYTE kMarcatoBelow = 6, kAccentAbove = 17;
constexpr int kLinesPerPage = 5;
// The measure of the rests from the half to the 64th.
constexpr int kShortRestMeasure = 11;

// One symbol: kind, length code, dots, steps (half line spacings above the bottom
// line), place in the measure (0..255), stem direction and extras.
struct Sym {
    BYTE kind;
    WORD code;
    short step;
    short x;
    BYTE dir = kAuto;
    BYTE dots = 0;
    BYTE accidental = 0;
    BYTE mark = 0;
    bool grace = false;
};

Sym N(WORD code, short step, short x, BYTE dir = kAuto) { return Sym{QNMSG_NOTE, code, step, x, dir}; }
Sym R(WORD code, short x, BYTE dots = 0) {
    Sym s{QNMSG_REST, code, 4, x};
    s.dots = dots;
    return s;
}
Sym Dotted(Sym s, BYTE dots) {
    s.dots = dots;
    return s;
}
Sym Acc(Sym s, BYTE accidental) {
    s.accidental = accidental;
    return s;
}
Sym Mark(Sym s, BYTE mark) {
    s.mark = mark;
    return s;
}
Sym Grace(Sym s) {
    s.grace = true;
    return s;
}

// x positions for n evenly spread symbols.
short At(int i, int n) { return static_cast<short>((256 * i + 64) / n); }

std::vector<std::vector<Sym>> Measures() {
    // Every measure fills the 4/4 it stands in; stems are forced only where a note
    // takes the side its place on the staff gives it anyway.
    std::vector<std::vector<Sym>> m;
    // 1-2: quarters below the middle line with stems up, then above it with stems down.
    m.push_back({N(3, 0, At(0, 4), kUp), N(3, 2, At(1, 4), kUp), N(3, 3, At(2, 4), kUp), N(3, 1, At(3, 4), kUp)});
    m.push_back({N(3, 8, At(0, 4), kDown), N(3, 6, At(1, 4), kDown), N(3, 5, At(2, 4), kDown),
                 N(3, 7, At(3, 4), kDown)});
    // 3: eighths up and down.
    std::vector<Sym> eighths;
    for (int i = 0; i < 8; ++i) eighths.push_back(N(4, static_cast<short>(i < 4 ? i : 4 + i), At(i, 8), i < 4 ? kUp : kDown));
    m.push_back(eighths);
    // 4: four sixteenths and a quarter below the middle line with stems up, the same
    // above it with stems down.
    const short upSteps[] = {0, 1, 2, 3, 2}, downSteps[] = {5, 6, 7, 8, 6};
    std::vector<Sym> sixteenths;
    for (int i = 0; i < 10; ++i) {
        const bool up = i < 5;
        const int k = i % 5;
        sixteenths.push_back(N(k == 4 ? 3 : 5, up ? upSteps[k] : downSteps[k], At(i, 10), up ? kUp : kDown));
    }
    m.push_back(sixteenths);
    // 5: ledger lines above and below.
    m.push_back({N(3, 12, At(0, 4)), N(3, 15, At(1, 4)), N(3, -2, At(2, 4)), N(3, -5, At(3, 4))});
    // 6: dotted notes, on a line and in a space: a dotted quarter and an eighth, a
    // double-dotted quarter and a sixteenth.
    m.push_back({Dotted(N(3, 2, At(0, 4), kUp), 1), N(4, 5, At(1, 4), kDown), Dotted(N(3, 3, At(2, 4), kUp), 2),
                 N(5, 6, At(3, 4), kDown)});
    // 7: a C-E-F chord and a second.
    m.push_back({N(2, -2, At(0, 2), kUp), N(2, 0, At(0, 2), kUp), N(2, 1, At(0, 2), kUp), N(2, 4, At(1, 2), kDown),
                 N(2, 5, At(1, 2), kDown)});
    // 8-9: accidentals of every kind (three quarters and two eighths), then cautionary
    // ones.
    m.push_back({Acc(N(3, 3, At(0, 5)), 1), Acc(N(3, 4, At(1, 5)), 2), Acc(N(3, 5, At(2, 5)), 3),
                 Acc(N(4, 3, At(3, 5)), 4), Acc(N(4, 4, At(4, 5)), 5)});
    m.push_back({Acc(N(3, 2, At(0, 4)), 0x09), Acc(N(3, 3, At(1, 4)), 0x0A), Acc(N(3, 4, At(2, 4)), 0x0B),
                 Acc(N(3, 5, At(3, 4)), 0x0C)});
    // 10: a marcato below an up-stem and an accent above a down-stem note, then grace
    // notes.
    m.push_back({Mark(N(3, 2, At(0, 4), kUp), kMarcatoBelow), Mark(N(3, 6, At(1, 4), kDown), kAccentAbove),
                 Grace(N(4, 6, At(2, 4) - 40, kUp)), N(3, 5, At(2, 4)), Grace(N(4, 2, At(3, 4) - 40, kUp)),
                 N(3, 3, At(3, 4), kUp)});
    // 11-12: a whole-measure rest, then rests from the half to the 64th; 13: dotted
    // rests.
    m.push_back({R(1, At(0, 1))});
    m.push_back({R(2, At(0, 7)), R(3, At(1, 7)), R(4, At(2, 7)), R(5, At(3, 7)), R(6, At(4, 7)), R(7, At(5, 7)),
                 R(7, At(6, 7))});
    m.push_back({R(3, At(0, 5), 1), R(4, At(1, 5)), R(5, At(2, 5), 1), R(6, At(3, 5)), R(3, At(4, 5), 1)});
    return m;
}

CQNMsg* Enter(CQNDoc& doc, LONG measure, const Sym& s) {
    const short h = static_cast<short>(doc.m_nLineSpace / 2);
    CQNMsg proto;
    proto.m_byKind = s.kind;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = s.code;
    proto.m_byDots = s.dots;
    proto.m_nX = s.x;
    proto.m_nY = static_cast<short>(-s.step * h);
    doc.m_CtrlTool.m_byNoteDirection[0] = s.dir;
    // Rests take the place the engine gives their value.
    return doc.InsertNewNoteMsg(0, measure, &proto, 0, 0, 0, 0, nullptr, 0);
}

// Accidentals and marks go on once every note is in (entering a note re-spells the
// measure's accidentals), as a host puts them on a drawn page: an accidental by a click
// on the head with the accidental tool, a mark on the selected note by the mark
// command, on the side away from the stem.
void Decorate(CQNDoc& doc, CQNMsg& note, const Sym& s) {
    if (s.accidental) {
        POINT pt{};
        // Cautionary parentheses need room of their own before the head.
        const int gap = doc.m_CtrlTool.m_wAcciColumn + ((s.accidental & 0x08) ? 1 : 0);
        if (NotePoint(doc, &note, pt))
            doc.SetSymbol(1, POINT{pt.x + 3, pt.y}, static_cast<BYTE>(s.accidental & 0x07), (s.accidental & 0x08) ? 1 : 0,
                          gap);
    }
    if (s.mark) {
        SelectNote(doc, &note);
        doc.AddNoteMarkOnSelNote(1, note.m_lNoteHeight < 0 ? 1 : 0, QNMSG_MARK, s.mark);
        doc.RemoveAllSelRect(1, 0);
    }
}

}  // namespace

void WriteNotesPage(const std::string& outDir) {
    FindBuiltMusicFont();
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    // 11 mm staves: 40 px high at 96 dpi, lines 10 px apart.
    doc->SetScoreFontSize(11);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 4, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    const std::vector<std::vector<Sym>> measures = Measures();
    doc->m_FileInfo.m_nMeasPerBlock = 2;
    // The page flow counts lines and measures none: five of these lines with their gaps
    // are what the printable height holds, and the rest go on a second page.
    if (!doc->CreateDocument(1, static_cast<short>(measures.size()), 1, 4, 4) ||
        !doc->SetAllPageBlockCount(kLinesPerPage) ||
        doc->GetPageNum() < 1) {
        std::printf("notes: the score could not be created\n");
        return;
    }
    EmptyScreenPass(*doc);
    // The host lays out its page before the notes go in: measures per line that the
    // notes fit, set line by line with its measures-per-line command. The eighths, the
    // sixteenths, the accidentals, the cautionary accidentals and the short rests take a
    // line of their own, so that the notes fit already as entered.
    const short perLine[] = {2, 1, 1, 3, 1, 1, 2, 1, 1};
    size_t line = 0;
    for (short p = 0; p < doc->GetPageNum(); ++p)
        for (short b = 0; b < doc->GetPage(p)->GetBlockNum() && line < std::size(perLine); ++b, ++line)
            doc->SetBlockMeasCount(p, b, perLine[line]);
    int refused = 0;
    std::vector<std::pair<CQNMsg*, Sym>> entered;
    for (size_t i = 0; i < measures.size(); ++i) {
        for (const Sym& s : measures[i]) {
            CQNMsg* p = Enter(*doc, static_cast<LONG>(i), s);
            if (!p) ++refused;
            else if (p->m_byKind == QNMSG_NOTE) entered.emplace_back(p, s);
        }
    }
    // The host shows a page and draws it before it takes a click there: the drawing
    // gives the notes the handles that the hit test reads. Accidentals and marks go on
    // by clicks; grace notes are made as a host makes them: the note selected, then the
    // grace command, which times its measure again.
    const SIZE paper = PaperPixels(*doc);
    for (short p = 0; p < doc->GetPageNum(); ++p) {
        CQNPage* page = doc->GetPage(p);
        doc->JumpToPage(p);
        if (HDC h = DrawPageRaster(*doc, *page, paper.cx, paper.cy)) ::DeleteDC(h);
        const auto onPage = [&](CQNMsg* note) {
            if (note->m_byParentType != QNOBJ_MEAS) return false;
            const CQNBlock* shown = doc->GetBlockByMeas(static_cast<CQNMeas*>(note->m_pParent));
            return shown && shown->m_pPage == page;
        };
        for (auto& [note, s] : entered)
            if (onPage(note)) Decorate(*doc, *note, s);
        for (auto& [note, s] : entered) {
            if (!s.grace || !onPage(note)) continue;
            SelectNote(*doc, note);
            doc->ChangeToGrace(1);
        }
    }
    doc->JumpToPage(0);
    doc->RemoveAllSelRect(1, 0);
    // The host's spacing command gives every measure the width its notes want and places
    // them in it; the pages drawn above gave every measure the width it is spaced in.
    // The measure of rests from the half to the 64th is a table of their signs and stays
    // as entered, evenly spread over its line: spaced by time, the 16th, the 32nd and the
    // two 64ths would share the last beat, the 64ths closer than their signs are wide.
    doc->SetNoteSpace(0, 0, kShortRestMeasure - 1, 1, 0, 1);
    doc->SetNoteSpace(0, kShortRestMeasure + 1, static_cast<int>(measures.size()) - 1, 1, 0, 1);
    if (refused) std::printf("notes: %d symbols were refused\n", refused);
    ReportDurationErrors(*doc, "notes");

    // The pages side by side, each as a screen pass draws it.
    HDC pages[2] = {nullptr, nullptr};
    for (short p = 0; p < 2 && p < doc->GetPageNum(); ++p) pages[p] = DrawPageRaster(*doc, *doc->GetPage(p), paper.cx, paper.cy);
    const std::string path = outDir + "/notes.png";
    const bool two = pages[1] != nullptr;
    bool written = false;
    if (pages[0] && two) {
        written = WriteSideBySide(pages[0], paper, pages[1], paper, path, "notes");
    } else if (pages[0]) {
        written = platform::WritePng(pages[0], path);
        if (!written) std::printf("notes: cannot write %s\n", path.c_str());
    } else {
        std::printf("notes: no %ld x %ld px surface\n", static_cast<long>(paper.cx), static_cast<long>(paper.cy));
    }
    if (written)
        Wrote(path, "notes drawn by the engine (96 dpi): quarters, eighths and sixteenths up and down, ledger lines, "
                    "dotted notes, a C-E-F chord and a second, every accidental, cautionary accidentals, "
                    "articulations, grace notes and rests from the whole to the 64th, some dotted; spaced by "
                    "the engine, the half-to-64th rests as entered" +
                        std::string(two ? " (pages 1 and 2)" : ""));
    for (HDC h : pages)
        if (h) ::DeleteDC(h);
}
