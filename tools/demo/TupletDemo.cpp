// The tuplet report: triplets entered note by note through the document's entry
// function; the engine makes one bracket per three, beams each, and lays it out.
#include "TupletDemo.h"

#include <cstdio>
#include <memory>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

struct Entry {
    WORD ratio;  // high byte n, low byte m: n in the time of m
    int tick;
    short step;  // half line spacings above the bottom line
};

constexpr WORD kTriplet = (2 << 8) | 3;

// A length in line spacings, as "1.5s".
void PrintSpaces(const char* name, int value, int s) {
    std::printf(" %s %+.2fs", name, s ? static_cast<double>(value) / s : 0.0);
}

}  // namespace

void ReportTuplets() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(1, 1, 1, 3, 4)) {
        std::printf("tuplets: no document\n");
        return;
    }
    CQNSystem* system = doc->m_arrSystem.GetAt(0);
    CQNMeas* meas = system->GetStaff(0)->GetMeas(0);
    const int s = doc->m_nLineSpace;
    const Entry entries[] = {
        {kTriplet, 0, 2},   {kTriplet, 80, 3},  {kTriplet, 160, 4},   // low: stems up
        {kTriplet, 240, 9}, {kTriplet, 320, 10}, {kTriplet, 400, 11},  // high: stems down
        {0, 480, 6},        {0, 600, 5},
    };
    for (const Entry& e : entries) {
        CQNMsg proto;
        proto.m_byKind = QNMSG_NOTE;
        proto.m_byVoice = 1;
        proto.m_wLengthCode = 4;
        proto.m_nValue = static_cast<short>(e.ratio);
        proto.m_nX = static_cast<short>(e.tick * 256 / meas->WholeCount);
        proto.m_nY = static_cast<short>(-e.step * (s / 2));
        if (!doc->InsertNewNoteMsg(0, 0, &proto, 0, 1, 1, 0, nullptr, 0))
            std::printf("  (the measure refused an eighth at tick %d)\n", e.tick);
    }
    std::printf("tuplets: two triplets of eighths and two plain eighths in 3/4 (line spacing s = %d)\n", s);
    int beams = 0;
    ForEachMsg(meas, [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM) {
            std::printf("%s%d", beams ? ", " : "  beams of ", p->GetMsgNum());
            ++beams;
            p->AutoAdjustTuplet();  // lay the brackets out as a drawing pass would
        }
    });
    std::printf("\n");
    int n = 0;
    for (int k = 1; k < system->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* b = system->GetMsgFromMap(static_cast<DWORD>(k));
        if (!b || b->m_byKind != QNMSG_TUPLET) continue;
        CQNMsg* first = system->GetMsgFromMap(static_cast<DWORD>(b->m_lValue));
        CQNMsg* last = system->GetMsgFromMap(static_cast<DWORD>(b->m_lNoteHeight));
        if (!first || !last) continue;
        std::printf("  bracket %d: %d:%d over ticks %d..%d (%d ticks), %s;", ++n, b->m_nValue >> 8, b->m_nValue & 0xFF,
                    first->m_nStartTime, last->m_nStartTime + last->m_nPlayTime, b->m_nHeadType,
                    b->m_nMarkGap < 0 ? "above" : "below");
        PrintSpaces("insets", b->m_nX, s);
        PrintSpaces("/", b->m_nCx, s);
        PrintSpaces("offsets", b->m_nY, s);
        PrintSpaces("/", b->m_nCy, s);
        PrintSpaces("number", b->m_nStemDraw, s);
        std::printf("\n");
    }
}
