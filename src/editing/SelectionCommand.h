// The frame every command on the selected symbols shares: one command is one undo
// step; the touched measures are backed up before anything changes, and when that
// cannot be done the command changes nothing, not even the modified flag; the symbols
// are visited in key-list order through a voice filter; child lists are walked so
// that an entry whose symbol is gone never makes the walk skip the next one.
#pragma once

#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"
#include "../model/QNObject.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"

namespace selcmd {

// A voice filter of 0 lets every voice through; any other value names the one voice
// in its low byte.
inline bool PassesVoice(int nFilter, const CQNMsg& msg) {
    return nFilter == 0 || msg.m_byVoice == static_cast<BYTE>(nFilter & 0xFF);
}

// Starts a command that works through the selection key list: a fresh undo step
// (unless bReset is false: the backups then join the pending step), the key list
// rebuilt from the selection, and the measures the selection touches backed up, their
// columns making the invalid rectangle. With every page selected the whole document is
// the backup, since the key list then covers the whole score. nCount gets the number of
// key-list entries to visit (0 for an empty selection). False when the backup cannot be
// taken: nothing has changed then, the modified flag and the selection included.
bool Begin(CQNDoc& doc, int& nCount, bool bReset = true);

// Starts the whole-score form of a command that has one (every page selected): a fresh
// undo step holding the whole document. False, with nothing changed, when it cannot be
// taken.
bool BeginAllPages(CQNDoc& doc);

// Visits key-list entries 0 .. nCount - 1 in list order: each one that still resolves
// in the score system and passes the voice filter.
template <class F>
void ForEachSelected(CQNDoc& doc, int nCount, int nFilter, F visit) {
    for (int i = 0; i < nCount; ++i) {
        CQNMsg* p = doc.GetSelNote(i, 0);
        if (p && PassesVoice(nFilter, *p)) visit(*p);
    }
}

// Every measure of the score system: each staff's measures in order, then each ossia
// staff's.
template <class F>
void ForEachScoreMeasure(CQNDoc& doc, F visit) {
    CQNSystem* pSystem = doc.MainSystem();
    if (!pSystem) return;
    for (const auto* pList : {&pSystem->m_arrStaff, &pSystem->m_arrOssiaStaff}) {
        for (int s = 0; s < pList->GetSize(); ++s) {
            CQNStaff* pStaff = pList->GetAt(s);
            for (LONG m = 0; pStaff && m < pStaff->GetMeasNum(); ++m)
                if (CQNMeas* pMeas = pStaff->GetMeas(m)) visit(*pMeas);
        }
    }
}

// Every symbol a measure of the score system holds directly (a beam or a chord, not the
// notes inside it), in the order of ForEachScoreMeasure and of each child list.
template <class F>
void ForEachHeldByMeasure(CQNDoc& doc, F visit) {
    ForEachScoreMeasure(doc, [&visit](CQNMeas& meas) { ForEachMsg(&meas, [&](CQNMsg* p) { visit(*p, meas); }); });
}

}  // namespace selcmd
