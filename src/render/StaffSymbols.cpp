// The symbols of a staff itself (its own list: a host's CQNDoc::AddMsg on a staff,
// CQNMeas::CopyToStaff, a file's), which every line that shows the staff draws, from the
// line's first measure and last staff. What their drawing reads back of them is settled
// as a pass opens (SettleWhatPagesShare calls this for every staff); what it works out
// besides (a lyric's drawn origin and box, a metronome mark's handles and text offset)
// stays the line's (m_bStaffSymbols). Lines on several pages, drawn on threads and in
// any order, then write nothing into these symbols, and a save does not depend on which
// line drew them last.
#include "model/QNMsg.h"
#include "model/QNObject.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"
#include "render/detail/NoteGeometry.h"
#include "render/detail/ViewInternals.h"

void CScoreView::SettleStaffSymbols(CQNStaff& staff) {
    if (staff.GetMsgNum() == 0) return;
    // The line spacing and stem character the line's drawing gives the staff's symbols.
    const short space = static_cast<short>(MulDiv(m_nLineSpace, static_cast<WORD>(staff.m_nValue), 100));
    const int fontSize = m_nFontSize;
    // A note drawn where it stands (DrawNote): its height, which its marks read, and its
    // head handle, as the drawing gives them. bPreset: drawn by QNDrawMsg, which gives
    // it the stored stem's low half where DrawNote gives none.
    const auto settleNote = [&](CQNMsg& note, bool bPreset) {
        if (DrawingGivesNoteHeight(note))
            Renew(note.m_nStemDraw, DrawnNoteHeight(note, fontSize, space));
        else if (bPreset)
            Renew(note.m_nStemDraw, static_cast<short>(note.m_lNoteHeight & 0xFFFF));
        if (!IsVoiceHidden(note)) note.NoteCtrlOffset(HeadHandleShift(note, DrawnStemLength(note, fontSize), space));
    };
    // A chord of one member draws it as a note of the chord's parent, as in a measure
    // (SettleWhatPagesShare): the member takes that parent, in chords within chords and
    // beams too.
    const auto settleChords = [](CQNMsg& msg, const auto& self) -> void {
        if (msg.m_byKind == QNMSG_CHORD) {
            if (CQNMsg* pOnly = LoneChordMember(msg)) {
                Renew(pOnly->m_pParent, msg.m_pParent);
                Renew(pOnly->m_byParentType, msg.m_byParentType);
            }
        }
        if (msg.m_byKind == QNMSG_CHORD || msg.m_byKind == QNMSG_BEAM)
            ForEachMsg(&msg, [&](CQNMsg* p) { self(*p, self); });
    };
    for (short s = 0; CQNMsg* pMsg = staff.GetMsgFrom(s); ++s) {
        CQNMsg& msg = *pMsg;
        settleChords(msg, settleChords);
        if (msg.m_byKind == QNMSG_NOTE) {
            settleNote(msg, true);
        } else if (msg.m_byKind == QNMSG_CHORD && m_pDC && m_pDC->m_hDC && !IsVoiceHidden(msg)) {
            // DrawChord draws a lone member as a note.
            if (CQNMsg* pOnly = LoneChordMember(msg)) settleNote(*pOnly, false);
        }
    }
}

void CScoreView::SettleStaffSymbols(CQNSystem& system) {
    for (short s = 0; s < system.GetStaffNum(); ++s)
        if (CQNStaff* pStaff = system.GetStaff(s)) SettleStaffSymbols(*pStaff);
    for (int i = 0; i < system.m_arrOssiaStaff.GetSize(); ++i)
        if (CQNStaff* pOssia = system.m_arrOssiaStaff.GetAt(i)) SettleStaffSymbols(*pOssia);
}
