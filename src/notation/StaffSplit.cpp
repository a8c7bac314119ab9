// Splitting a staff in two, such as a piano part into two hands: a staff is inserted
// below it and the notes are shared out by a split key or by voice; each staff gets
// rests where the other took notes.
#include <vector>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"

namespace {

// A staff type of one ordinary staff, and the staff's size values InsertStaves passes on.
constexpr int kPlainStaffType = 1;
constexpr int kNewStaffValue1 = 5;
constexpr int kNewStaffValue2 = 100;
// Grouping bits of a piano pair: the brace, and the group itself.
constexpr BYTE kPianoGroupBits = kBraceBit | 1;

// A note becomes a rest of its length in place.
void MakeRest(CQNMsg& msg) {
    msg.m_byKind = QNMSG_REST;
    msg.ClearHead();
    msg.m_nY = 0;
    msg.UpdateRestPosY(1);
}

}  // namespace

void CQNDoc::SplitStaff(int nStaff, int nMode, unsigned char bySplitKey, unsigned char byClef, unsigned long dwVoiceMask,
                        int bPianoPair, int bKeepOld, void*) {
    // Without the new staff there is nothing to fill: the score stays as it was.
    if (InsertStaves(nStaff, 1, m_nCurSystem, 2, kPlainStaffType, kNewStaffValue1, kNewStaffValue2) != 1) return;
    CQNStaff* pOld = GetStaff(nStaff, m_nCurSystem);
    CQNStaff* pNew = GetStaff(nStaff + 1, m_nCurSystem);
    if (!pOld || !pNew) return;
    pNew->m_byVisible = pOld->m_byVisible;
    for (int v = 0; v < kStaffVoices; ++v) {
        pNew->m_byChannel[v] = pOld->m_byChannel[v];
        pNew->m_byInstrument[v] = pOld->m_byInstrument[v];
        pNew->m_byVolume[v] = pOld->m_byVolume[v];
    }
    if (bPianoPair) {
        byClef = 2;
        pNew->SetClefType(2);
        pOld->m_byBracket[0] |= kPianoGroupBits;
        pNew->m_byBracket[1] |= kPianoGroupBits;
    } else {
        pNew->SetClefType(byClef);
    }
    const bool bVoiceMode = nMode == 1;
    auto voiceBit = [dwVoiceMask](const CQNMsg& m) {
        return m.m_byVoice >= 1 && m.m_byVoice <= 32 && (dwVoiceMask & (1ul << (m.m_byVoice - 1))) != 0;
    };

    const int nMeasures = GetMeasCount(m_nCurSystem, 0);
    for (int i = 0; i < nMeasures; ++i) {
        CQNMeas* m1 = pOld->GetMeas(i);
        CQNMeas* m2 = pNew->GetMeas(i);
        if (!m1 || !m2) break;
        auto insertCopy = [&](CQNMsg& copy) {
            if (pitch::HasMidiBlock(copy)) {
                // Only the place follows the new clef: the note keeps its accidental as written.
                const BYTE byAccidental = copy.m_byAccidental;
                copy.SetParamFromMidiKey(byClef, copy.GetMidiKey(), nullptr);
                copy.m_byAccidental = byAccidental;
            }
            copy.m_dwKey = 0;
            // The copy comes without the ties and slurs of the note it was made from.
            copy.m_wFlags &= static_cast<WORD>(
                ~(QNFLAG_TIE_FIRST | QNFLAG_TIE_LAST | QNFLAG_SLUR_FIRST | QNFLAG_SLUR_LAST | QNFLAG_CHORD_MEMBER));
            InsertNewNoteMsg(static_cast<short>(nStaff + 1), i, &copy, 0, 1, 0, 1, nullptr, 0);
        };
        bool bAnyNote = false;
        LONG lastX = -1;
        for (const DWORD k : pitch::TimeOrderCopy(*m1, 0, 0)) {
            CQNMsg* p = m1->m_pSystem ? m1->m_pSystem->GetMsgFromMap(k) : nullptr;
            if (!p || (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST)) continue;
            CQNMsg copy;
            copy = *p;
            if (p->m_byKind == QNMSG_REST) {
                if (!bVoiceMode || dwVoiceMask == 0 || voiceBit(*p)) insertCopy(copy);
                continue;
            }
            bool bMoves;
            if (bVoiceMode) {
                bMoves = dwVoiceMask != 0 && voiceBit(*p);
            } else {
                bMoves = p->GetMidiKey() <= bySplitKey;
                if (bMoves) {
                    lastX = p->m_nX;
                } else if (lastX < p->m_nX) {
                    // The lower staff keeps the beat with a rest.
                    lastX = p->m_nX;
                    MakeRest(copy);
                    insertCopy(copy);
                    bAnyNote = true;
                }
            }
            if (!bMoves) continue;
            bAnyNote = true;
            insertCopy(copy);
            if (bKeepOld) continue;
            // A rest holds no tie or slur: the note's curves go, off the notes at their
            // other ends too, before it becomes one.
            TieSlurMsgDelProc(p);
            MakeRest(*p);
        }
        if (bAnyNote && !bKeepOld) {
            for (int v = 0; v <= 7; ++v) {
                m1->DisAssembleBeam(static_cast<unsigned char>(v));
                m1->AutoBindByBeam(static_cast<unsigned char>(v), 1);
            }
        }
        m1->UpdateChord();
        m1->UpdatePos(0, 0, 0, 0);
        m2->UpdateChord();
        auto holdsNotes = [](CQNMeas* m) {
            return FindMsg(m, [](CQNMsg* p) {
                       return p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_CHORD || p->m_byKind == QNMSG_BEAM;
                   }) != nullptr;
        };
        // A column of nothing but rests is left empty on both staves. (Where either
        // staff holds notes, the other's rests keep its beats.)
        const bool bRestsOnly = !holdsNotes(m1) && !holdsNotes(m2);
        for (CQNMeas* m : {m1, m2}) {
            ForEachMsg(m, [this](CQNMsg* p) {
                p->ChangeNoteDirection(m_CtrlTool.m_byNoteDirection[(p->m_byVoice - 1) & 7], 0);
            });
            if (!bRestsOnly) continue;
            std::vector<CQNMsg*> rests;
            ForEachMsg(m, [&rests](CQNMsg* p) {
                if (p->m_byKind == QNMSG_REST) rests.push_back(p);
            });
            for (CQNMsg* r : rests) m->DeleteMsg(r, 1);
        }
        // Rests in the notes' places and beams bound anew: both measures are timed as
        // their save reads back.
        SettleMeasAsRead(*m1);
        SettleMeasAsRead(*m2);
    }
    m_bModified = 1;
}
