// The commands picture: the host selects measures as a user would and runs the
// commands on the selection (length, octave, note to rest and back, voice, a velocity
// ramp), a key change over a range and the hiding of a staff, printing each result,
// and draws the first page before and after side by side.
#include "CommandsDemo.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Gdi.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SelRect.h"

namespace {

constexpr WORD kHalf = 2;
constexpr WORD kQuarter = 3;
constexpr WORD kEighth = 4;
constexpr BYTE kFlats = 2;
constexpr int kOrdinaryStaff = 1002;

// A note of voice 1 at x (1/256 of the measure), half line spacings above the bottom
// line, through the document's note entry (beamed as entry beams).
CQNMsg* Enter(CQNDoc& doc, short staff, LONG meas, short x, int step, WORD length, BYTE kind = QNMSG_NOTE) {
    CQNMsg proto;
    proto.m_byKind = kind;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = length;
    proto.m_nX = x;
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    return doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

// The notes and rests of a measure, members of beams and chords too.
void Collect(CQNObject* holder, std::vector<CQNMsg*>& out) {
    ForEachMsg(holder, [&out](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST) out.push_back(p);
        if (p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD) Collect(p, out);
    });
}

// One line for a measure in time order: each note as its MIDI key (and a suffix), each
// rest as "r".
void PrintMeasure(CQNDoc& doc, short staff, int meas, const char* what, char suffix = 0) {
    std::vector<CQNMsg*> items;
    Collect(doc.GetMeasure(meas, staff, 0), items);
    std::stable_sort(items.begin(), items.end(),
                     [](const CQNMsg* a, const CQNMsg* b) { return a->m_nStartTime < b->m_nStartTime; });
    std::printf("  %-44s", what);
    for (CQNMsg* p : items) {
        if (p->m_byKind == QNMSG_REST) {
            std::printf(" r");
            continue;
        }
        std::printf(" %d", suffix == 'v' ? p->GetVelocity() : p->GetMidiKey());
        if (suffix == 'l') std::printf("/%d", p->m_wLengthCode);
        if (suffix == 'c') std::printf("(v%d)", p->m_byVoice);
    }
    std::printf("\n");
}

}  // namespace

void WriteCommandsDemo(const std::string& outDir) {
    // Two measures a line: a measure of eighths takes half a line.
    auto doc = NewTwoStaffScore(8, "commands", 2, 2);
    if (!doc) return;
    // A third staff, which the user will hide again.
    if (!doc->InsertStaves(1, 1, 0, 1, kOrdinaryStaff, 0, 0)) {
        std::printf("commands: no third staff\n");
        return;
    }
    doc->m_CtrlTool.m_crVoice[2] = RGB(200, 30, 30);  // the host's colour for voice 2
    // Treble: a rising scale of quarters in measures 1 and 3, eighths in 2 and 4, then
    // a melody; bass: half notes; the third staff: whole-bar quarters.
    for (LONG m = 0; m < 8; ++m) {
        const bool eighths = m % 2 == 1;
        const int n = eighths ? 8 : 4;
        for (int k = 0; k < n; ++k)
            Enter(*doc, 0, m, static_cast<short>(k * 256 / n), static_cast<int>((k + m) % 7),
                  eighths ? kEighth : kQuarter);
        for (int h = 0; h < 2; ++h) Enter(*doc, 1, m, static_cast<short>(h * 128), h == 0 ? 2 : 6, kHalf);
        for (int k = 0; k < 4; ++k) Enter(*doc, 2, m, static_cast<short>(k * 64), 4, kQuarter);
    }
    // The host spaces the entered notes and fits the lines.
    doc->SetNoteSpace(0, 0, 7, 1, 0, 1);
    EmptyScreenPass(*doc);
    const SIZE before = FirstPageExtent(*doc);
    HDC first = DrawPageRaster(*doc, *doc->GetPage(0), before.cx, before.cy);

    std::printf("commands: on selected measures, as a user runs them\n");
    SelectMeasures(*doc, 0, {0, 1});
    std::printf("  measures 1-2 of the treble selected: %d symbols\n", doc->GetSelMsgCount());

    // Length: the quarters of measure 1 become eighths, and the user fills the bar with
    // a half rest.
    SelectMeasures(*doc, 0, {0});
    PrintMeasure(*doc, 0, 0, "measure 1, keys/length codes:", 'l');
    std::printf("  eighths: %d\n", doc->ChangeDurationSelNote(1, kEighth, 1, 0, 100, 0));
    Enter(*doc, 0, 0, 224, 4, kHalf, QNMSG_REST);
    PrintMeasure(*doc, 0, 0, "after, a half rest entered behind them:", 'l');
    // The new eighths stand alone: the user beams them by beats, stems automatic.
    SelectMeasures(*doc, 0, {0});
    doc->BindByBeamBeat(1, 0, 0);

    // An octave up over measure 2.
    SelectMeasures(*doc, 0, {1});
    short up = 0, down = 0;
    doc->GetEnableOctaveOnSelNote(0, up, down);
    std::printf("  measure 2 may move %d octaves up, %d down\n", up, down);
    PrintMeasure(*doc, 0, 1, "measure 2 before the octave:");
    doc->ChangePitchSelNote(0, 1, 0, 0, 1);
    PrintMeasure(*doc, 0, 1, "measure 2 an octave up:");

    // Note to rest and back, over measure 3.
    SelectMeasures(*doc, 0, {2});
    PrintMeasure(*doc, 0, 2, "measure 3:");
    doc->ChangeSelNoteToRest(0);
    PrintMeasure(*doc, 0, 2, "measure 3 as rests:");
    doc->ChangeSelNoteToRest(0);
    PrintMeasure(*doc, 0, 2, "measure 3 back to notes:");

    // Voice 2 for the bass of measures 1 and 2.
    SelectMeasures(*doc, 1, {0, 1});
    doc->ChangeVoice(1, 2);
    // and turns their stems down, as a second voice's are.
    doc->ChangeNoteDirection(2, 2);
    PrintMeasure(*doc, 1, 0, "bass measure 1, now voice 2 (red):", 'c');

    // A velocity ramp over measures 1 and 2 of the treble.
    SelectMeasures(*doc, 0, {0, 1});
    doc->SetVelocitySelNote(0, 40, 100, 2);
    PrintMeasure(*doc, 0, 0, "velocities, a ramp from 40 towards 100:", 'v');
    PrintMeasure(*doc, 0, 1, "", 'v');

    // Two flats from measure 5 on, on every staff, the notes moved into the key.
    doc->RemoveAllSelRect(1, 0);
    for (int s = 0; s < 3; ++s) doc->ChangeKeySignature(4, 7, s, kFlats, 2, 0x01 | 0x04, 0);
    std::printf("  measures 5-8 in two flats: measure 4 ends with a %s bar\n",
                doc->GetMeasure(3, 0, 0)->m_byEndBar == 4 ? "double" : "single");
    PrintMeasure(*doc, 0, 4, "measure 5 in the new key:");

    // The third staff hidden from every line.
    doc->RemoveAllSelRect(1, 0);
    RECT none{0, 0, 0, 0};
    doc->AddSelRect(SELRECT_STAFF, &none, nullptr, doc->GetStaff(2, 0), nullptr);
    std::printf("  the third staff can be hidden: %d\n", doc->IsEnableStaffHide());
    doc->StaffHide();
    std::printf("  staves shown in line 1 after hiding: %d\n", doc->GetPage(0)->GetBlock(0)->GetStaffNum());
    doc->RemoveAllSelRect(1, 0);
    ReportDurationErrors(*doc, "commands");
    // The user re-spaces the notes and fits the lines.
    doc->SetNoteSpace(0, 0, 7, 1, 0, 1);

    EmptyScreenPass(*doc);
    // Hiding a staff shortens the lines: the page after is drawn as far down as the
    // page before, so that it shows as a page and not as one cut off.
    SIZE after = FirstPageExtent(*doc);
    after.cy = std::max(before.cy, after.cy);
    HDC second = DrawPageRaster(*doc, *doc->GetPage(0), after.cx, after.cy);
    const std::string path = outDir + "/commands.png";
    if (first && second && WriteSideBySide(first, before, second, after, path, "commands"))
        Wrote(path, "page 1 before (left) and after (right) the commands: measure 1 in eighths, measure 2 an "
                    "octave up, measure 3 to rests and back, the bass of measures 1-2 in voice 2 (red), two flats "
                    "from measure 5, the third staff hidden");
    else if (!first || !second)
        std::printf("commands: no surface for the pictures\n");
    for (HDC h : {first, second})
        if (h) ::DeleteDC(h);
}
