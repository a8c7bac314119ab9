// Orienting a beam: the side its stems go to, its ends and its slope.
#include <cstdlib>

#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

namespace {

// Distance of a staff position from the middle line (h = half a line spacing).
int MiddleDistance(int y, int h) { return y < 0 ? std::abs(y) - 4 * h : y + 4 * h; }

}  // namespace

int CQNMsg::GetNoteSteamUpMaxPoint(tagPOINT& pt) {
    return StemExtreme(pt, true);
}

int CQNMsg::GetNoteSteamDownMaxPoint(tagPOINT& pt) {
    return StemExtreme(pt, false);
}

int CQNMsg::StemExtreme(tagPOINT& pt, bool bUp) {
    if (m_byKind == QNMSG_NOTE) {
        LONG stem = std::labs(m_lNoteHeight);
        if (m_wFlags & QNFLAG_GRACE) stem /= 2;
        pt.x = m_nX;
        pt.y = bUp ? m_nY - stem : m_nY + stem;
        return 1;
    }
    if (m_byKind == QNMSG_REST) {
        pt.x = m_nX;
        pt.y = m_nY;
        return 1;
    }
    if (m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return 0;
    int found = 0;
    ForEachMsg(this, [&](CQNMsg* p) {
        tagPOINT q{};
        if (!p->StemExtreme(q, bUp)) return;
        if (!found || (bUp ? q.y < pt.y : q.y > pt.y)) pt = q;
        found = 1;
    });
    return found;
}

void CQNMsg::BeamDirection(int bRespace, int bSetHeights, int bAutomatic, int bDown) {
    if (m_byKind != QNMSG_BEAM || GetMsgNum() == 0) return;
    if (bRespace) NoteSpaceOrder();
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    const int h = ls / 2;
    CQNMsg* pFirst = nullptr;
    CQNMsg* pLast = nullptr;
    int maxD = -1;
    int down = bDown ? 1 : 0;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (bAutomatic) p->ChangeNoteDirection(0, 1);
        int d = 0;
        if (p->m_byKind == QNMSG_CHORD) {
            CQNMsg* lo = p->GetMsg(0);
            CQNMsg* hi = p->GetMsgNum() > 0 ? p->GetMsg(static_cast<short>(p->GetMsgNum() - 1)) : nullptr;
            if (!lo || !hi) return;
            const int dl = MiddleDistance(lo->m_nY, h);
            const int dh = MiddleDistance(hi->m_nY, h);
            d = std::abs(dl) > std::abs(dh) ? dl : dh;
        } else {
            d = MiddleDistance(p->m_nY, h);
        }
        if (!pFirst) {
            pFirst = p;
            maxD = std::abs(d);
        }
        pLast = p;
        if (bAutomatic && std::abs(d) >= maxD) {
            maxD = std::abs(d);
            down = p->m_lNoteHeight > 0 ? 1 : 0;
        }
    });
    if (!pFirst) return;
    auto endNote = [down](CQNMsg* p) {
        if (p->m_byKind != QNMSG_CHORD || p->GetMsgNum() == 0) return p;
        CQNMsg* n = down ? p->GetMsg(0) : p->GetMsg(static_cast<short>(p->GetMsgNum() - 1));
        return n ? n : p;
    };
    const CQNMsg* a = endNote(pFirst);
    const CQNMsg* b = endNote(pLast);
    const int slope = a->m_nY == b->m_nY ? 1 : a->m_nY > b->m_nY ? (down ? 2 : 3) : (down ? 3 : 2);
    m_nX = a->m_nX;
    m_nCx = b->m_nX;
    bool bShort = false;
    bool bShortest = false;
    ForEachMsg(this, [&](CQNMsg* p) {
        p->ChangeNoteDirection(down ? 2 : 1, 0);
        const int code = p->m_wLengthCode & 0xFF;
        if (code >= 6) bShort = true;
        if (code == 8) bShortest = true;
    });
    if (!bSetHeights) return;
    tagPOINT pt{};
    if (down) {
        m_lNoteHeight = 21;
        GetNoteSteamDownMaxPoint(pt);
    } else {
        m_lNoteHeight = -21;
        GetNoteSteamUpMaxPoint(pt);
    }
    const int away = down ? 1 : -1;
    int y = pt.y + (bShort ? away * ls : 0) + (bShortest ? away * ls : 0);
    int y1 = y;
    int y2 = y;
    if (slope == 2) y2 -= away * h;
    if (slope == 3) y1 -= away * h;
    m_nY = static_cast<short>(y1);
    m_nCy = static_cast<short>(y2);
}
