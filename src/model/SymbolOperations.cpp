// Symbol operations: tidying chords and beams (a chord holds notes only, a beam starts
// with a note or a chord) and the stem direction of notes and chords.
#include <cstdlib>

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

}  // namespace

void CQNMsg::UpdateChord() {
    if (m_byKind == QNMSG_CHORD) {
        if (GetMsgNum() == 0) return;
        const CQNMsg* pFirst = GetMsg(0);
        const WORD wFirstCode = pFirst ? pFirst->m_wLengthCode : m_wLengthCode;
        ForEachMsgAt(this, [this](CQNMsg* pChild, short i) {
            if (pChild->m_byKind != QNMSG_REST) return MsgWalk::Next;
            // Nothing else refers to a rest inside a chord: it goes with its entry
            // (deleted when the chord owns it) rather than being left unowned.
            RemoveMsgAt(i);
            return MsgWalk::Removed;
        });
        if (GetMsgNum() > 0) return;
        // Nothing but rests: the chord stands for a rest of its first member's length.
        m_byKind = QNMSG_REST;
        m_wLengthCode = wFirstCode;
        m_nY = 0;
        MakeMsgCtrlPoint();
    } else if (m_byKind == QNMSG_BEAM) {
        ForEachMsg(this, [](CQNMsg* pChild) {
            if (pChild->m_byKind == QNMSG_CHORD) pChild->UpdateChord();
        });
        auto* pMeas = m_pParent && m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(m_pParent) : nullptr;
        ForEachMsgAt(this, [this, pMeas](CQNMsg* pChild, short i) {
            if (pChild->m_byKind == QNMSG_NOTE || pChild->m_byKind == QNMSG_CHORD) return MsgWalk::Stop;
            if (pChild->m_byKind != QNMSG_REST || !pMeas) return MsgWalk::Next;
            // Leading rests are handed back to the measure.
            RemoveAt(i);
            pMeas->AddMsg(pChild, 1);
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
