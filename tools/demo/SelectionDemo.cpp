// The selection picture: the host selects measures of a score as a user would, and
// applies the commands on selected notes: ties, a slur, nudges up and down on a staff
// and on a guitar tablature, and notes merged into chords.
#include "SelectionDemo.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <cstdio>
#include <memory>
#include <string>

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
constexpr int kTablature = 1006;  // a staff with its own number of lines

// A note of voice 1 at x (1/256 of the measure), half line spacings above the bottom
// line, through the document's note entry.
CQNMsg* Enter(CQNDoc& doc, short staff, LONG meas, short x, int step, WORD length) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = length;
    proto.m_nX = x;
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    return doc.InsertNewNoteMsg(staff, meas, &proto, 0, 0, 1, 0, nullptr, 0);
}

void Report(CQNDoc& doc, const char* what) {
    std::printf("  %-58s %d symbols selected\n", what, doc.GetSelMsgCount());
}

}  // namespace

void WriteSelectionDemo(const std::string& outDir) {
    // Two measures a line: a line of four leaves the sharps of measure 4 no room.
    auto doc = NewTwoStaffScore(4, "selection", 2, 2);
    if (!doc) return;
    doc->ChangeStaffType(1, kTablature, 0, 6, 100);
    // Staff 1 (steps above E4 on the bottom line): G4 G4 A4 B4 | C5 D5 E5 F5 | C4 G4
    // (halves) | E4 F4 G4 A4.
    const int upper[4][4] = {{2, 2, 3, 4}, {5, 6, 7, 8}, {-2, 2, -99, -99}, {0, 1, 2, 3}};
    for (LONG m = 0; m < 4; ++m)
        for (short k = 0; k < 4 && upper[m][k] > -99; ++k)
            Enter(*doc, 0, m, static_cast<short>(k * (m == 2 ? 128 : 64)), upper[m][k], m == 2 ? kHalf : kQuarter);
    // The tablature: open strings (entry gives fret 0), lines from the bottom 0 to 5.
    const int strings[4] = {5, 4, 3, 2};
    for (LONG m = 0; m < 4; ++m)
        for (short k = 0; k < 4; ++k)
            Enter(*doc, 1, m, static_cast<short>(k * 64), 2 * strings[(m + k) % 4], kQuarter);
    EmptyScreenPass(*doc);

    std::printf("selection: commands on selected measures\n");
    SelectMeasures(*doc, 0, {0});
    Report(*doc, "measure 1 selected");
    doc->BindByTie(1, 10, -4, 14, 0);
    std::printf("  the two G4 tied\n");
    SelectMeasures(*doc, 0, {1});
    Report(*doc, "measure 2 selected");
    std::printf("  slur from the first to the last note: %d\n", doc->BindBySlur(1, 10, -4, 14, 0));
    SelectMeasures(*doc, 0, {3});
    Report(*doc, "measure 4 selected");
    doc->DetailMsgMove(1, 3);
    std::printf("  nudged up a semitone (sharps)\n");
    SelectMeasures(*doc, 0, {2});
    Report(*doc, "measure 3 selected");
    doc->MakeChord(1);
    // The chord takes the first half: the host fills the measure again.
    Enter(*doc, 0, 2, 128, 5, kHalf);
    std::printf("  the halves C4 and G4 merged into a chord, a half C5 entered after it\n");
    SelectMeasures(*doc, 1, {0, 1, 2, 3});
    Report(*doc, "tablature measures 1-4 selected");
    doc->DetailMsgMove(1, 4);
    std::printf("  nudged down a string: the frets rise by 5 (4 onto the G string) to keep the pitch\n");
    SelectMeasures(*doc, 1, {1});
    doc->DetailMsgMove(1, 3);
    std::printf("  tablature measure 2 nudged back up: open strings again\n");
    SelectMeasures(*doc, 1, {3});
    doc->DetailMsgMove(1, 4);
    std::printf("  tablature measure 4 nudged down once more\n");
    doc->RemoveAllSelRect(1, 0);
    ReportDurationErrors(*doc, "selection");
    // The host spaces the edited measures again: the sharps of measure 4 take their room.
    doc->SetNoteSpace(0, 0, 3, 1, 0, 1);

    const std::string path = outDir + "/selection.png";
    if (WriteFirstPagePicture(*doc, path, 100, "selection"))
        Wrote(path, "a selected G4 pair tied, a measure slurred, a measure nudged up a semitone, two notes "
                    "merged into a chord, and guitar tablature notes nudged across strings");
}
