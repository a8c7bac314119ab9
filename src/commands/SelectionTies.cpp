// Ties and slurs over the selected notes, the note tool's tie to the next note, and the
// upkeep of ties: removing a note's ties, carrying a pitch along a tie chain, and the
// pass that makes every curve a tie or a slur by its notes.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "commands/SelectedSymbols.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "notation/PitchContext.h"
#include "notation/TieSlur.h"

namespace {

bool OfVoice(const CQNMsg& m, int nVoice) { return nVoice == 0 || m.m_byVoice == nVoice; }

CQNStaff* StaffOf(const CQNMsg& m) {
    CQNMeas* pMeas = pitch::ParentMeas(m);
    return pMeas ? pMeas->GetParentStaff() : nullptr;
}

int MeasIndexOf(const CQNMsg& m) {
    CQNMeas* pMeas = pitch::ParentMeas(m);
    CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    return pStaff ? pStaff->GetMeasIndex(pMeas) : -1;
}

CQNMsg* Resolve(CQNSystem* pSystem, DWORD key) { return pSystem ? pSystem->GetMsgFromMap(key) : nullptr; }

// The notes a curve joins, by the keys it keeps.
CQNMsg* CurveStart(CQNSystem* pSystem, const CQNMsg& c) {
    return c.m_lValue > 0 ? Resolve(pSystem, static_cast<DWORD>(c.m_lValue)) : nullptr;
}
CQNMsg* CurveEnd(CQNSystem* pSystem, const CQNMsg& c) {
    return c.m_lNoteHeight > 0 ? Resolve(pSystem, static_cast<DWORD>(c.m_lNoteHeight)) : nullptr;
}

// The curve of a kind (9, 10; 0 either) that starts at the note.
CQNMsg* CurveStartingAt(CQNMsg& note, BYTE kind) {
    return FindMsg(&note, [&note, kind](const CQNMsg* p) {
        const bool bKind = kind ? p->m_byKind == kind : (p->m_byKind == QNMSG_TIE || p->m_byKind == QNMSG_SLUR);
        return bKind && static_cast<DWORD>(p->m_lValue) == note.m_dwKey;
    });
}

// Drops the holder's entry of a child: an owning entry deletes it.
void DropChild(CQNMsg& holder, const CQNMsg* pChild) {
    const short i = ForEachMsgAt(&holder, [pChild](const CQNMsg* p, short) { return p == pChild ? MsgWalk::Stop : MsgWalk::Next; });
    if (i < 0) return;
    if (holder.m_arrMsgEntry.GetAt(i)->byOwned)
        holder.RemoveMsgAt(i);
    else
        holder.RemoveAt(i);
}

// The undo backup of the symbol's measure: false when memory runs out, and the caller
// then stops before the change it was for.
bool BackupMeasOf(const CQNMsg& m) {
    CQNMeas* pMeas = pitch::ParentMeas(m);
    return !pMeas || pMeas->ObjectBackup();
}

// The selected notes of the voice on one staff, in key-list order (the per-entry list
// must be filled); chords of the voice there go to pChords when given.
std::vector<DWORD> GatherOnStaff(CQNDoc& doc, int nCount, const CQNStaff* pStaff, int nVoice,
                                 std::vector<DWORD>* pChords) {
    std::vector<DWORD> notes;
    for (int i = 0; i < nCount; ++i) {
        CQNMsg* p = doc.GetSelNote(i, 0);
        if (!p || !OfVoice(*p, nVoice) || StaffOf(*p) != pStaff) continue;
        if (p->m_byKind == QNMSG_NOTE)
            notes.push_back(p->m_dwKey);
        else if (p->m_byKind == QNMSG_CHORD && pChords)
            pChords->push_back(p->m_dwKey);
    }
    return notes;
}

// What a note and a later one it may be tied to (CQNDoc::IsEnableBindByTie without a
// key difference) share: voice, place, key, and their measure's index up to one apart.
struct TiePartnerKey {
    BYTE byVoice;
    short nY;
    int nKey;
    int nMeas;
    static TiePartnerKey Of(CQNMsg& note, int nMeas) { return {note.m_byVoice, note.m_nY, note.GetMidiKey(), nMeas}; }
    auto operator<=>(const TiePartnerKey&) const = default;
};

// The positions in the list of the notes (kind 1) with each key, in list order.
std::map<TiePartnerKey, std::vector<size_t>> TiePartnerIndex(CQNSystem* pSystem, const std::vector<DWORD>& notes) {
    std::map<TiePartnerKey, std::vector<size_t>> index;
    for (size_t j = 0; j < notes.size(); ++j) {
        CQNMsg* p = Resolve(pSystem, notes[j]);
        if (p && p->m_byKind == QNMSG_NOTE) index[TiePartnerKey::Of(*p, MeasIndexOf(*p))].push_back(j);
    }
    return index;
}

// The positions after `after` of the notes that may be tied to a note with this key
// (its own measure and the two beside it), in list order.
std::vector<size_t> LaterInOrder(const std::map<TiePartnerKey, std::vector<size_t>>& index, TiePartnerKey key,
                                 size_t after) {
    std::vector<size_t> later;
    const int nMeas = key.nMeas;
    for (int d = -1; d <= 1; ++d) {
        key.nMeas = nMeas + d;
        const auto it = index.find(key);
        if (it == index.end()) continue;
        later.insert(later.end(), std::upper_bound(it->second.begin(), it->second.end(), after), it->second.end());
    }
    std::sort(later.begin(), later.end());
    return later;
}

// The ossia pass of the tie commands: every pair, in staff order, that may be tied.
void TieOssiaPairs(CQNDoc& doc, CQNSystem* pSystem, std::vector<DWORD> keys, int nArch, int nInset, int nRise,
                   int nSide) {
    if (keys.size() < 2) return;
    // The later measure first; in one measure by x, and at one x the lower note first.
    std::stable_sort(keys.begin(), keys.end(), [pSystem](DWORD ka, DWORD kb) {
        CQNMsg* a = Resolve(pSystem, ka);
        CQNMsg* b = Resolve(pSystem, kb);
        if (!a || !b) return false;
        const int ma = MeasIndexOf(*a);
        const int mb = MeasIndexOf(*b);
        if (ma != mb) return ma > mb;
        if (a->m_nX != b->m_nX) return a->m_nX < b->m_nX;
        return a->m_nY > b->m_nY;
    });
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = i + 1; j < keys.size(); ++j) {
            CQNMsg* a = Resolve(pSystem, keys[i]);
            CQNMsg* b = Resolve(pSystem, keys[j]);
            if (!a || !b || a == b || a->m_nX >= b->m_nX) continue;
            if (doc.IsEnableBindByTie(a, b, 0)) doc.BindNoteByTie(a, b, nArch, nInset, nRise, 1, 1, nSide);
        }
    }
}

// The ties of a chord's notes: the lower half below, the rest above.
void ChordTieSides(CQNSystem* pSystem, const std::vector<DWORD>& chords, int nRise) {
    for (const DWORD key : chords) {
        CQNMsg* pChord = Resolve(pSystem, key);
        if (!pChord) continue;
        std::vector<CQNMsg*> tied;
        ForEachMsg(pChord, [&tied](CQNMsg* n) {
            if (n->m_byKind == QNMSG_NOTE && (n->m_wFlags & QNFLAG_TIE_FIRST)) tied.push_back(n);
        });
        if (tied.size() < 2) continue;
        const size_t half = tied.size() / 2;
        size_t counted = 0;
        for (CQNMsg* n : tied) {
            CQNMsg* pTie = CurveStartingAt(*n, QNMSG_TIE);
            if (!pTie) continue;
            const short h = pTie->m_nStemDraw;
            const short a = static_cast<short>(std::abs(h));
            if (counted++ < half) {
                if (h < 0) pTie->m_nY = static_cast<short>(nRise);
                pTie->m_nStemDraw = pTie->m_nMarkGap = a;
            } else {
                if (h > 0) pTie->m_nY = static_cast<short>(-nRise);
                pTie->m_nStemDraw = pTie->m_nMarkGap = static_cast<short>(-a);
            }
        }
    }
}

// A command on the selection's ties and slurs is a step of its own: the selected
// measures are backed up before the first curve changes (a curve that goes ends at
// its other note, which a measure backup reaches by widening to its staff). False
// when the backup cannot be taken.
bool BeginCurves(CQNDoc& doc) {
    doc.ResetBackup();
    return BackupSelection(doc) != 0;
}

// The frame of the two tie commands; the line pass differs.
template <class LinePass>
void TieSelection(CQNDoc& doc, int nVoice, int nArch, int nInset, int nRise, int nSide, LinePass linePass) {
    CQNSystem* pSystem = doc.MainSystem();
    if (!pSystem) return;
    std::vector<DWORD> chords;
    for (int e = 0; e < doc.m_arrSelRect.GetSize(); ++e) {
        const int n = doc.GetSelMsgCount(static_cast<short>(e));
        for (short s = 0; s < pSystem->GetStaffNum(); ++s)
            linePass(GatherOnStaff(doc, n, pSystem->GetStaff(s), nVoice, &chords));
        for (int s = 0; s < pSystem->m_arrOssiaStaff.GetSize(); ++s)
            TieOssiaPairs(doc, pSystem, GatherOnStaff(doc, n, pSystem->m_arrOssiaStaff.GetAt(s), nVoice, nullptr), nArch,
                          nInset, nRise, nSide);
    }
    ChordTieSides(pSystem, chords, nRise);
    doc.m_bModified = 1;
}

// The note that ends a slur over one column: a higher note at the same x (and, on a
// line, in the same measure) replaces the gathered one.
CQNMsg* TopOfColumn(CQNSystem* pSystem, const std::vector<DWORD>& notes, size_t from, int step, size_t stop,
                    bool bSameMeas) {
    CQNMsg* pBest = Resolve(pSystem, notes[from]);
    if (!pBest) return nullptr;
    const short x = pBest->m_nX;
    for (size_t k = from + step; step > 0 ? k < notes.size() : k >= stop; k += step) {
        CQNMsg* p = Resolve(pSystem, notes[k]);
        if (!p) continue;
        if (p->m_nX != x) break;
        if (bSameMeas && pitch::ParentMeas(*p) != pitch::ParentMeas(*pBest)) continue;
        if (p->m_nY < pBest->m_nY) pBest = p;
        if (step < 0 && k == stop) break;
    }
    return pBest;
}

// The partner of BindByTieInTool in the note's own measure: the next note of the
// voice at its place, with nothing but the first column of other notes before it.
// Sets bOther when a note at another place was met.
CQNMsg* PartnerInMeas(CQNMeas& meas, CQNMsg& note, bool& bOther, bool& bRefused) {
    CQNSystem* pSystem = meas.m_pSystem;
    int firstOtherX = -1;
    for (const DWORD key : pitch::TimeOrderCopy(meas, 0, 0)) {
        CQNMsg* p = Resolve(pSystem, key);
        if (!p || p->m_byKind != note.m_byKind || p->m_byVoice != note.m_byVoice || p->m_nX <= note.m_nX) continue;
        if (p->m_nY == note.m_nY) return p;
        if (firstOtherX < 0) {
            firstOtherX = p->m_nX;
            bOther = true;
        } else if (p->m_nX > firstOtherX) {
            bRefused = true;
            return nullptr;
        }
    }
    return nullptr;
}

// The partner in the next measure: a note of the voice at the place in its first column.
CQNMsg* PartnerInNextMeas(CQNMeas& meas, const CQNMsg& note) {
    CQNSystem* pSystem = meas.m_pSystem;
    int firstX = -1;
    for (const DWORD key : pitch::TimeOrderCopy(meas, 0, 0)) {
        CQNMsg* p = Resolve(pSystem, key);
        if (!p || p->m_byKind != note.m_byKind || p->m_byVoice != note.m_byVoice) continue;
        if (firstX < 0) firstX = p->m_nX;
        if (p->m_nX > firstX) return nullptr;
        if (p->m_nY == note.m_nY) return p;
    }
    return nullptr;
}

}  // namespace

int CQNDoc::BindByTie(int nVoice, int nArch, int nInset, int nRise, int nSide) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || !BeginCurves(*this)) return 0;
    TieSelection(*this, nVoice, nArch, nInset, nRise, nSide, [&](const std::vector<DWORD>& notes) {
        if (notes.size() < 2) return;
        // Each note is tied to the first later one that may be tied to it. Only a note of
        // the same voice, place and key in its own or a neighbouring measure may be, and
        // tying changes none of these: the later notes are looked up by them instead of
        // trying every one (which made a whole staff quadratic).
        const std::map<TiePartnerKey, std::vector<size_t>> partners = TiePartnerIndex(pSystem, notes);
        for (size_t i = 0; i < notes.size(); ++i) {
            CQNMsg* a = Resolve(pSystem, notes[i]);
            if (!a) continue;
            if (a->m_byKind != QNMSG_NOTE) continue;
            for (const size_t j : LaterInOrder(partners, TiePartnerKey::Of(*a, MeasIndexOf(*a)), i)) {
                CQNMsg* b = Resolve(pSystem, notes[j]);
                if (!b || a == b || !IsEnableBindByTie(a, b, 0)) continue;
                CQNMsg* pFrom = a;
                if (MeasIndexOf(*pFrom) > MeasIndexOf(*b)) std::swap(pFrom, b);
                BindNoteByTie(pFrom, b, nArch, nInset, nRise, 1, 1, nSide);
                break;
            }
        }
    });
    return 0;
}

int CQNDoc::BindByTie1(int nVoice, int nArch, int nInset, int nRise, int nSide) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || !BeginCurves(*this)) return 0;
    // A note's partner may be the first note of the next measure, outside the
    // selection: that measure joins the step too.
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const int n = GetSelMsgCount(static_cast<short>(e));
        for (int i = 0; i < n; ++i) {
            CQNMsg* p = GetSelNote(i, 0);
            if (!p || p->m_byKind != QNMSG_NOTE || !OfVoice(*p, nVoice)) continue;
            CQNStaff* pStaff = StaffOf(*p);
            const int m = MeasIndexOf(*p);
            CQNMeas* pNext = pStaff && m >= 0 ? pStaff->GetMeas(m + 1) : nullptr;
            if (pNext && !pNext->ObjectBackup()) return 0;
        }
    }
    TieSelection(*this, nVoice, nArch, nInset, nRise, nSide, [&](const std::vector<DWORD>& notes) {
        for (const DWORD key : notes) {
            CQNMsg* p = Resolve(pSystem, key);
            if (!p) continue;
            // One undo step for the command: the tool's own backups stay off, and the
            // flag returns to what it was (an import keeps undo off).
            const LONG bUndo = m_bUndoEnabled;
            m_bUndoEnabled = 0;
            BindByTieInTool(p, nArch, nInset, nRise, 1, 0);
            m_bUndoEnabled = bUndo;
        }
    });
    return 0;
}

int CQNDoc::BindBySlur(int nVoice, int nArch, int nInset, int nRise, int nSide) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem) return 1;
    if (!BeginCurves(*this)) return 1;
    auto slur = [&](const std::vector<DWORD>& notes, bool bSameMeas) {
        if (notes.size() < 2) return;
        CQNMsg* pFirst = TopOfColumn(pSystem, notes, 0, 1, 0, bSameMeas);
        CQNMsg* pLast = TopOfColumn(pSystem, notes, notes.size() - 1, -1, 1, bSameMeas);
        if (pFirst && pLast && pFirst != pLast) BindNoteBySlur(pFirst, pLast, nArch, nInset, nRise, nSide);
    };
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const int n = GetSelMsgCount(static_cast<short>(e));
        for (short s = 0; s < pSystem->GetStaffNum(); ++s)
            slur(GatherOnStaff(*this, n, pSystem->GetStaff(s), nVoice, nullptr), true);
        for (int s = 0; s < pSystem->m_arrOssiaStaff.GetSize(); ++s)
            slur(GatherOnStaff(*this, n, pSystem->m_arrOssiaStaff.GetAt(s), nVoice, nullptr), false);
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::BindByTieInTool(CQNMsg* pNote, int nArch, int nInset, int nRise, int bApply, int bAllowKeyDiff) {
    if (!IsEnoughMemory(1000000)) return 0;
    CQNMeas* pMeas = pNote ? pitch::ParentMeas(*pNote) : nullptr;
    CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    if (!pStaff) return 0;
    bool bOther = false;
    bool bRefused = false;
    CQNMsg* pPartner = PartnerInMeas(*pMeas, *pNote, bOther, bRefused);
    pMeas->NextMsgArray.RemoveAll();
    if (bRefused) return 0;
    CQNMeas* pPartnerMeas = pMeas;
    if (!pPartner) {
        const LONG i = pStaff->GetMeasIndex(pMeas);
        if (bOther || i < 0 || i + 1 >= pStaff->GetMeasNum()) return 0;
        pPartnerMeas = pStaff->GetMeas(i + 1);
        if (!pPartnerMeas) return 0;
        pPartner = PartnerInNextMeas(*pPartnerMeas, *pNote);
        pPartnerMeas->NextMsgArray.RemoveAll();
        if (!pPartner) return 0;
    }
    if (m_bUndoEnabled) {
        ResetBackup();
        if (!pMeas->ObjectBackup()) return 0;
    }
    if (!IsEnableBindByTie(pNote, pPartner, bAllowKeyDiff)) return 0;
    if (pPartnerMeas != pMeas && !pPartnerMeas->ObjectBackup()) return 0;
    if (!BindNoteByTie(pNote, pPartner, nArch, nInset, nRise, bApply, 1, 0)) return 0;
    m_bModified = 1;
    return 1;
}

void CQNDoc::SelNoteChangeTieSlurDir(short nVoice, int bAbove) {
    GetSelMsgCount();
    ResetBackup();
    if (!BackupSelection(*this)) return;
    const short nRise = m_CtrlTool.m_wTieSlur[0];
    for (CQNMsg* p : SelectedSymbols(*this)) {
        if (p->m_byKind != QNMSG_NOTE || !OfVoice(*p, nVoice) || p->m_wFlags == 0) continue;
        CQNMsg* pCurve = CurveStartingAt(*p, 0);
        if (!pCurve) continue;
        const short a = static_cast<short>(std::abs(pCurve->m_nStemDraw));
        pCurve->m_nY = pCurve->m_nCy = static_cast<short>(bAbove ? -nRise : nRise);
        pCurve->m_nStemDraw = pCurve->m_nMarkGap = static_cast<short>(bAbove ? -a : a);
    }
    m_bModified = 1;
}

void CQNDoc::UpdateTieSlurType(int bX, int nInset, int bY, int nRise, int bHeight, int nArch, int) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem) return;
    auto signed_ = [](short field, int v) { return static_cast<short>(field < 0 ? -std::abs(v) : std::abs(v)); };
    // No undo step of its own: an earlier pending one would undo part of this. It goes
    // before the walk, since the map lists the pending step's copies too and dropping
    // the step frees them.
    auto strayEntry = [](CQNMsg* n) {
        return ForEachMsgAt(n, [n](const CQNMsg* c, short i) {
                   return n->m_arrMsgEntry.GetAt(i)->byOwned || IsLinkKind(c->m_byKind) ? MsgWalk::Next : MsgWalk::Stop;
               }) >= 0;
    };
    if (FindMapped(pSystem, [&](CQNMsg& m) {
            return m.m_byKind == QNMSG_TIE || m.m_byKind == QNMSG_SLUR || (m.m_byKind == QNMSG_NOTE && strayEntry(&m));
        }))
        DropObjectBackups();
    // The notes at the curves' ends: their bits are set after the walk, from every curve
    // each still holds, as a note may end a slur and a tie at once (and the undo backup
    // reads the bits to see what links its measure to others).
    std::vector<CQNMsg*> ends;
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* p = pSystem->m_arrMsgMap.GetAt(k);
        if (!p) continue;
        if (!CQNMsg::IsValidMsg(p, pSystem)) {
            pSystem->m_arrMsgMap.SetAt(k, nullptr);
            continue;
        }
        if (p->m_byKind != QNMSG_TIE && p->m_byKind != QNMSG_SLUR) continue;
        CQNMsg* S = CurveStart(pSystem, *p);
        CQNMsg* E = CurveEnd(pSystem, *p);
        if (!S || !E || S->m_byKind != QNMSG_NOTE || E->m_byKind != QNMSG_NOTE) {
            // A curve without both of its notes: off what holds it, and gone.
            const DWORD key = p->m_dwKey;
            for (CQNMsg* n : {E, S})
                if (n && n != p) {
                    DropChild(*n, p);
                    ends.push_back(n);
                }
            if (pSystem->GetMsgFromMap(key) == p) pSystem->RemoveMsgFromMap(key);
            continue;
        }
        p->m_byKind = IsEnableBindByTie(S, E, 0) ? QNMSG_TIE : QNMSG_SLUR;
        if (bX) {
            p->m_nX = static_cast<short>(nInset + 16);
            p->m_nCx = static_cast<short>(-nInset);
        }
        if (bY) {
            p->m_nY = signed_(p->m_nY, nRise);
            p->m_nCy = signed_(p->m_nCy, nRise);
        }
        if (bHeight) {
            p->m_nStemDraw = signed_(p->m_nStemDraw, nArch);
            p->m_nMarkGap = signed_(p->m_nMarkGap, nArch);
        }
        ends.push_back(S);
        ends.push_back(E);
    }
    // The notes after the curves: a curve that went above may be listed by a note that
    // is neither of its ends (a damaged score's), and the walk drops that entry with
    // the others that name nothing; a save would keep it, and a read drop it.
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* p = pSystem->m_arrMsgMap.GetAt(k);
        if (!p || p->m_byKind != QNMSG_NOTE) continue;
        const short nBefore = p->GetMsgNum();
        ForEachMsgAt(p, [p](CQNMsg* c, short i) {
            if (p->m_arrMsgEntry.GetAt(i)->byOwned || IsLinkKind(c->m_byKind)) return MsgWalk::Next;
            p->RemoveAt(i);
            return MsgWalk::Removed;
        });
        if (p->GetMsgNum() != nBefore) ends.push_back(p);
    }
    for (CQNMsg* n : ends) SetLinkBitsFromCurves(*pSystem, *n);
    m_bModified = 1;
}

// ---- a note's ties --------------------------------------------------------------------------

void CQNMsg::DeleteTieMsg() {
    if (m_byKind != QNMSG_NOTE || GetMsgNum() == 0 || !IsEnoughMemory(1000000)) return;
    CQNSystem* pSystem = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem : nullptr;
    // Each removal changes this note's list, so it is searched again from the start.
    while (CQNMsg* pTie = FindMsg(this, [](const CQNMsg* p) { return p->m_byKind == QNMSG_TIE; })) {
        CQNMsg* S = CurveStart(pSystem, *pTie);
        CQNMsg* E = CurveEnd(pSystem, *pTie);
        if ((E && E != this && !BackupMeasOf(*E)) || (S && S != this && !BackupMeasOf(*S))) return;
        // The owner last: its entry deletes the tie.
        if (E && E != S) DropChild(*E, pTie);
        if (this != S && this != E) DropChild(*this, pTie);
        if (S)
            DropChild(*S, pTie);
        else
            DropChild(*this, pTie);
    }
}

void CQNMsg::TieMsgOrder(int bCarry, CQNMsg* pExcept) {
    if (m_byKind != QNMSG_NOTE || GetMsgNum() == 0 || !IsEnoughMemory(1000000)) return;
    CQNSystem* pSystem = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem : nullptr;
    if (bCarry) {
        std::vector<CQNMsg*> ties;
        ForEachMsg(this, [&ties](CQNMsg* p) {
            if (p->m_byKind == QNMSG_TIE) ties.push_back(p);
        });
        for (CQNMsg* pTie : ties) {
            CQNMsg* S = CurveStart(pSystem, *pTie);
            CQNMsg* E = CurveEnd(pSystem, *pTie);
            if (!S || !E || S->GetMidiKey() == E->GetMidiKey()) continue;
            CQNMsg* pTo = S == this ? E : E == this ? S : nullptr;
            if (!pTo || pTo == pExcept) continue;
            if (!BackupMeasOf(*pTo)) return;
            pTo->m_nY = m_nY;
            pTo->m_nCy = m_nCy;
            pTo->m_byAccidental = m_byAccidental;
            pTo->SetMidiKey(GetMidiKey());
            pTo->ChangeNoteDirection(3, 1);
            pTo->TieMsgOrder(bCarry, this);
        }
        return;
    }
    // Ties whose notes no longer agree go; each removal changes this note's list.
    while (CQNMsg* pTie = FindMsg(this, [pSystem](const CQNMsg* p) {
               if (p->m_byKind != QNMSG_TIE) return false;
               CQNMsg* S = CurveStart(pSystem, *p);
               CQNMsg* E = CurveEnd(pSystem, *p);
               return S && E && S->GetMidiKey() != E->GetMidiKey();
           })) {
        CQNMsg* S = CurveStart(pSystem, *pTie);
        CQNMsg* E = CurveEnd(pSystem, *pTie);
        if ((E != this && !BackupMeasOf(*E)) || (S != this && !BackupMeasOf(*S))) return;
        E->m_wFlags &= static_cast<WORD>(~QNFLAG_TIE_LAST);
        S->m_wFlags &= static_cast<WORD>(~QNFLAG_TIE_FIRST);
        if (E != S) DropChild(*E, pTie);
        DropChild(*S, pTie);
    }
}
