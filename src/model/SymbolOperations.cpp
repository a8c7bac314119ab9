// Symbol operations: tidying chords and beams (a chord holds notes only, a beam starts
// with a note or a chord), the stem direction of notes and chords, attribute and
// duration edits, and small questions about a symbol.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

CQNDoc* DocOf(const CQNMsg& msg) {
    return msg.m_pSystem && CQNSystem::IsLive(msg.m_pSystem) ? msg.m_pSystem->m_pDoc : nullptr;
}

CQNMeas* MeasOf(const CQNMsg& msg) {
    return msg.m_pParent && msg.m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent)
                                                                         : nullptr;
}

// The line type of the staff a symbol's measure belongs to; 0 without one.
int LineTypeOf(const CQNMeas* pMeas) {
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    return pStaff ? pStaff->m_byLineType : 0;
}

// A tuplet bracket a rest leaving its chord held (owned, as the note that starts it, or
// listed, as a further note), with the rest's key.
struct HeldBracket {
    CQNMsg* pBracket;
    BYTE byOwned;
    DWORD dwFrom;
};

// Takes the brackets off a symbol's list, the brackets themselves kept.
void TakeBrackets(CQNMsg& from, std::vector<HeldBracket>& out) {
    ForEachMsgAt(&from, [&](CQNMsg* pChild, short i) {
        if (pChild->m_byKind != QNMSG_TUPLET) return MsgWalk::Next;
        out.push_back({pChild, from.m_arrMsgEntry.GetAt(i)->byOwned, from.m_dwKey});
        from.RemoveAt(i);
        return MsgWalk::Removed;
    });
}

// The symbol that stands for the rests in their chord holds their brackets, and the
// brackets name it where they named a rest. A bracket it cannot list (a full list) goes.
void HandBracketsTo(CQNMsg& heir, const std::vector<HeldBracket>& held) {
    CQNSystem* pSystem = heir.m_pSystem;
    for (const HeldBracket& h : held) {
        CQNMsg* pBracket = h.pBracket;
        if (pBracket->m_lValue == static_cast<LONG>(h.dwFrom)) pBracket->m_lValue = static_cast<LONG>(heir.m_dwKey);
        if (pBracket->m_lNoteHeight == static_cast<LONG>(h.dwFrom))
            pBracket->m_lNoteHeight = static_cast<LONG>(heir.m_dwKey);
        short at = -1;
        for (short i = 0; i < heir.GetMsgNum() && at < 0; ++i)
            if (heir.m_arrMsgEntry.GetAt(i)->dwKey == pBracket->m_dwKey) at = i;
        CQNObject* pParent = pBracket->m_pParent;
        const BYTE byParentType = pBracket->m_byParentType;
        if (at < 0) at = heir.AddMsg(pBracket, h.byOwned, 1);
        if (at < 0) {
            if (h.byOwned && pSystem && CQNSystem::IsLive(pSystem)) pSystem->RemoveMsgFromMap(pBracket->m_dwKey);
            continue;
        }
        if (h.byOwned) {
            heir.m_arrMsgEntry.GetAt(at)->byOwned = 1;
            pBracket->m_pParent = &heir;
            pBracket->m_byParentType = QNOBJ_MSG;
        } else {
            // Listed only: the bracket's parent stays its owner.
            pBracket->m_pParent = pParent;
            pBracket->m_byParentType = byParentType;
        }
    }
}

}  // namespace

void CQNMsg::UpdateChord() {
    if (m_byKind == QNMSG_CHORD) {
        if (GetMsgNum() == 0) return;
        const CQNMsg* pFirst = GetMsg(0);
        const WORD wFirstCode = pFirst ? pFirst->m_wLengthCode : m_wLengthCode;
        // A rest inside a chord goes with its entry (deleted when the chord owns it)
        // rather than being left unowned. A note made a rest in its chord may still
        // hold the chord's tuplet bracket, which further notes list: the bracket passes
        // to the chord's first note that stays, or to the chord become a rest.
        std::vector<HeldBracket> held;
        ForEachMsgAt(this, [this, &held](CQNMsg* pChild, short i) {
            if (pChild->m_byKind != QNMSG_REST) return MsgWalk::Next;
            TakeBrackets(*pChild, held);
            RemoveMsgAt(i);
            return MsgWalk::Removed;
        });
        if (GetMsgNum() > 0) {
            if (CQNMsg* pHeir = GetMsg(0)) HandBracketsTo(*pHeir, held);
            return;
        }
        // Nothing but rests: the chord stands for a rest of its first member's length.
        m_byKind = QNMSG_REST;
        m_wLengthCode = wFirstCode;
        m_nY = 0;
        UpdatePos(0);
        MakeMsgCtrlPoint();
        HandBracketsTo(*this, held);
    } else if (m_byKind == QNMSG_BEAM) {
        ForEachMsg(this, [](CQNMsg* pChild) {
            if (pChild->m_byKind == QNMSG_CHORD) pChild->UpdateChord();
        });
        auto* pMeas = m_pParent && m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(m_pParent) : nullptr;
        ForEachMsgAt(this, [this, pMeas](CQNMsg* pChild, short i) {
            if (pChild->m_byKind == QNMSG_NOTE || pChild->m_byKind == QNMSG_CHORD) return MsgWalk::Stop;
            if (pChild->m_byKind != QNMSG_REST || !pMeas) return MsgWalk::Next;
            // Leading rests are handed back to the measure; one it cannot list stays.
            if (pMeas->AddMsg(pChild, 1) != 1) return MsgWalk::Stop;
            RemoveAt(i);
            return MsgWalk::Removed;
        });
    }
}

// ---- stem direction ----------------------------------------------------------------------

void CQNMsg::CalcNoteHeight(short nMode) {
    if (m_byKind != QNMSG_NOTE) return;
    const CQNDoc* pDoc = DocOf(*this);
    const LONG S = pDoc ? pDoc->m_nFontSize : 0;
    const LONG ls = pDoc ? pDoc->m_nLineSpace : 0;
    const LONG Y = (m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW)) ? m_nCy : m_nY;
    // The stem reaches at least the middle line.
    LONG L = Y >= 0 ? Y + 2 * ls : std::labs(Y) - 2 * ls;
    if (std::labs(S) > L) L = std::labs(S);
    const LONG middle = -4 * (ls >> 1);
    if (nMode == 0)
        m_lNoteHeight = Y > middle ? -std::labs(L) : std::labs(L);
    else if (nMode == 1)
        m_lNoteHeight = Y > 0 ? -std::labs(L) : S;
    else if (nMode == 2)
        m_lNoteHeight = Y < 0 ? std::labs(L) : S;
}

void CQNMsg::UpdateNoteMarkPos() {
    const CQNDoc* pDoc = DocOf(*this);
    const short ls = pDoc ? pDoc->m_nLineSpace : 0;
    ForEachMsg(this, [this, pDoc, ls](CQNMsg* pChild) {
        if (pChild->m_byKind == QNMSG_MARK) {
            pChild->m_nY = static_cast<short>(-pChild->m_nY);
        } else if (pChild->m_byKind >= 55 && pChild->m_byKind <= 58) {
            const LONG cy = pDoc ? pDoc->GlyphSize(4, pChild->m_byKind - 53).cy : 0;
            if (m_wLengthCode > 1) {
                pChild->m_nX = static_cast<short>(m_nStemDraw < 0 ? ls >> 1 : -(ls >> 1));
                pChild->m_nY = static_cast<short>((m_nStemDraw + cy) >> 1);
            } else {
                pChild->m_nX = 0;
                pChild->m_nY = static_cast<short>(-((ls >> 1) + (cy >> 1)));
            }
        }
    });
}

void CQNMsg::ChangeNoteDirection(int nMode, int bGrace) {
    const CQNDoc* pDoc = DocOf(*this);
    const LONG ls = pDoc ? pDoc->m_nLineSpace : 0;
    const LONG middle = -4 * (ls >> 1);
    if (nMode == 3) nMode = pDoc ? pDoc->m_CtrlTool.m_byNoteDirection[(m_byVoice - 1) & 7] : 0;
    if ((m_wFlags & QNFLAG_GRACE) && !bGrace) return;
    CQNMeas* pMeas = MeasOf(*this);
    const int lineType = LineTypeOf(pMeas);
    if (m_byKind == QNMSG_NOTE) {
        const LONG h0 = m_lNoteHeight;
        int mode = nMode;
        if (mode == 0 && pMeas && lineType == 3) mode = m_nY > middle ? 2 : 1;
        else if (mode == 0 && pMeas && lineType == 4) mode = 1;
        if (mode == 1) {
            CalcNoteHeight(1);
            m_lNoteHeight = -std::labs(m_lNoteHeight);
        } else if (mode == 2) {
            CalcNoteHeight(2);
            m_lNoteHeight = std::labs(m_lNoteHeight);
        } else if (mode == 0 && pMeas) {
            CalcNoteHeight(0);
        }
        if ((h0 < 0 && m_lNoteHeight > 0) || (h0 > 0 && m_lNoteHeight < 0)) {
            const short d = static_cast<short>(std::abs(m_nStemDraw));
            m_nStemDraw = m_lNoteHeight < 0 ? static_cast<short>(-d) : d;
            UpdateNoteMarkPos();
        }
    } else if (m_byKind == QNMSG_CHORD) {
        const LONG S = pDoc ? pDoc->m_nFontSize : 0;
        auto all = [this, bGrace](int mode) {
            ForEachMsg(this, [mode, bGrace](CQNMsg* n) { n->ChangeNoteDirection(mode, bGrace); });
        };
        int mode = nMode;
        if (mode == 0 && pMeas && lineType == 3) mode = m_nY > middle ? 2 : 1;
        else if (mode == 0 && pMeas && lineType == 4) mode = 1;
        if (mode == 1) {
            all(1);
            m_lNoteHeight = -std::labs(m_lNoteHeight);
        } else if (mode == 2) {
            all(2);
            m_lNoteHeight = std::labs(m_lNoteHeight);
        } else if (mode == 0 && pMeas && GetMsgNum() > 0) {
            CQNMsg* f = GetMsg(0);
            CQNMsg* l = GetMsg(static_cast<short>(GetMsgNum() - 1));
            if (f && l) {
                const LONG df = std::labs(f->m_nY + 4 * (ls >> 1));
                const LONG dl = std::labs(l->m_nY + 4 * (ls >> 1));
                if (df > dl) {
                    m_lNoteHeight = -S;
                    m_nY = f->m_nY;
                    all(1);
                } else if (f->m_nY == l->m_nY) {
                    f->ChangeNoteDirection(0, bGrace);
                    m_lNoteHeight = f->m_lNoteHeight;
                    m_nY = l->m_nY;
                } else {
                    m_lNoteHeight = S;
                    m_nY = l->m_nY;
                    all(2);
                }
            }
        }
        ChordDotOrder();
        ChordKeyOrder();
    } else if (m_byKind == QNMSG_BEAM) {
        if (nMode == 1) {
            BeamDirection(0, 1, 0, 0);
        } else if (nMode == 2) {
            BeamDirection(0, 1, 0, 1);
        } else if (nMode == 0 && pMeas) {
            if (lineType == 3) {
                const CQNMsg* f = GetMsg(0);
                if (f) BeamDirection(0, 1, 0, f->m_nY > middle ? 1 : 0);
            } else if (lineType == 4) {
                BeamDirection(0, 1, 0, 0);
            } else {
                BeamDirection(0, 1, 1, 1);
            }
        }
    }
}

// ---- attributes and durations -----------------------------------------------------------

void CQNMsg::ChangeNoteAttr(unsigned long dwMask, int nHeight, int nGap, int nHeadType, int nThick, int nRestType) {
    if (dwMask & 0x01) SetNoteHeight(static_cast<short>(nHeight));
    if ((dwMask & 0x02) && m_byKind == QNMSG_NOTE) SetTemporarySymbolGap(static_cast<short>(nGap));
    if (dwMask & 0x08) SetToilThick(static_cast<short>(nThick));
    if (dwMask & 0x10) SetRestType(static_cast<short>(nRestType));
    if ((dwMask & 0x04) && m_byKind == QNMSG_NOTE) SetNoteHeadType(static_cast<short>(nHeadType));
    // With both tail bits the tail ends cleared.
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD) {
        if (dwMask & 0x40) SetTail(1);
        if (dwMask & 0x80) SetTail(0);
    }
}

int CQNMsg::ChangeDurationSelNote(int nLengthCode, int bSetLength, unsigned long dwDots, int nPercent) {
    auto setValue = [&](CQNMsg* p) {
        if (nLengthCode < 0) return;
        p->m_byDots = static_cast<BYTE>(dwDots & 0xFF);
        if (bSetLength) p->m_wLengthCode = static_cast<WORD>(nLengthCode);
    };
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST: {
            setValue(this);
            CalcPlayTime();
            if (CQNMeas* pMeas = MeasOf(*this)) pMeas->UpdateStartTime(m_byVoice, 1, 1, 0);
            if (m_byKind == QNMSG_NOTE && m_pHead && m_wHeadLen >= MidiNoteData::kSize) {
                MidiNoteData data = MidiNoteData::FromBytes(m_pHead);
                const LONG d = nPercent >= 0 ? MulDiv(m_nPlayTime, nPercent, 100) : m_nPlayTime;
                data.dwDuration = static_cast<DWORD>(d);
                data.ToBytes(m_pHead);
            }
            if (m_byKind == QNMSG_REST) UpdateRestPosY(0);
            MakeNoteMarkCtrl();
            return 1;
        }
        case QNMSG_CHORD:
            setValue(this);
            ForEachMsg(this, [&](CQNMsg* p) { p->ChangeDurationSelNote(nLengthCode, bSetLength, dwDots, nPercent); });
            return 0;
        default:
            return 0;
    }
}

void CQNMsg::ChangeToRaw(int nValue) {
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) {
        m_lNoteHeight = 0;
        m_nHeadType = 1;
    }
    if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD)
        ForEachMsg(this, [nValue](CQNMsg* p) { p->ChangeToRaw(nValue); });
}

// ---- neighbours and places ----------------------------------------------------------------

short CQNMsg::GetMsgOfRightPos(short x) {
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) return m_nX >= x ? m_nX : static_cast<short>(-1);
    if (m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return -1;
    short best = -1;
    ForEachMsg(this, [&](CQNMsg* p) {
        const short r = p->GetMsgOfRightPos(x);
        if (r >= 0 && (best < 0 || r < best)) best = r;
    });
    return best;
}

short CQNMsg::GetMsgOfLeftPos(short x) {
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) return m_nX < x ? m_nX : static_cast<short>(-1);
    if (m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return -1;
    short best = -1;
    ForEachMsg(this, [&](CQNMsg* p) { best = std::max(best, p->GetMsgOfLeftPos(x)); });
    return best;
}

short CQNMsg::GetMeasIndex() {
    if (m_byKind != QNMSG_NOTE && m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return -1;
    const CQNMeas* pMeas = MeasOf(*this);
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    return pStaff ? pStaff->GetMeasIndex(pMeas) : static_cast<short>(-1);
}

short CQNMsg::GetAlpegioInfo() {
    if (m_byKind != QNMSG_ARPEGGIO) return 0;
    CQNMeas* pMeas = MeasOf(*this);
    CQNDoc* pDoc = DocOf(*this);
    CQNStaff* pOwn = pMeas ? pMeas->GetParentStaff() : nullptr;
    CQNBlock* pBlock = pMeas && pDoc ? pDoc->GetBlockByMeas(pMeas) : nullptr;
    if (!pBlock || !pOwn) return 0;
    const LONG ls = pDoc->m_nLineSpace;
    LONG top = pMeas->m_nStaffY + m_nY;
    LONG bottom = pMeas->m_nStaffY + m_nCy;
    if (top > bottom) std::swap(top, bottom);
    const short i = pOwn->GetMeasIndex(pMeas);
    short count = 1;
    bool found = false;
    for (short s = 0; s < pBlock->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pBlock->GetStaff(s);
        const CQNMeas* m = pStaff ? pStaff->GetMeas(i) : nullptr;
        if (!m || m->m_nStaffY - ls > bottom) break;
        if (pStaff == pOwn)
            found = true;
        else if (found)
            ++count;
    }
    return count;
}

// ---- sub-symbols ------------------------------------------------------------------------------

void CQNMsg::TupletSlurPosOrder(short a, short b, short c) {
    if (m_byKind != QNMSG_NOTE && m_byKind != QNMSG_REST) return;
    ForEachMsg(this, [a, b, c](CQNMsg* p) {
        if (p->m_byKind == QNMSG_TIE || p->m_byKind == QNMSG_SLUR)
            p->SlurPosOrder(a, b, c, 1, 1, 1, 0, 0);
        else if (p->m_byKind == QNMSG_TUPLET)
            p->TupletPosOrder();
    });
}

void CQNMsg::TupletReset() {
    ForEachMsg(this, [](CQNMsg* p) {
        if (p->m_byKind == QNMSG_TUPLET)
            p->m_byParen = 1;
        else
            p->TupletReset();
    });
}

void CQNMsg::NoteMarkUpDown(int nMode, CQNMsg* pMark) {
    if (m_byKind != QNMSG_NOTE || !pMark) return;
    const BYTE kind = pMark->m_byKind;
    const short head = pMark->m_nHeadType;
    auto candidate = [kind, head](const CQNMsg* p) {
        if (IsLinkKind(p->m_byKind) || p->m_byKind == QNMSG_LYRIC || p->m_byKind == QNMSG_CHORDSYMBOL) return false;
        return p->m_byKind == kind && p->m_nHeadType == head;
    };
    if (nMode == 1) {
        const bool above = FindMsg(this, [&](CQNMsg* p) { return candidate(p) && p->m_nY < 0; }) != nullptr;
        ForEachMsg(this, [&](CQNMsg* p) {
            if (!candidate(p)) return;
            if (above && p->m_nY < 0) p->m_nY = static_cast<short>(p->m_nY - 2);
            if (!above && p->m_nY >= 0) p->m_nY = static_cast<short>(p->m_nY + 2);
        });
    } else {
        ForEachMsg(this, [&](CQNMsg* p) {
            if (candidate(p) && p->m_nY > 0) p->m_nY = static_cast<short>(p->m_nY + 2);
        });
    }
}

void CQNMsg::SetMidiKeyAndHeadByY() {
    CQNMeas* pMeas = MeasOf(*this);
    const int lineType = LineTypeOf(pMeas);
    if (m_byKind == QNMSG_NOTE && pMeas && (lineType == 2 || lineType == 3))
        m_nHeadType = static_cast<short>(pMeas->GetDrumHeadType(m_nY));
    MakeMidiMsgFromY(1);
}

void CQNMsg::SetTupletType(unsigned short wType) {
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) {
        m_lValue = static_cast<LONG>((static_cast<DWORD>(wType) << 16) | (static_cast<DWORD>(m_lValue) & 0xFFFF));
    } else if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) {
        ForEachMsg(this, [wType](CQNMsg* p) { p->SetTupletType(wType); });
    }
}

// ---- questions about a note ---------------------------------------------------------------

unsigned long CQNMsg::GetRealNoteDur() {
    auto midiOf = [](const CQNMsg* p, MidiNoteData& data) {
        if (!p->m_pHead || p->m_wHeadLen < MidiNoteData::kSize) return false;
        data = MidiNoteData::FromBytes(p->m_pHead);
        return true;
    };
    MidiNoteData own;
    // A note without a MIDI block sounds its written length.
    if (m_byKind != QNMSG_NOTE || !midiOf(this, own)) return static_cast<unsigned long>(std::max<short>(m_nPlayTime, 0));
    unsigned long d = own.dwDuration;
    if (!(m_wFlags & QNFLAG_TIE_FIRST)) return d;
    CQNMeas* pMeas = MeasOf(*this);
    if (!pMeas) return d;
    const CQNMsg* pCur = this;
    BYTE key = own.byKey;
    bool closed = false;
    ForEachMsgAt(pMeas, [&](CQNMsg* m, short) {
        MidiNoteData next;
        if (m->m_byKind != QNMSG_NOTE || m->m_nX <= pCur->m_nX || !midiOf(m, next) || next.byKey != key)
            return MsgWalk::Next;
        d += next.dwDuration;
        if (!(m->m_wFlags & QNFLAG_TIE_FIRST)) {
            closed = true;
            return MsgWalk::Stop;
        }
        pCur = m;
        return MsgWalk::Next;
    });
    if (closed) return d;
    return static_cast<unsigned long>(std::max(0, pMeas->WholeCount - m_nSecondTime));
}

CQNMsg* CQNMsg::GetChord() {
    if (m_byKind != QNMSG_NOTE && m_byKind != QNMSG_REST) return nullptr;
    CQNMeas* pMeas = MeasOf(*this);
    if (!pMeas) return nullptr;
    const DWORD key = m_dwKey;
    auto lists = [key](CQNMsg* pChord) {
        for (short i = 0; i < pChord->GetMsgNum(); ++i)
            if (pChord->m_arrMsgEntry.GetAt(i)->dwKey == key) return true;
        return false;
    };
    CQNMsg* pFound = nullptr;
    ForEachMsgAt(pMeas, [&](CQNMsg* p, short) {
        if (p->m_byKind == QNMSG_CHORD && lists(p)) pFound = p;
        if (p->m_byKind == QNMSG_BEAM)
            pFound = FindMsg(p, [&](CQNMsg* m) { return m->m_byKind == QNMSG_CHORD && lists(m); });
        return pFound ? MsgWalk::Stop : MsgWalk::Next;
    });
    return pFound;
}

int CQNMsg::IsNoneLyricChord(int nLine) {
    if (m_byKind != QNMSG_CHORD) return 1;
    // Byte 12 of a lyric's head holds its text length.
    constexpr int kLengthByte = 12;
    const CQNMsg* pSung = FindMsg(this, [nLine](CQNMsg* p) {
        if (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST) return false;
        return FindMsg(p, [nLine](CQNMsg* l) {
                   return l->m_byKind == QNMSG_LYRIC && l->m_pHead && l->m_wHeadLen > kLengthByte &&
                          l->m_nY == nLine && l->m_pHead[kLengthByte] != 0;
               }) != nullptr;
    });
    return pSung ? 0 : 1;
}
