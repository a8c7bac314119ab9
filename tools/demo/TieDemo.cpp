// The ties, slurs and cross-staff report: notes entered through the document's entry
// function, bound by ties and a slur with the settings' curve values, and a bass note
// of one voice taken onto the treble staff with the cross-staff command.
#include "TieDemo.h"

#include <cstdio>
#include <memory>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

namespace {

struct Entry {
    short staff;
    LONG measure;
    BYTE voice;
    WORD code;
    int tick;
    short step;  // half line spacings above the bottom line
};

void PrintCurve(CQNSystem* system, CQNMsg* curve) {
    CQNMsg* start = system->GetMsgFromMap(static_cast<DWORD>(curve->m_lValue));
    CQNMsg* end = system->GetMsgFromMap(static_cast<DWORD>(curve->m_lNoteHeight));
    if (!start || !end) return;
    auto where = [](CQNMsg* note) {
        static char text[2][32];
        static int slot = 0;
        slot ^= 1;
        auto* meas = static_cast<CQNMeas*>(note->m_pParent);
        const LONG index = meas->GetParentStaff()->GetMeasIndex(meas);
        std::snprintf(text[slot], sizeof text[slot], "m%ld@%d", static_cast<long>(index) + 1, note->m_nStartTime);
        return text[slot];
    };
    std::printf("    %-4s %-7s -> %-7s insets %3d %3d  end offsets %4d %4d  heights %4d %4d  (%s)\n",
                curve->m_byKind == QNMSG_TIE ? "tie" : "slur", where(start), where(end), curve->m_nX, curve->m_nCx,
                curve->m_nY, curve->m_nCy, curve->m_nStemDraw, curve->m_nMarkGap,
                curve->m_nStemDraw < 0 ? "curves above" : "curves below");
}

}  // namespace

void ReportTiesAndSlurs() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(2, 2, 1, 4, 4)) {
        std::printf("ties and slurs: no document\n");
        return;
    }
    CQNSystem* system = doc->m_arrSystem.GetAt(0);
    const short h = static_cast<short>(doc->m_nLineSpace / 2);
    const Entry entries[] = {
        // Treble, measure 1: two tied G4 quarters, then four beamed eighths.
        {0, 0, 1, 3, 0, 2}, {0, 0, 1, 3, 240, 2}, {0, 0, 1, 4, 480, 3}, {0, 0, 1, 4, 600, 4},
        {0, 0, 1, 4, 720, 5}, {0, 0, 1, 4, 840, 4},
        // Measure 2: the B4 tied over the bar line, then C5 and a half D5.
        {0, 1, 1, 3, 0, 4}, {0, 1, 1, 3, 240, 5}, {0, 1, 1, 2, 480, 6},
        // Bass: half notes in voice 1, a G3 quarter in voice 2 that crosses to the treble.
        {1, 0, 1, 2, 0, 3}, {1, 0, 1, 2, 480, 5}, {1, 0, 2, 3, 240, 7}, {1, 1, 1, 1, 0, 3},
    };
    CQNMsg* notes[sizeof entries / sizeof entries[0]] = {};
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
        const Entry& e = entries[i];
        CQNMeas* meas = system->GetStaff(e.staff)->GetMeas(e.measure);
        CQNMsg proto;
        proto.m_byKind = QNMSG_NOTE;
        proto.m_byVoice = e.voice;
        proto.m_wLengthCode = e.code;
        proto.m_nX = static_cast<short>(e.tick * 256 / meas->WholeCount);
        proto.m_nY = static_cast<short>(-e.step * h);
        notes[i] = doc->InsertNewNoteMsg(e.staff, e.measure, &proto, 0, 1, 1, 0, nullptr, 0);
    }
    const SHORT* v = doc->m_CtrlTool.m_wTieSlur;  // rise, inset, arch
    std::printf("ties and slurs: curve values rise %d, inset %d, arch %d (sixteenths of a line spacing)\n", v[0], v[1],
                v[2]);
    const int tieIn = doc->BindNoteByTie(notes[0], notes[1], v[2], v[1], v[0], 1, 0, 0);
    const int tieOver = doc->BindNoteByTie(notes[5], notes[6], v[2], v[1], v[0], 1, 0, 0);
    const int slur = doc->BindNoteBySlur(notes[2], notes[5], v[2], v[1], v[0], 0);
    const int refused = doc->BindNoteByTie(notes[1], notes[2], v[2], v[1], v[0], 1, 0, 0);
    std::printf("  tie in measure 1: %d; tie over the bar: %d; slur over the beamed eighths: %d;"
                " G4 to A4 refused: %d\n",
                tieIn, tieOver, slur, refused);

    // The voice-2 note of the bass goes up: a measure selection filtered by voice.
    auto* sel = new tagSelRect;
    sel->m_nKind = SELRECT_MEAS;
    sel->m_pPage = doc->GetPage(0);
    sel->m_pBlock = sel->m_pPage ? sel->m_pPage->GetBlock(0) : nullptr;
    sel->m_pStaff = system->GetStaff(1);
    sel->m_pMeas = system->GetStaff(1)->GetMeas(0);
    doc->m_arrSelRect.Add(sel);
    CQNMsg* cross = notes[11];
    const short ownY = cross ? cross->m_nY : 0;
    doc->SetMsgUpStaffView(2);
    doc->m_arrSelRect.RemoveAll();
    delete sel;

    for (CQNMsg* note : notes) {
        if (!note) continue;
        ForEachMsgAt(note, [&](CQNMsg* child, short i) {
            if ((child->m_byKind == QNMSG_TIE || child->m_byKind == QNMSG_SLUR) && note->m_arrMsgEntry.GetAt(i)->byOwned)
                PrintCurve(system, child);
            return MsgWalk::Next;
        });
    }
    if (cross) {
        CQNMeas* bass = system->GetStaff(1)->GetMeas(0);
        CQNMeas* treble = system->GetStaff(0)->GetMeas(0);
        std::printf("  bass G3 of voice 2 taken to the treble staff: %s; y %d on its own staff becomes %d"
                    " (%d on the treble staff, whose bottom line lies at %d, the bass staff's at %d);"
                    " the bass measure lists %d note(s) shown above\n",
                    (cross->m_wFlags & QNFLAG_ON_STAFF_ABOVE) ? "yes" : "no", ownY, cross->m_nY, cross->m_nCy,
                    treble->m_nStaffY, bass->m_nStaffY, bass->UpMsgArray.GetSize());
    }
}
