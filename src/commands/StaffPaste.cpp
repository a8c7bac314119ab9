// Pasting music into staves: a source staff's measures copied measure by measure into
// a staff from a destination measure on, at an x inside the first one, for one voice or
// for all, pushing what stands there to the right; and the measure routines it uses.
#include <algorithm>
#include <array>
#include <vector>

#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"

LONG g_lLastPasteMeas = 0;
short g_nLastPasteX = 0;

namespace {

constexpr int kVoices = 8;

bool IsGrace(const CQNMsg& m) { return (m.m_wFlags & QNFLAG_GRACE) != 0; }

// A copy of the symbol added to the measure when it fits (or fitting is not asked for);
// else null. bFailed is set when it fits but could not be copied.
CQNMsg* LeftShiftCopy(CQNMeas& meas, short& x, CQNMsg* pMsg, int bFit, bool& bFailed) {
    if (!pMsg || meas.IsRestCompMeas(nullptr)) return nullptr;
    if (bFit) {
        const LONG used = meas.GetCurWholeCount(pMsg->m_byVoice, x);
        if (used + pMsg->GetPlayTime() > meas.WholeCount) return nullptr;
    }
    CQNMsg* pCopy = pMsg->CopyToParent(&meas, 1);
    if (!pCopy) bFailed = true;
    return pCopy;
}

// Shifts the MIDI key of a note, or of every note under a chord or beam.
void ShiftKeys(CQNMsg& m, int d) {
    if (m.m_byKind == QNMSG_NOTE) {
        const int key = std::clamp(static_cast<int>(m.GetMidiKey()) + d, 0, 127);
        m.SetMidiKey(static_cast<unsigned char>(key));
        return;
    }
    if (m.m_byKind == QNMSG_BEAM || m.m_byKind == QNMSG_CHORD)
        ForEachMsg(&m, [d](CQNMsg* p) { ShiftKeys(*p, d); });
}

// The measure a symbol pasted into dest is shown in: the one above or below for a
// symbol flagged so, else none.
CQNMeas* ShownAcrossIn(const CQNMeas& dest, const CQNMsg& msg) {
    if (msg.m_wFlags & QNFLAG_ON_STAFF_ABOVE) return dest.GetUpMeas();
    if (msg.m_wFlags & QNFLAG_ON_STAFF_BELOW) return dest.GetDownMeas();
    return nullptr;
}

// The symbols of a source measure a paste copies as its rhythm.
bool PastedAsRhythm(const CQNMsg& m) { return IsRhythmicKind(m.m_byKind) && !IsGrace(m); }

// Takes a copy shown on the staff above or below back to its staff, listing it there.
CQNMeas* TakeCrossStaff(CQNMeas& dest, CQNMsg& copy) {
    CQNMeas* pOther = ShownAcrossIn(dest, copy);
    if (copy.m_wFlags & QNFLAG_ON_STAFF_ABOVE) {
        copy.m_wFlags &= static_cast<WORD>(~QNFLAG_ON_STAFF_ABOVE);
        dest.UpMsgArray.Add(copy.m_dwKey);
    } else if (copy.m_wFlags & QNFLAG_ON_STAFF_BELOW) {
        copy.m_wFlags &= static_cast<WORD>(~QNFLAG_ON_STAFF_BELOW);
        dest.DownMsgArray.Add(copy.m_dwKey);
    }
    return pOther;
}

// The undo backups of a measure a paste goes into and of the measures above and below
// that its notes are shown in (their accidentals are worked out anew), each made without
// disturbing the copy-ID map of the paste's links. False when one cannot be made.
bool BackupPasteTarget(CQNMeas& to, CQNMeas& from) {
    std::vector<CQNMeas*> measures{&to};
    ForEachMsg(&from, [&](CQNMsg* p) {
        if (!PastedAsRhythm(*p)) return;
        CQNMeas* pShown = ShownAcrossIn(to, *p);
        if (pShown && std::find(measures.begin(), measures.end(), pShown) == measures.end()) measures.push_back(pShown);
    });
    // The backups copy measures and must not disturb the links of the paste.
    const CopyIdMapAside aside;
    bool bBackedUp = true;
    for (size_t i = 0; i < measures.size() && bBackedUp; ++i) bBackedUp = measures[i]->ObjectBackup() != 0;
    return bBackedUp;
}

// The copy borrows the source measure: it gives the source's symbols the pasted voice
// and moves them by x, and gives the measure the destination's geometry, so that
// positions convert alike. The source may be a staff of the score (another part), so
// all of it is put back when the copy is done.
class BorrowedSource {
public:
    explicit BorrowedSource(CQNMeas& meas)
        : m_meas(meas), m_rc(meas.m_rcMeas), m_nWidth(meas.m_nWidth), m_nContentX(meas.m_nContentX) {
        Keep(meas, 0);
    }
    ~BorrowedSource() {
        for (const Kept& k : m_kept) {
            if (!CQNMsg::IsValidMsg(k.pMsg, m_meas.m_pSystem)) continue;
            k.pMsg->m_byVoice = k.byVoice;
            k.pMsg->m_dwColor = k.dwColor;
            k.pMsg->m_nX = k.nX;
            k.pMsg->m_nCx = k.nCx;
            k.pMsg->m_nPlayTime = k.nPlayTime;
        }
        m_meas.m_rcMeas = m_rc;
        m_meas.m_nWidth = m_nWidth;
        m_meas.m_nContentX = m_nContentX;
    }
    BorrowedSource(const BorrowedSource&) = delete;
    BorrowedSource& operator=(const BorrowedSource&) = delete;

private:
    struct Kept {
        CQNMsg* pMsg;
        BYTE byVoice;
        DWORD dwColor;
        short nX, nCx, nPlayTime;
    };
    // Symbols nest a few levels (a mark under a note under a chord).
    static constexpr int kMaxDepth = 16;
    void Keep(CQNObject& owner, int nDepth) {
        if (nDepth > kMaxDepth) return;
        ForEachMsg(&owner, [&](CQNMsg* p) {
            m_kept.push_back({p, p->m_byVoice, p->m_dwColor, p->m_nX, p->m_nCx, p->m_nPlayTime});
            Keep(*p, nDepth + 1);
        });
    }
    CQNMeas& m_meas;
    RECT m_rc;
    short m_nWidth, m_nContentX;
    std::vector<Kept> m_kept;
};

void ReparentRhythmic(CQNMeas& meas) {
    ForEachMsg(&meas, [&meas](CQNMsg* p) {
        if (IsRhythmicKind(p->m_byKind)) p->ChangeParent(&meas);
    });
}

}  // namespace

short CQNBlock::Paste(CQNSystem* pSource, BYTE byVoice, short x, short nStaff, short nMeas, int bFit, int bRebeam,
                      int bBackup) {
    if (!pSource || nStaff < 0 || nStaff >= GetStaffNum()) return -1;
    const short k = std::min<short>(pSource->GetStaffNum(), static_cast<short>(GetStaffNum() - nStaff));
    short result = 1;
    for (short s = 0; s < k; ++s)
        if (CQNStaff* pTarget = GetStaff(static_cast<short>(nStaff + s)))
            if (pTarget->Paste(pSource->GetStaff(s), byVoice, x, nMeas, bFit, bRebeam, bBackup) < 0) result = -1;
    return result;
}

short CQNStaff::Paste(CQNStaff* pSource, BYTE byVoice, short x, LONG nFirst, int bFit, int bRebeam, int bBackup) {
    if (nFirst < 0 || nFirst >= GetMeasNum() || !IsEnoughMemory(1000000)) return -1;
    if (!pSource) return 1;
    RemoveAllCopyIdMap();
    RemoveAllPendingLinks();
    if (m_pSystem) m_pSystem->ReleaseKey();
    // A measure copy that could not copy a symbol (memory, or a full list or map) fails
    // the paste instead of reporting it done.
    bool bFailed = false;
    for (LONG i = 0; i < pSource->GetMeasNum(); ++i) {
        const LONG d = nFirst + i;
        if (d >= GetMeasNum()) break;
        CQNMeas* pFrom = pSource->GetMeas(i);
        CQNMeas* pTo = GetMeas(d);
        if (!pFrom || !pTo || pFrom->GetMsgNum() == 0) continue;
        // A measure that could not be backed up (memory) is not pasted into.
        if (bBackup && !BackupPasteTarget(*pTo, *pFrom)) return -1;
        if (pTo->CopyMsgFrom(x, byVoice, pFrom, bFit, bRebeam) < 0) bFailed = true;
    }
    return bFailed ? -1 : 1;
}

CQNMsg* CQNMeas::CopyMsg(short x, BYTE byVoice, CQNMeas* pSource, int bFit, int bRebeam) {
    static_cast<void>(CopyMsgFrom(x, byVoice, pSource, bFit, bRebeam));
    return nullptr;
}

short CQNMeas::CopyMsgFrom(short x, BYTE byVoice, CQNMeas* pSource, int bFit, int bRebeam) {
    if (!pSource || pSource == this || IsRestCompMeas(nullptr)) return 1;
    bool bFailed = false;
    const BorrowedSource borrowed(*pSource);
    // 1. Head block: the source's non-zero values over this one's.
    if (pSource->m_pHead && pSource->m_wHeadLen > 0) {
        if (m_pHead && m_wHeadLen > 0) {
            const int n = std::min<int>({8, m_wHeadLen / 2, pSource->m_wHeadLen / 2});
            for (int k = 0; k < n; ++k)
                if (pSource->m_pHead[2 * k] || pSource->m_pHead[2 * k + 1]) {
                    m_pHead[2 * k] = pSource->m_pHead[2 * k];
                    m_pHead[2 * k + 1] = pSource->m_pHead[2 * k + 1];
                }
        } else if (const short nHead = static_cast<short>(pSource->m_wHeadLen);
                   SetHead(nHead, pSource->m_pHead) != nHead) {
            // Nothing else is changed yet: the paste reports the failure.
            return -1;
        }
    }
    // 2. Beams of the destination from x on give way.
    if (byVoice) {
        DisAssembleBeam(byVoice, x, 256, 0);
        ForEachMsg(pSource, [byVoice](CQNMsg* p) { p->ChangeVoice(byVoice); });
    } else {
        for (BYTE v = 1; v <= kVoices; ++v)
            if (FindMsg(pSource, [v](CQNMsg* p) { return p->m_byVoice == v; })) DisAssembleBeam(v, x, 256, 0);
    }
    // 3. The source converts x as this measure does (until the copy is done).
    pSource->m_rcMeas = m_rcMeas;
    pSource->m_nWidth = m_nWidth;
    pSource->m_nContentX = m_nContentX;
    // 4. The source moves right by x; each voice's occupied width.
    std::array<LONG, kVoices + 1> occupied{};
    short firstSourceX = 0;
    bool bFirstSeen = false;
    const LONG length = std::max<LONG>(WholeCount, 1);
    for (BYTE v = 1; v <= kVoices; ++v) {
        ForEachMsg(pSource, [&](CQNMsg* p) {
            if (p->m_byVoice != v || !PastedAsRhythm(*p)) return;
            if (!bFirstSeen || p->m_nX < firstSourceX) firstSourceX = p->m_nX;
            bFirstSeen = true;
            p->OffsetX(x);
            p->CalcPlayTime();
            occupied[v] += MulDiv(p->GetPlayTime(), 256, length);
        });
    }
    // 5. Room in this measure.
    CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const short ls = pDoc ? pDoc->m_nLineSpace : 0;
    ResetGetNextMsg(1, 1, 0);
    for (BYTE v = 1; v <= kVoices; ++v)
        if ((byVoice == 0 || byVoice == v) && occupied[v] > 0)
            OffsetX(v, static_cast<short>(x - ls), static_cast<short>(occupied[v]));
    // 6. The rhythm.
    CQNStaff* pDestStaff = GetParentStaff();
    CQNStaff* pSourceStaff = pSource->GetParentStaff();
    const int keyShift = pDestStaff && pSourceStaff ? pSourceStaff->m_nKey - pDestStaff->m_nKey : 0;
    std::vector<CQNMsg*> rhythm;
    ForEachMsg(pSource, [&](CQNMsg* p) {
        if (PastedAsRhythm(*p)) rhythm.push_back(p);
    });
    CQNMsg* pFirstInserted = nullptr;
    CQNMeas* pAbove = nullptr;
    CQNMeas* pBelow = nullptr;
    for (CQNMsg* p : rhythm) {
        if (m_nNumerator == 4 && m_nDenominator == 4 && (p->m_wLengthCode & 0xFF) > 4 && BeamGroupUnits.GetSize() < 4 &&
            BeamGroupUnits.GetSize() > 0) {
            const WORD half = static_cast<WORD>(WholeCount / 2), quarter = static_cast<WORD>(WholeCount / 4);
            // Only the half the note lands in is split: a note of the first half leaves
            // the second half's group alone.
            const bool bFirstHalf = p->m_nX < 128;
            if (bFirstHalf) {
                if (BeamGroupUnits.GetAt(0) == half) {
                    BeamGroupUnits.SetAt(0, quarter);
                    BeamGroupUnits.InsertAt(1, quarter);
                }
            } else if (BeamGroupUnits.GetAt(BeamGroupUnits.GetSize() - 1) == half) {
                BeamGroupUnits.SetAt(BeamGroupUnits.GetSize() - 1, quarter);
                BeamGroupUnits.Add(quarter);
            }
        }
        if (byVoice != 0 && p->m_byVoice != byVoice) continue;
        ShiftKeys(*p, keyShift);
        short at = p->m_nX;
        CQNMsg* pCopy = LeftShiftCopy(*this, at, p, bFit, bFailed);
        ShiftKeys(*p, -keyShift);
        if (!pCopy) continue;
        if (CQNMeas* pOther = TakeCrossStaff(*this, *pCopy)) {
            if (pOther == GetUpMeas()) pAbove = pOther;
            else pBelow = pOther;
        }
        if (!pFirstInserted) pFirstInserted = pCopy;
    }
    // 7. Parents; percussion heads.
    ReparentRhythmic(*this);
    const bool bDrum = pDestStaff && (pDestStaff->m_byLineType == 2 || pDestStaff->m_byLineType == 3);
    // 8. Times, places, beams.
    auto retime = [&](bool bFull) {
        if (byVoice) {
            UpdateStartTime(byVoice, 1, bFit, 0);
            if (bFit) DeleteMsgByTime(byVoice);
            if (bFull && !bDrum) SetParamFromMidiKey();
            if (bFull && bRebeam) AutoBindByBeam(byVoice, bFit);
            if (bFit) UpdatePos(byVoice, 3, 1, 0);
            return;
        }
        if (bFull && !bDrum) SetParamFromMidiKey();
        for (BYTE v = 1; v <= kVoices; ++v) {
            UpdateStartTime(v, 1, bFit, 0);
            if (bFit) DeleteMsgByTime(v);
            if (bFull && bRebeam) AutoBindByBeam(v, bFit);
        }
        if (bFit) UpdatePos(0, 3, 1, 0);
    };
    if (bDrum) {
        ForEachMsg(this, [&](CQNMsg* p) {
            if (p->m_byKind != QNMSG_NOTE || (byVoice && p->m_byVoice != byVoice)) return;
            p->m_nHeadType = static_cast<short>(GetDrumHeadType(p->m_nY));
            p->MakeMidiMsgFromY(1);
        });
    }
    retime(true);
    // 9. The other symbols keep their distance to the first note.
    const short shift = pFirstInserted ? static_cast<short>(pFirstInserted->m_nX - (firstSourceX + x)) : 0;
    std::vector<CQNMsg*> others;
    ForEachMsg(pSource, [&](CQNMsg* p) {
        if (!PastedAsRhythm(*p)) others.push_back(p);
    });
    for (CQNMsg* p : others) {
        p->OffsetX(shift);
        if (!p->CopyToParent(this, 1)) bFailed = true;
    }
    // 10. Clean up.
    ReparentRhythmic(*this);
    if (bFit) {
        ForEachMsgAt(this, [this](CQNMsg* p, short i) {
            if (IsRhythmicKind(p->m_byKind) || p->m_nX <= 256) return MsgWalk::Next;
            RemoveMsgAt(i);
            return MsgWalk::Removed;
        });
    }
    // 11. Accidentals and times again.
    UpdateNoteKeySignature(0, 0, 1, 0);
    if (pAbove) pAbove->UpdateNoteKeySignature(0, 0, 1, 0);
    if (pBelow) pBelow->UpdateNoteKeySignature(0, 0, 1, 0);
    retime(false);
    // Tuplet brackets over the voice again, with the voice's stem and tie direction.
    for (BYTE v = 1; v <= kVoices; ++v)
        if (byVoice == 0 || byVoice == v) MakeTupletMsg(v, g_byNoteTailTieUpDown[v - 1], 1);
    // The time order walked with chords opened marks the pasted chords' notes as their
    // members (and beamed notes as beamed), as undo's restore of this measure marks them.
    ResetGetNextMsg(0, 0, 0);
    // 12. What the paste reached.
    if (CQNStaff* pStaff = GetParentStaff()) g_lLastPasteMeas = pStaff->GetMeasIndex(this);
    g_nLastPasteX = static_cast<short>(MulDiv(256, GetCurWholeCount(byVoice ? byVoice : 1, -1), length));
    return bFailed ? -1 : 1;
}

CQNMsg* CQNMeas::InsertMsgByLeftShift(short& x, CQNMsg* pMsg, int bFit) {
    bool bFailed = false;
    return LeftShiftCopy(*this, x, pMsg, bFit, bFailed);
}

void CQNMeas::OffsetX(BYTE byVoice, short nFrom, short dx) {
    LONG step = dx;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (byVoice != 0 && p->m_byVoice != byVoice) return;
        const BYTE kind = p->m_byKind;
        if (kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD) {
            if (p->m_nX >= nFrom) p->OffsetX(static_cast<short>(step));
        } else if (kind == QNMSG_BEAM) {
            if (p->m_nX <= nFrom && nFrom <= p->m_nCx) {
                // A beam that spans the point moves clear of it, and so does what follows.
                step = dx + (p->m_nCx - p->m_nX);
                p->OffsetX(static_cast<short>(step));
            } else if (p->m_nX > nFrom) {
                p->OffsetX(static_cast<short>(step));
            }
        }
    });
}

void CQNMeas::DeleteMsg(short nFrom) {
    // In time order a beam is walked as its members, so a beam that starts left of the
    // point loses the members right of it and keeps the rest.
    ResetGetNextMsg(1, 1, 0);
    std::vector<CQNMsg*> doomed;
    for (short cur = 0;;) {
        CQNMsg* p = GetNextMsg(cur);
        if (!p) break;
        if (IsRhythmicKind(p->m_byKind) && !IsGrace(*p) && p->m_nX >= nFrom) doomed.push_back(p);
    }
    for (CQNMsg* p : doomed)
        if (CQNMsg::IsValidMsg(p, m_pSystem)) DeleteMsg(p, 1);
}

void CQNMeas::DeleteMsgByTime(BYTE byVoice) {
    ResetGetNextMsg(1, 1, 0);
    std::vector<CQNMsg*> order;
    for (short cur = 0;;) {
        CQNMsg* p = GetNextMsg(cur);
        if (!p) break;
        const BYTE kind = p->m_byKind;
        if ((kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD) && !IsGrace(*p) &&
            (byVoice == 0 || p->m_byVoice == byVoice))
            order.push_back(p);
    }
    LONG sum = 0;
    for (CQNMsg* p : order) {
        sum += p->GetPlayTime();
        if (sum > WholeCount && CQNMsg::IsValidMsg(p, m_pSystem)) DeleteMsg(p, 1);
    }
}
