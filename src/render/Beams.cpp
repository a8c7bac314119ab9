// Beams: the beam lines of a group and every member's stem from its head to them.
#include <vector>

#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/BeamLayout.h"
#include "render/ScoreView.h"

namespace {

// Head styles whose stem starts half a line spacing nearer the beam.
constexpr short kCrossHead = 2;
constexpr short kSlashHead = 3;

CQNMeas* ParentMeasure(const CQNMsg& msg) {
    return msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
}

// What drawing and adjusting a beam share: the members collected in child order (rests
// drawn on the way), the shown staff's scale taken into the view and given back.
class CBeamPass {
public:
    CBeamPass(CScoreView& view, CQNMsg& beam) : m_view(view), m_beam(beam) {
        m_nSaveLine = view.m_nLineSpace;
        m_nSavePercent = view.m_nStaffSizePercent;
        const CQNStaff* pStaff = view.GetNoteViewStaff(beam);
        m_nPercent = pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : view.m_nStaffSizePercent;
        if (m_nPercent != view.m_nStaffSizePercent && view.m_nStaffSizePercent > 0) {
            view.m_nLineSpace = static_cast<short>(MulDiv(view.m_nLineSpace, m_nPercent, view.m_nStaffSizePercent));
            view.m_nStaffSizePercent = static_cast<short>(m_nPercent);
        }
    }
    ~CBeamPass() {
        m_view.m_nLineSpace = m_nSaveLine;
        m_view.m_nStaffSizePercent = m_nSavePercent;
    }
    CBeamPass(const CBeamPass&) = delete;
    CBeamPass& operator=(const CBeamPass&) = delete;

    // Collects the members into the layout; false when a member's voice is hidden,
    // which stops the whole beam.
    bool Collect(CBeamLayout& layout) {
        bool bHidden = false;
        ForEachMsgAt(&m_beam, [&](CQNMsg* pChild, short) {
            if (m_view.IsVoiceHidden(*pChild)) {
                bHidden = true;
                return MsgWalk::Stop;
            }
            switch (pChild->m_byKind) {
                case QNMSG_REST:
                    m_view.DrawRest(*pChild, 0);
                    break;
                case QNMSG_NOTE:
                    layout.AddNote(pChild);
                    break;
                case QNMSG_CHORD:
                    m_arrChords.push_back(pChild);
                    ForEachMsg(pChild, [&](CQNMsg* pMember) {
                        if (pMember->m_byKind != QNMSG_NOTE) return;
                        layout.AddNote(pMember, true);
                    });
                    break;
                default:
                    break;
            }
            return MsgWalk::Next;
        });
        return !bHidden;
    }

    // The parameters of the layout; w is the head width.
    tagBEAMPARAM Param(const CBeamLayout& layout, int w) const {
        tagBEAMPARAM p;
        const CQNMeas* pMeas = ParentMeasure(m_beam);
        p.nContentWidth = pMeas ? pMeas->m_nWidth : 0;
        p.nOrgX = m_view.m_lOrgX;
        p.nOrgY = m_view.m_lOrgY;
        p.nColor = static_cast<int>(m_view.GetColorByVoice(m_beam));
        const bool bGrace = !layout.m_arrNotes.empty() && (layout.m_arrNotes.front()->m_wFlags & QNFLAG_GRACE);
        p.SetLineSpace(m_view.m_nLineSpace, bGrace);
        p.nHeadWidth = w;
        p.nPercent = m_nPercent;
        p.bPrint = m_view.m_bPrint;
        return p;
    }
    // The main line starts at the beam's stored end heights.
    void StartMainLine(CBeamLayout& layout) const {
        layout.m_nMainLine[1] = MulDiv(m_beam.m_nY, m_nPercent, 100);
        layout.m_nMainLine[3] = MulDiv(m_beam.m_nCy, m_nPercent, 100);
    }

    int m_nPercent = 100;
    std::vector<CQNMsg*> m_arrChords;

private:
    CScoreView& m_view;
    CQNMsg& m_beam;
    short m_nSaveLine = 8;
    short m_nSavePercent = 100;
};

}  // namespace

short CScoreView::DrawBeam(CQNMsg& beam) {
    if (CQNMsg* pOf = OfPass(beam); pOf != &beam) return pOf ? DrawBeam(*pOf) : 0;
    const short nCount = beam.GetMsgNum();
    if (nCount <= 0) return -1;
    if (!m_pDC || !m_pDC->m_hDC) return 1;
    if (nCount == 1) {
        // A beam of one member draws that member alone, in the beam's colour.
        CQNMsg* pChild = beam.GetMsg(0);
        if (!pChild) return 1;
        pChild->m_dwColor = beam.m_dwColor;
        switch (pChild->m_byKind) {
            case QNMSG_CHORD: DrawChord(*pChild, 0, 1, 1, 0); break;
            case QNMSG_NOTE: DrawNote(*pChild, 0, 0, 1, 0, 0); break;
            case QNMSG_REST: DrawRest(*pChild, 0); break;
            default: break;
        }
        return 1;
    }

    CBeamPass pass(*this, beam);
    CBeamLayout layout;
    if (!pass.Collect(layout)) return 1;
    if (layout.GetNoteCount() == 0) return 1;
    const int w = GetNoteHeadSize().cx;
    const tagBEAMPARAM param = pass.Param(layout, w);
    pass.StartMainLine(layout);
    layout.CalculateOnDC(m_pDC, param);
    layout.Draw(m_pDC, param);
    int nHandleX = -1000, nHandleY = -1000;
    MakeControlPointOfBeam(&beam, &nHandleX, &nHandleY, layout.m_arrSegs[0].x0, layout.m_arrSegs[0].x1);

    const int P = pass.m_nPercent, t = param.nThick, s = param.nLineSpace;
    const int nLast = layout.GetNoteCount() - 1;
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    for (int k = 0; k <= nLast; ++k) {
        CQNMsg& note = *layout.m_arrNotes[static_cast<size_t>(k)];
        const int size = note.m_wSize != 0 ? note.m_wSize : 16;
        HFONT hOldFont = note.m_wSize != 16 ? SelectFont(static_cast<short>(size * 100 / 16)) : nullptr;
        const UINT nOldAlign = m_pDC->GetTextAlign();

        LONG x = layout.m_arrX[static_cast<size_t>(k)];
        LONG y = oy + MulDiv(note.m_nY, P, 100);
        int noteY = MulDiv(note.m_nY, P, 100);
        // A cross-staff note stands on the staff above or below.
        const bool bBelow = (note.m_wFlags & QNFLAG_ON_STAFF_BELOW) != 0;
        const bool bAbove = !bBelow && (note.m_wFlags & QNFLAG_ON_STAFF_ABOVE) != 0;
        if (bBelow || bAbove) {
            const short nStaffY = bBelow ? m_nDownStaffY : m_nUpStaffY;
            const LONG oldY = y;
            if (nStaffY != -1)
                y = nStaffY + MulDiv(note.m_nCy, m_nStaffSizePercent, 100);
            else
                y = oy + note.m_nY - note.m_nCy + MulDiv(note.m_nCy, m_nStaffSizePercent, 100);
            if (m_nStaffSizePercent > 0) noteY -= MulDiv(oldY - y, 100, m_nStaffSizePercent);
        }
        // Marks and attached symbols hang from the head, wherever its stem starts.
        const LONG headX = x, headY = y;
        int stem = 0, nMin = 0, nMax = 0;
        const bool bEnd = k == 0 || k == nLast;
        const bool bUp = layout.GetBeamY(x) < noteY;
        if (bUp) {
            m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
            x += w;
            layout.GetBeamYRange(x, nMin, nMax);
            stem = nMin - noteY;
            if (bEnd || nMin == nMax) stem -= t / 2;
        } else {
            layout.GetBeamYRange(x, nMin, nMax);
            stem = nMax - noteY;
            if (bEnd) stem += t - t / 2;
        }
        const bool bMember = layout.IsChordHead(&note);
        if (!bMember)
            DrawHead(note, static_cast<short>(x), static_cast<short>(y), static_cast<short>(stem), 1, 0);
        else
            note.m_lNoteHeight = stem;
        if (note.m_nHeadType == kSlashHead || note.m_nHeadType == kCrossHead) {
            const int nIn = s / 2 - 1;
            if (stem < 0) {
                stem += nIn;
                y -= nIn;
            } else {
                stem -= nIn;
                y += nIn;
            }
        }
        const short savePercent = m_nStaffSizePercent;
        m_nStaffSizePercent = static_cast<short>(MulDiv(size * 100 / 16, P, 100));
        DrawNoteBar(static_cast<short>(x), static_cast<short>(y), static_cast<short>(stem), 0,
                    static_cast<COLORREF>(param.nColor));
        m_nStaffSizePercent = savePercent;
        CorrectSubMsgPos(note, x, y, stem);
        if (!bMember) {
            QNSetOrgXY(headX, headY);
            DrawSubMsgs(note, 1, 0);
            DrawNoteMarks(note, static_cast<short>(w), 0);
            QNSetOrgXY(ox, oy);
        }
        m_pDC->SetTextAlign(nOldAlign);
        if (hOldFont) SelectFontObject(hOldFont);
    }

    // Chords last: heads, marks and attached symbols, their stems drawn above.
    for (CQNMsg* pChord : pass.m_arrChords) {
        const CQNMeas* pMeas = ParentMeasure(*pChord);
        const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
        const short savePercent = m_nStaffSizePercent;
        if (pStaff && pStaff->m_nValue > 0) m_nStaffSizePercent = pStaff->m_nValue;
        DrawChord(*pChord, 0, 0, 1, 0);
        m_nStaffSizePercent = savePercent;
    }
    return 1;
}

void CScoreView::AdjustBeam(CQNMsg& beam) {
    if (CQNMsg* pOf = OfPass(beam); pOf != &beam) {
        if (pOf) AdjustBeam(*pOf);
        return;
    }
    if (beam.GetMsgNum() < 2) return;
    CBeamPass pass(*this, beam);
    CBeamLayout layout;
    if (!pass.Collect(layout) || layout.GetNoteCount() == 0) return;
    const tagBEAMPARAM param = pass.Param(layout, 7);
    pass.StartMainLine(layout);
    layout.Calculate(param);

    const int P = pass.m_nPercent, t = param.nThick, s = param.nLineSpace;
    const int nLast = layout.GetNoteCount() - 1;
    for (int k = 0; k <= nLast; ++k) {
        CQNMsg& note = *layout.m_arrNotes[static_cast<size_t>(k)];
        int x = layout.m_arrX[static_cast<size_t>(k)];
        const int noteY = MulDiv(note.m_nY, P, 100);
        LONG y = m_lOrgY + noteY;
        const bool bEnd = k == 0 || k == nLast;
        int stem = 0, nMin = 0, nMax = 0;
        if (layout.GetBeamY(x) < noteY) {
            x += param.nHeadWidth;
            layout.GetBeamYRange(x, nMin, nMax);
            stem = nMin - noteY;
            if (bEnd) stem -= t / 2;
        } else {
            layout.GetBeamYRange(x, nMin, nMax);
            stem = nMax - noteY;
            if (bEnd) stem += t - t / 2;
        }
        if (layout.IsChordHead(&note)) note.m_lNoteHeight = stem;
        if (note.m_nHeadType == kSlashHead || note.m_nHeadType == kCrossHead) {
            const int nIn = s / 2 - 1;
            stem += stem < 0 ? nIn : -nIn;
            y += stem < 0 ? -nIn : nIn;
        }
        CorrectSubMsgPos(note, x, y, stem);
    }
}
