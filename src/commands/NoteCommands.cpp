// Commands on the selected notes: nudging them left, right, up and down (by staff
// type, the pitch carried along their ties), grace notes, chords, respelling and
// stripping their marks.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "commands/SelectedSymbols.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"
#include "notation/PitchContext.h"

namespace {

constexpr BYTE kTablature = 5;
constexpr BYTE kOneLine = 4;
constexpr int kFretBase = 100;
constexpr int kMaxFret = 25;

bool OfVoice(const CQNMsg& m, int nVoice) { return nVoice == 0 || m.m_byVoice == nVoice; }

CQNStaff* StaffOf(const CQNMsg& m) {
    CQNMeas* pMeas = pitch::ParentMeas(m);
    return pMeas ? pMeas->GetParentStaff() : nullptr;
}

BYTE LineTypeOf(const CQNMsg& m) {
    const CQNStaff* pStaff = StaffOf(m);
    return pStaff ? pStaff->m_byLineType : 1;
}

bool IsDrumLines(BYTE type) { return type == 2 || type == 3; }

// The stem and tie direction the per-voice table gives a voice.
int VoiceDirection(BYTE byVoice) {
    return byVoice >= 1 && byVoice <= 8 ? g_byNoteTailTieUpDown[byVoice - 1] : 0;
}

void AddOnce(std::vector<CQNMeas*>& list, CQNMeas* p) {
    if (p && std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// Every selected symbol of the voice (in select-all mode every symbol of the score).
template <class F>
void ForEachSelected(CQNDoc& doc, int nVoice, F visit) {
    for (CQNMsg* p : SelectedSymbols(doc))
        if (OfVoice(*p, nVoice)) visit(*p);
}

}  // namespace

int CQNDoc::DetailMsgMove(int nVoice, int nDirection) {
    ResetBackup();
    if (!BackupSelection(*this)) return 0;
    if (nDirection != 1 && nDirection != 2) {
        DetailMsgMoveUpDown(nVoice, nDirection);
    } else {
        // A symbol nudged past another changes the time order (at one x the higher goes
        // first): each measure is then timed as its save reads back.
        std::vector<CQNMeas*> measures;
        ForEachSelected(*this, nVoice, [&measures](CQNMsg& p) { measures.push_back(pitch::ParentMeas(p)); });
        const short d = nDirection == 1 ? -1 : 1;
        ForEachSelected(*this, nVoice, [d](CQNMsg& p) {
            switch (p.m_byKind) {
                case QNMSG_NOTE:
                case QNMSG_REST:
                case QNMSG_CHORD:
                    p.m_nX = static_cast<short>(p.m_nX + d);
                    p.m_nCx = static_cast<short>(p.m_nCx + d);
                    break;
                case QNMSG_BEAM:
                    break;
                default:
                    p.m_nX = static_cast<short>(p.m_nX + d);
                    break;
            }
        });
        SettleMeasAsRead(measures);
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::DetailMsgMoveUpDown(int nVoice, int nDirection) {
    const bool bUp = nDirection == 3;
    const int s = m_nLineSpace;
    const int half = s / 2;
    std::vector<CQNMeas*> measures;
    std::vector<CQNMsg*> beams;
    std::vector<CQNMsg*> chords;
    std::vector<CQNMsg*> moved;
    // A note moved past another at its x changes the time order (at one x the higher
    // goes first), a host calling this alone as well: each measure of a moved symbol is
    // then timed as its save reads back.
    std::vector<CQNMeas*> timed;
    CQNMeas* pTracked = nullptr;
    ForEachSelected(*this, nVoice, [&](CQNMsg& p) {
        timed.push_back(pitch::ParentMeas(p));
        switch (p.m_byKind) {
            case QNMSG_REST:
                p.m_nY = static_cast<short>(p.m_nY + (bUp ? -s : s));
                break;
            case QNMSG_NOTE: {
                p.m_wFlags &= static_cast<WORD>(~QNFLAG_FORCED_ACCIDENTAL);
                // The accidentals to recompute are those of the staff the note is drawn on.
                CQNMeas* pOwn = pitch::ParentMeas(p);
                CQNMeas* pShown = pOwn;
                if (pOwn && (p.m_wFlags & QNFLAG_ON_STAFF_ABOVE) && pOwn->GetUpMeas()) pShown = pOwn->GetUpMeas();
                if (pOwn && (p.m_wFlags & QNFLAG_ON_STAFF_BELOW) && pOwn->GetDownMeas()) pShown = pOwn->GetDownMeas();
                if (pShown != pTracked) {
                    AddOnce(measures, pTracked);
                    pTracked = pShown;
                }
                const BYTE type = LineTypeOf(p);
                if (IsDrumLines(type)) {
                    p.m_nY = static_cast<short>(p.m_nY + (bUp ? -half : half));
                    if (pOwn) p.m_nHeadType = static_cast<short>(pOwn->GetDrumHeadType(p.m_nY));
                    p.MakeMidiMsgFromY(1);
                } else if (type == kTablature) {
                    SetTabNoteParamsAfterMove(&p, bUp);
                    p.MakeMidiMsgFromY(1);
                } else if (type == kOneLine) {
                    p.m_nY = static_cast<short>(p.m_nY + (bUp ? -half : half));
                } else {
                    const int key = std::clamp(p.GetMidiKey() + (bUp ? 1 : -1), 0, 127);
                    p.SetMidiKey(static_cast<unsigned char>(key));
                    p.OtherSetParamFromMidiKey(bUp ? 1 : 0);
                }
                if (type != kTablature) {
                    p.ChangeNoteDirection(VoiceDirection(p.m_byVoice), 0);
                    p.AutoAdjustTieSlur();
                    p.AutoAdjustTuplet();
                }
                moved.push_back(&p);
                break;
            }
            case QNMSG_BEAM:
                beams.push_back(&p);
                break;
            case QNMSG_CHORD:
                chords.push_back(&p);
                break;
            default:
                p.m_nY = static_cast<short>(p.m_nY + (bUp ? -1 : 1));
                break;
        }
    });
    AddOnce(measures, pTracked);
    for (CQNMeas* pMeas : measures) pMeas->UpdateNoteKeySignature(0, 1, 1, 0);
    for (CQNMsg* pBeam : beams) {
        pBeam->ChangeNoteDirection(VoiceDirection(pBeam->m_byVoice), 0);
        pBeam->AutoAdjustTieSlur();
        pBeam->AutoAdjustTuplet();
    }
    for (CQNMsg* pChord : chords) {
        if (LineTypeOf(*pChord) != kTablature) pChord->ChangeNoteDirection(VoiceDirection(pChord->m_byVoice), 0);
        pChord->ChordYOrder();
        pChord->ChordDotOrder();
        pChord->ChordKeyOrder();
        pChord->AutoAdjustTieSlur();
        pChord->AutoAdjustTuplet();
    }
    for (CQNMsg* pNote : moved) pNote->TieMsgOrder(1, nullptr);
    SettleMeasAsRead(timed);
    m_bModified = 1;
    return 1;
}

void CQNDoc::SetTabNoteParamsAfterMove(CQNMsg* pNote, int bUp) {
    const CQNStaff* pStaff = pNote ? StaffOf(*pNote) : nullptr;
    const int s = m_nLineSpace;
    if (!pStaff || pStaff->m_byLineType != kTablature || s <= 0) return;
    const int y = pNote->m_nY;
    const bool bOnLine = std::abs(y) % s == 0;
    const int step = bOnLine ? s : s / 2;
    const int to = bUp ? y - step : y + step;
    const int top = s * (1 - static_cast<int>(pStaff->m_byLines));
    // Past the outer lines the note stays on them, its fret as it was.
    if (to < top || to > 0) {
        pNote->m_nY = static_cast<short>(std::clamp(to, std::min(top, 0), 0));
        return;
    }
    pNote->m_nY = static_cast<short>(to);
    if (!bOnLine) return;
    // The string below the B string of a guitar is a major third away, the others a fourth.
    const int g = -to / s;
    const int d = (g == 4 && bUp) || (g == 3 && !bUp) ? 4 : 5;
    const int fret = std::clamp(pNote->m_nHeadType - kFretBase + (bUp ? -d : d), 0, kMaxFret);
    pNote->m_nHeadType = static_cast<short>(kFretBase + fret);
}

void CQNDoc::ChangeToGrace(int nVoice) {
    ResetBackup();
    if (!BackupSelection(*this)) return;
    std::vector<CQNMsg*> beams;
    std::vector<CQNMeas*> measures;
    ForEachSelected(*this, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE && p.m_byKind != QNMSG_BEAM && p.m_byKind != QNMSG_CHORD) return;
        p.MakeGraceNote();
        if (CQNMeas* pMeas = pitch::ParentMeas(p)) {
            pMeas->UpdateStartTime(static_cast<unsigned char>(nVoice), 0, 0, 1);
            measures.push_back(pMeas);
        }
        if (p.m_byKind == QNMSG_BEAM) beams.push_back(&p);
    });
    // Grace notes of a beam sit one line spacing apart after its first.
    for (CQNMsg* pBeam : beams) {
        pBeam->ChangeNoteDirection(1, 0);
        CQNMeas* pMeas = pitch::ParentMeas(*pBeam);
        const int width = pMeas ? pMeas->m_nWidth : 0;
        const short gap = width > 0 ? static_cast<short>(MulDiv(m_nLineSpace, 256, width)) : 0;
        CQNMsg* pPrev = nullptr;
        ForEachMsg(pBeam, [&](CQNMsg* c) {
            if (pPrev) {
                if (c->IsGraceNote()) c->SetNotePos(static_cast<short>(pPrev->m_nX + gap));
                pBeam->m_nCx = c->m_nX;
            }
            pPrev = c;
        });
    }
    // A grace note takes its time from its place: each measure is timed as its save
    // reads back.
    SettleMeasAsRead(measures);
    m_bModified = 1;
}

void CQNDoc::MakeChord(int nVoice) {
    ResetBackup();
    if (!SelMeasBackup(1)) return;
    const auto notes = [](BYTE kind) { return kind == QNMSG_NOTE; };
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e)
        ForEachSelectedRange(*this, e, nVoice, notes, true, nullptr, [nVoice](CQNMeas& m, short x1, short x2, bool) {
            m.MakeChord(static_cast<unsigned char>(nVoice), x1, x2);
        });
    m_bModified = 1;
}

void CQNDoc::ChangeAccidental(int nVoice, short nCode) {
    ResetBackup();
    GetSelMsgCount();
    ResetBackup();
    if (!BackupSelection(*this)) return;
    std::vector<CQNMsg*> chords;
    ForEachSelected(*this, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind == QNMSG_NOTE) p.ChangeOtherName(static_cast<unsigned char>(nCode));
        if (p.m_byKind == QNMSG_CHORD) chords.push_back(&p);
    });
    for (CQNMsg* pChord : chords) pChord->ChordDotOrder();
    m_bModified = 1;
}

void CQNDoc::ChangeAccidentalFlat(int nVoice) { ChangeAccidental(nVoice, 1); }

void CQNDoc::ChangeAccidentalSharp(int nVoice) { ChangeAccidental(nVoice, 2); }

void CQNDoc::ChangeAccidentalEnharmonic(int nVoice) { ChangeAccidental(nVoice, 3); }

void CQNDoc::SelNoteDelNoteMark(short nVoice) {
    GetSelMsgCount();
    ResetBackup();
    if (!BackupSelection(*this)) return;
    ForEachSelected(*this, nVoice, [](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE) return;
        ForEachMsgAt(&p, [&p](CQNMsg* c, short i) {
            switch (c->m_byKind) {
                case QNMSG_TIE:
                case QNMSG_SLUR:
                case QNMSG_TUPLET:
                case QNMSG_LYRIC:
                case QNMSG_CHORDSYMBOL:
                    return MsgWalk::Next;
                default:
                    if (p.m_arrMsgEntry.GetAt(i)->byOwned)
                        p.RemoveMsgAt(i);
                    else
                        p.RemoveAt(i);
                    return MsgWalk::Removed;
            }
        });
    });
    m_bModified = 1;
}
