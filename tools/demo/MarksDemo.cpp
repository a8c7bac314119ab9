// The marks picture: the host enters a short melody, ties and slurs the ends of its
// beams, turns a note slur into a free slur and thickens it, puts articulation marks,
// a tremolo and a fermata on selected notes, colours a selected measure, and reads the
// title, lyricist and composer back from the texts of the first page.
#include "MarksDemo.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <tuple>

#include "HostEntry.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SelRect.h"

namespace {

constexpr WORD kWhole = 1, kHalf = 2, kQuarter = 3, kEighth = 4;
// Mark indices of the mark table.
constexpr WORD kStaccato = 14, kAccentAbove = 17, kFermataAbove = 29;
constexpr int kTremolo3 = 57;  // three strokes across the stem
constexpr DWORD kBlue = 0xC05000;
constexpr int kRight = -1;  // a text line's alignment

// The first curve of a kind that a note starts.
CQNMsg* CurveOf(CQNMsg* note, BYTE kind) {
    return note ? FindMsg(note, [note, kind](CQNMsg* c) { return c->m_byKind == kind && c->m_pParent == note; })
                : nullptr;
}

}  // namespace

void WriteMarksDemo(const std::string& outDir) {
    auto doc = NewTwoStaffScore(4, "marks", 4, 1);
    if (!doc) return;
    CQNDoc& d = *doc;
    // Treble (steps above E4 on the bottom line): A4 A4 (eighths) B4 C5 D5 (eighths) B4 |
    // E4 F4 G4 A4 | C5 (half) B4 (half) | A5 (whole). Bass: halves, then a whole note.
    host::Note(d, 0, 0, 0, kEighth, 3);
    host::Note(d, 0, 0, 120, kEighth, 3);
    host::Note(d, 0, 0, 240, kQuarter, 4);
    host::Note(d, 0, 0, 480, kEighth, 5);
    host::Note(d, 0, 0, 600, kEighth, 6);
    host::Note(d, 0, 0, 720, kQuarter, 4);
    for (int k = 0; k < 4; ++k) host::Note(d, 0, 1, k * 240, kQuarter, static_cast<short>(k));
    CQNMsg* c5 = host::Note(d, 0, 2, 0, kHalf, 5);
    CQNMsg* b4 = host::Note(d, 0, 2, 480, kHalf, 4);
    CQNMsg* a5 = host::Note(d, 0, 3, 0, kWhole, 10);
    // Bass staff, steps above G2 on its bottom line: C3 G3 | F3 C3 | G2 D3 | C3.
    const int bass[3][2] = {{3, 7}, {6, 3}, {0, 4}};
    for (int m = 0; m < 3; ++m)
        for (int h = 0; h < 2; ++h) host::Note(d, 1, m, h * 480, kHalf, static_cast<short>(bass[m][h]));
    host::Note(d, 1, 3, 0, kWhole, 3);
    host::LayOut(d, false);
    // Every measure of a line as wide as the others: the eighths get their room.
    d.UniformMeasWidth();
    // Room above the first line for the title and the credits.
    d.UpdateIndent(150, 0);
    d.ScoreOrderPage(1, 0);
    CQNPage& page = *d.GetPage(0);
    const LONG width = page.m_rcPage.right - page.m_rcPage.left;
    host::PageText(d, page, RECT{0, 20, width, 60}, "DejaVu Serif", {{"Spring Air", 24, 1}});
    host::PageText(d, page, RECT{0, 80, width, 100}, "DejaVu Serif", {{"words: Mori     music: Hara", 11, 2}}, kRight);
    // The same credits in the score's code page ("lyrics" and "music" words), which this
    // platform cannot draw: the host keeps that line as a hidden text.
    host::PageText(d, page, RECT{0, 80, width, 100}, "DejaVu Serif",
                   {{"\x8D\xEC\x8E\x8C Mori, \x8D\xEC\x8B\xC8 Hara", 11, 0}}, kRight, true);
    EmptyScreenPass(d);

    std::printf("marks: commands on the notes of a short melody\n");
    // Every beam's ends: the two A4 are tied, B4 to C5 slurred.
    const SHORT* v = d.m_CtrlTool.m_wTieSlur;
    d.AutoTieSlur(v[2], v[1], v[0], 0);
    CQNMsg* firstA = d.GetMeasure(0, 0, 0)->GetMsg(0);
    firstA = firstA && firstA->m_byKind == QNMSG_BEAM ? firstA->GetMsg(0) : nullptr;
    std::printf("  beam ends: the A4 pair %s\n", CurveOf(firstA, QNMSG_TIE) ? "tied" : "not tied");
    // Staccato under the heads of measure 2, then a slur over them, laid out by drawing
    // and made a free slur of 2 points. The dots sit a space under the heads' middles, where
    // the settings put a slur's ends: this slur's ends go two spaces under them, outside the
    // dots and, at the last note, outside the staff.
    CQNMeas* second = d.GetMeasure(1, 0, 0);
    CQNMsg* e4 = second->GetMsg(0);
    CQNMsg* a4 = second->GetMsg(static_cast<short>(second->GetMsgNum() - 1));
    SelectMeasures(d, 0, {1});
    d.AddNoteMarkOnSelNote(1, 1, QNMSG_MARK, kStaccato);
    constexpr int kOutsideTheDots = 32;  // sixteenths of a line spacing
    if (e4 && a4 && d.BindNoteBySlur(e4, a4, v[2], v[1], kOutsideTheDots, 0) == 1) {
        host::DrawOnce(d);  // lays the slur out and gives it its span
        CQNMsg* slur = CurveOf(e4, QNMSG_SLUR);
        CQNMsg* graph = d.MakeGraphSlurFromNoteSlur(slur);
        if (graph) d.DeleteMsg(slur, 0);
        SelectMeasures(d, 0, {1});
        d.SetThickOfSelGraph(0, 2);
        std::printf("  measure 2: its slur now a free slur, %d points thick\n", graph ? graph->m_wLengthCode : -1);
    }
    // An accent over B4, a fermata over A5, and a three-stroke tremolo on the stem of C5.
    const std::tuple<CQNMsg*, int, WORD> marks[] = {
        {b4, QNMSG_MARK, kAccentAbove}, {a5, QNMSG_MARK, kFermataAbove}, {c5, kTremolo3, 0}};
    for (const auto& [note, kind, mark] : marks) {
        SelectNote(d, note);
        d.AddNoteMarkOnSelNote(1, 0, kind, mark);
    }
    // Measure 2 of the melody in blue, its marks with it.
    SelectMeasures(d, 0, {1});
    d.SetColorOfSelElement(0, kBlue);
    d.RemoveAllSelRect(1, 0);

    CString lyricist, composer;
    const CString title = d.GetTittle(lyricist, composer);
    std::printf("  read back from page 1: title \"%s\", lyricist \"%s\", composer \"%s\"\n", title.str().c_str(),
                lyricist.str().c_str(), composer.str().c_str());

    ReportDurationErrors(d, "marks");
    const std::string path = outDir + "/marks-edit.png";
    if (WriteFirstPagePicture(d, path, 150, "marks"))
        Wrote(path, "a melody with its beam ends tied and slurred, a free slur made from a note slur and thickened, "
                    "staccato dots, an accent, a tremolo and a fermata put on selected notes, measure 2 coloured blue");
}
