// The entry picture: a host's note entry from start to end. A melody goes in by clicks
// of the note cursor at page points, each at the caret the previous note left; a bass
// line goes in by staff and measure index; the lower staff then takes the bass clef,
// and its notes keep their pitches and move onto the staff; the notes are spaced. The
// score is saved, read back and drawn.
#include "EntryDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <cstdio>
#include <memory>
#include <string>

#include "File.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr unsigned char kClefBass = 2;

struct Tone {
    WORD length;  // length code, dots in the high byte
    int step;     // half line spacings below the bottom line (negative: above)
};

// "Ode to joy" in quarters; the bass in halves, written where a treble staff puts it.
const Tone kMelody[] = {{3, 0},  {3, 0},  {3, -1}, {3, -2}, {3, -2}, {3, -1}, {3, 0},
                        {3, 1},  {3, 2},  {3, 2},  {3, 1},  {3, 0},  {0x103, 0}, {4, 1}, {2, 1}};
const Tone kBass[] = {{2, 9}, {2, 7}, {2, 12}, {2, 10}, {2, 11}, {2, 13}, {2, 12}, {2, 9}};

// The caret's point as a page point: the host clicks where the caret stands.
POINT CaretClickPoint(CQNDoc& doc, int step) {
    int height = 0;
    const CPoint caret = doc.GetCaretPos(height);
    const CQNPage* page = doc.GetPage(doc.m_nCurPage);
    return POINT{caret.x - page->m_rcPage.left, caret.y - page->m_rcPage.top + step * doc.m_nLineSpace / 2};
}

}  // namespace

void WriteEntryPicture(const std::string& outDir) {
    auto doc = NewTwoStaffScore(4, "entry", 4, 1);
    if (!doc) return;
    // Both staves treble to begin with; the clef command changes the lower one below.
    doc->UpdateClefType(doc->GetStaff(1, 0)->GetMeas(0), 1, 0);

    // The melody: the host makes the measure under the point current, then clicks.
    doc->JumpToMeas(1);
    int entered = 0;
    for (const Tone& t : kMelody) {
        // The host repaints after every entry; the click lands on the page as drawn.
        RepaintFirstPage(*doc, "entry");
        const POINT pt = CaretClickPoint(*doc, t.step);
        doc->GetPointedMeas(pt, nullptr, 1, nullptr);
        if (doc->InsertNewNoteMsg(pt, QNMSG_NOTE, 0, t.length, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0)) ++entered;
    }
    std::printf("entry: %d of %zu melody notes entered by clicks; the caret ends in measure %d at x %d\n", entered,
                sizeof kMelody / sizeof kMelody[0], doc->m_nCaretMeasNo, doc->m_nCaretX);

    // The bass by index, two halves a measure.
    for (int i = 0; i < 8; ++i) {
        const LONG meas = i / 2;
        CQNMsg half(nullptr, POINT{static_cast<LONG>(i % 2 * 128), kBass[i].step * doc->m_nLineSpace / 2},
                    QNMSG_NOTE, 0, kBass[i].length, 1, 0, 0, 0, 0);
        if (!doc->InsertNewNoteMsg(1, meas, &half, 0, 1, 1, 0, nullptr, 0))
            std::printf("entry: measure %ld refused a bass note\n", static_cast<long>(meas) + 1);
    }
    // The bass clef at the head of the lower staff: its notes keep their pitches.
    const int clef = doc->UpdateClefType(doc->GetStaff(1, 0)->GetMeas(0), kClefBass, 0);
    std::printf("entry: the bass clef %s\n", clef == 1 ? "went onto the lower staff" : "was refused");
    // Entry puts each note where its time falls; once the notes are in, the host spaces
    // them by the room each needs (a flag, a dot, an accidental) within the line's
    // measures, as they are laid out now.
    doc->SetNoteSpace(0, 0, doc->GetMeasCount(0, 0) - 1, 1, 0, 1);
    ReportDurationErrors(*doc, "entry");

    const std::string stream = outDir + "/entry.stream";
    CFile out;
    if (!out.Open(stream.c_str(), CFile::modeCreate | CFile::modeWrite) || doc->Save(&out) != 1) {
        std::printf("entry: cannot save %s\n", stream.c_str());
        return;
    }
    out.Close();
    auto read = std::make_unique<CQNDoc>();
    CFile in;
    if (!in.Open(stream.c_str(), CFile::modeRead) || read->Load(&in, 0) != 1) {
        std::printf("entry: %s does not read back\n", stream.c_str());
        return;
    }
    const std::string path = outDir + "/entry.png";
    if (WriteFirstPagePicture(*read, path, 160, "entry"))
        Wrote(path, "a melody entered by clicks at the caret, a bass line by index, then the bass clef given to the "
                    "lower staff (its notes keep their pitches); saved, read back and drawn");
}
