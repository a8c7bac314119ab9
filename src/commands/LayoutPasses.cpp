// Layout passes over the score after edits and settings changes: placing the selected
// measures' notes by time, new note-mark distances, and stem directions by voice.
#include "editing/ClefEntry.h"
#include "editing/SelectionCommand.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

short g_nDotDistance = 0;

void CQNDoc::NoteSpaceOrder(unsigned char byVoice) {
    if (!IsEnoughMemory(1000000)) return;
    // The measures the command treats: those the selection covers, or the caret's
    // column (the caret's measure alone in an ossia line). The visit answers false to
    // stop the walk.
    auto forEachTreated = [this](auto visit) {
        if (m_arrSelRect.GetSize() > 0) {
            bool bGoOn = true;
            for (int e = 0; e < m_arrSelRect.GetSize() && bGoOn; ++e) {
                const tagSelRect sel = *m_arrSelRect.GetAt(e);
                for (int p = 0; p < m_arrPage.GetSize() && bGoOn; ++p) {
                    const CQNPage* pPage = m_arrPage.GetAt(p);
                    if (!pPage || (sel.m_pPage && sel.m_pPage != pPage)) continue;
                    ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& s) {
                        // A shown measure the selection does not cover stays as it is.
                        if (SelectionCovers(sel, s)) bGoOn = visit(s.pMeas);
                        return !bGoOn;
                    });
                }
            }
            return bGoOn;
        }
        CQNMeas* pCur = m_pCurMeas;
        if (!pCur) return true;
        if (m_pCurBlock && m_pCurBlock->m_byBlockKind == QNBLOCK_OSSIA) return visit(pCur);
        // The current measure's column on every staff of the score.
        const CQNStaff* pOwn = pCur->GetParentStaff();
        const LONG nIndex = pOwn ? pOwn->GetMeasIndex(pCur) : -1;
        CQNSystem* pSystem = MainSystem();
        for (short s = 0; pSystem && nIndex >= 0 && s < pSystem->m_arrStaff.GetSize(); ++s) {
            CQNStaff* pStaff = pSystem->GetStaff(s);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nIndex) : nullptr;
            if (!pMeas) break;
            if (!visit(pMeas)) return false;
        }
        return true;
    };
    // Every measure is backed up before the first one changes: one that cannot be
    // (memory) leaves them all as they are. A staff's first measure gives its clef to
    // the staff's head as well when it is applied again: that staff is backed up whole.
    if (!forEachTreated([](CQNMeas* pMeas) {
            CQNStaff* pStaff = pMeas->GetParentStaff();
            if (pStaff && pStaff->GetMeasIndex(pMeas) == 0 && pStaff->m_byClef != pMeas->m_byClef)
                return pStaff->ObjectBackup() != 0;
            return pMeas->ObjectBackup() != 0;
        }))
        return;
    if (!m_pCurMeas && m_arrSelRect.GetSize() == 0) return;
    forEachTreated([this, byVoice](CQNMeas* pMeas) {
        pMeas->NoteSpaceOrder(byVoice, 1, 0);
        // The measure's own clef applied again, to the measure alone: its notes take the
        // places their keys give. The clef walk would go on through every later measure
        // with the same clef, which this command neither treats nor backs up.
        const CQNStaff* pStaff = pMeas->GetParentStaff();
        if (pStaff) ApplyClef(*this, pMeas, pMeas->m_byClef, 0, pStaff->GetMeasIndex(pMeas));
        // Notes placed anew may pass each other: the time order is its save's.
        SettleMeasAsRead(*pMeas);
        return true;
    });
    m_bModified = 1;
}

void CQNDoc::UpdateNoteMarkPos(int nAccidental, int nDot) {
    const int q = m_nLineSpace >> 2;
    g_nDotDistance = static_cast<short>(nDot * q);
    m_nAccidentalWidth = static_cast<short>(nAccidental * q);
    CQNSystem* pSystem = MainSystem();
    if (pSystem) {
        auto noteOrRest = [](const CQNMsg& m) { return m.m_byKind == QNMSG_NOTE || m.m_byKind == QNMSG_REST; };
        // No undo step of its own: an earlier pending one would undo part of this.
        if (FindMapped(pSystem, noteOrRest)) DropObjectBackups();
        // The map answers only live symbols and forgets a slot that fails the check.
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
            CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
            if (!p || !noteOrRest(*p)) continue;
            p->m_nAcciGap = static_cast<short>(nAccidental * q);
            p->m_nDotGap = static_cast<short>(nDot * q);
            p->MakeNoteMarkCtrl();
        }
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
            CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
            if (!p || p->m_byKind != QNMSG_CHORD) continue;
            p->ChordDotOrder();
            p->ChordKeyOrder();
            p->MakeNoteMarkCtrl();
        }
    }
    m_bModified = 1;
}

void CQNDoc::UpdateNoteDirection(int nVoice, unsigned char* pModes) {
    // The table holds voices 1 to 8; anything else has no mode to read.
    if (!pModes || nVoice < 1 || nVoice > 8) return;
    const int mode = pModes[nVoice - 1] & 0x0F;
    if (!MainSystem()) return;
    auto turned = [nVoice](const CQNMsg* p) {
        return p->m_byVoice == nVoice &&
               (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD);
    };
    // No undo step of its own: an earlier pending one would undo part of this. It goes
    // before the walk, never inside it, whenever the walk may change a symbol: one it
    // turns, or one of the voice whose tuplet bracket it places again.
    auto touched = [nVoice, &turned](const CQNMsg* p) {
        return turned(p) || (p->m_byVoice == nVoice && IsRhythmicKind(p->m_byKind));
    };
    bool bAny = false;
    selcmd::ForEachScoreMeasure(*this, [&](CQNMeas& meas) { bAny = bAny || FindMsg(&meas, touched); });
    if (bAny) DropObjectBackups();
    selcmd::ForEachScoreMeasure(*this, [&](CQNMeas& meas) {
        ForEachMsg(&meas, [&](CQNMsg* p) {
            if (turned(p)) p->ChangeNoteDirection(mode, 0);
        });
        ForEachMsg(&meas, [&](CQNMsg* p) {
            if (p->m_byVoice == nVoice && IsRhythmicKind(p->m_byKind)) p->TupletPosOrderOfNote();
        });
    });
    m_bModified = 1;
}
