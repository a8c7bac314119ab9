// Note insertion into a measure: whether the measure takes a new note or rest, and
// whether it stands alone or joins the chord or beam at its place.
#include <new>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"
#include "notation/DrumKit.h"
#include "notation/MsgEntries.h"

namespace {

int LineTypeOfMeas(const CQNMeas& meas) {
    const CQNStaff* pStaff = meas.GetParentStaff();
    return pStaff ? pStaff->m_byLineType : 0;
}

// A whole rest that is the measure's only child: it gives way to any new symbol.
CQNMsg* LoneWholeRest(CQNMeas& meas) {
    if (meas.GetMsgNum() != 1) return nullptr;
    CQNMsg* p = meas.GetMsg(0);
    return p && p->m_byKind == QNMSG_REST && p->m_wLengthCode == 1 ? p : nullptr;
}

// What the fit test of an entry compares: the voice's used time once a lone whole rest
// has given way, the measure's length by its time signature and the symbol's play time
// (computed here).
struct EntryFit {
    unsigned used, len, play;
};
EntryFit FitOfEntry(CQNMeas& meas, CQNMsg& proto, BYTE voice) {
    EntryFit f{};
    f.used = LoneWholeRest(meas) ? 0u : static_cast<unsigned short>(meas.GetCurWholeCount(voice, -1));
    f.len = meas.m_nDenominator > 0 ? static_cast<unsigned>(meas.m_nNumerator * 4 * 240 / meas.m_nDenominator) : 0;
    proto.CalcPlayTime();
    f.play = static_cast<unsigned short>(proto.GetPlayTime());
    return f;
}

// Whether a note of a voice at (x, y) is refused by the beam it lands on (AddMsgToBeam
// gives -2), or stands alone (-1: then only its fit decides).
enum class BeamJoin { Joins, Alone, Refused };
BeamJoin JoinOfBeam(CQNMsg& beam, short x, short y, BYTE voice, int lineType, bool bFits) {
    if (beam.m_wFlags & QNFLAG_GRACE) return BeamJoin::Alone;
    CQNMsg* pHit = FindMsg(&beam, [x, voice](CQNMsg* p) { return p->PtInRect(x, voice) >= 0; });
    if (!pHit) return bFits && beam.GetMsgNum() > 0 ? BeamJoin::Joins : BeamJoin::Alone;
    if (pHit->m_byKind == QNMSG_NOTE) {
        if (lineType == 4) return BeamJoin::Alone;
        return pHit->m_nY == y ? BeamJoin::Refused : BeamJoin::Joins;
    }
    if (pHit->m_byKind == QNMSG_CHORD)
        return FindMsg(pHit, [y](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE && p->m_nY == y; }) ? BeamJoin::Refused
                                                                                                 : BeamJoin::Joins;
    return BeamJoin::Alone;
}

}  // namespace

int CQNMeas::ProcInRect(CQNMsg* pNew, short& nRefuse, int bAllowBeam) {
    CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int hw = ConvertYbyZoom(pDoc ? pDoc->m_nLineSpace : 0) / 2;
    if (pDoc) {
        pDoc->m_pPointedBeam = nullptr;
        pDoc->m_pPointedChord = nullptr;
    }
    nRefuse = 0;
    CQNMsg* pHit = FindMsg(this, [pNew](CQNMsg* p) { return p != pNew && p->PtInRect(pNew->m_nX, pNew->m_byVoice) >= 0; });
    if (!pHit) {
        if (LineTypeOfMeas(*this) == 3 && pNew->m_byKind == QNMSG_NOTE) {
            pNew->UpdatePos(0);
            if (pNew->m_nY < -4 * hw) pNew->m_nY = static_cast<short>(-5 * hw);
            else if (pNew->m_nY > -4 * hw) pNew->m_nY = static_cast<short>(-3 * hw);
        }
        return 0;
    }
    if (pNew->m_byKind == QNMSG_REST) {
        nRefuse = -1;
        return 0;
    }
    switch (pHit->m_byKind) {
        case QNMSG_NOTE: {
            if (LineTypeOfMeas(*this) == 4 || pHit->m_nY == pNew->m_nY) {
                nRefuse = -1;
                return 1;
            }
            CQNMsg* pChord = pHit->CreateChord();
            if (!pChord) {
                nRefuse = -1;
                return 1;
            }
            UnlistMsg(this, pHit);
            if (AddMsg(pChord, 1) != 1) {
                // Give the note back rather than lose it with the chord: it takes the slot
                // and the entry the chord just gave up, so listing it again cannot fail.
                pChord->RemoveAt(0);
                delete pChord;
                static_cast<void>(CQNObject::AddMsg(pHit, 1, 1));
                nRefuse = -1;
                return 1;
            }
            if (pChord->AddMsgToChord(pNew) < 0) {
                // The new note could not join (out of memory, or a full list): no chord of
                // one is left behind.
                DisAssembleChord(pChord->m_byVoice, pChord->m_nX, pChord->m_nX);
                nRefuse = -1;
                return 1;
            }
            pChord->ChordDotOrder();
            pChord->ChordKeyOrder();
            if (pDoc) pDoc->m_pPointedChord = pChord;
            pChord->ChangeNoteDirection(3, 0);
            return 1;
        }
        case QNMSG_REST:
            if (pNew->m_byKind == QNMSG_NOTE) {
                if (DeleteMsg(pHit, 1) != 1) UnlistMsg(this, pHit);
                return 0;
            }
            nRefuse = -1;
            return 1;
        case QNMSG_BEAM: {
            if (!bAllowBeam) return 0;
            const short r = pHit->AddMsgToBeam(pNew);
            if (r == -1) return 0;
            if (r == -2) {
                nRefuse = -1;
                return 1;
            }
            if (pDoc) pDoc->m_pPointedBeam = pHit;
            pHit->ChangeNoteDirection(3, 0);
            return 1;
        }
        case QNMSG_CHORD:
            // A refused note leaves the chord as it stood, its stem included.
            if (pHit->AddMsgToChord(pNew) < 0) {
                nRefuse = -1;
                return 1;
            }
            pHit->ChordDotOrder();
            pHit->ChordKeyOrder();
            if (pDoc) pDoc->m_pPointedChord = pHit;
            pHit->ChangeNoteDirection(3, 0);
            return 1;
        default: nRefuse = -1; return 1;
    }
}

int CQNMeas::IsOnlyRest() {
    const CQNMsg* p = FindMsg(this, [](CQNMsg* m) {
        return m->m_byKind == QNMSG_NOTE || m->m_byKind == QNMSG_BEAM || m->m_byKind == QNMSG_CHORD ||
               m->m_byKind == QNMSG_LONGREST;
    });
    return p ? 0 : 1;
}

void CQNMeas::DelRestMsg() {
    ForEachMsgAt(this, [this](CQNMsg* p, short i) {
        if (p->m_byKind != QNMSG_REST) return MsgWalk::Next;
        RemoveAt(i);
        delete p;
        return MsgWalk::Removed;
    });
}

void CQNMeas::SingleStaffProc(short) {}

int CQNMeas::RefusesNewNote(CQNMsg& proto, int bFit) {
    if (IsRestCompMeas(nullptr)) return 1;
    const BYTE voice = proto.m_byVoice ? proto.m_byVoice : 1;
    const bool bLoneRest = LoneWholeRest(*this) != nullptr;
    const EntryFit f = FitOfEntry(*this, proto, voice);
    if (proto.m_byKind == QNMSG_REST) {
        // A rest is never joined: only its fit can refuse it, and a whole rest always
        // goes into a measure that is empty once the lone rest has given way.
        const bool bEmpty = bLoneRest || GetMsgNum() == 0;
        return bFit && f.used + f.play > f.len && !(proto.m_wLengthCode == 1 && bEmpty) ? 1 : 0;
    }
    const bool bFits = !bFit || f.used + f.play <= f.len;
    // Where the lone rest or a voice full of rests gives way, nothing stands at the
    // note's place: it goes in alone. So it does on a rest's place, which it takes.
    const bool bRestsGo = bLoneRest || (f.used == f.len && IsOnlyRest());
    CQNMsg* pHit =
        bRestsGo ? nullptr : FindMsg(this, [&proto, voice](CQNMsg* p) { return p->PtInRect(proto.m_nX, voice) >= 0; });
    if (!pHit || pHit->m_byKind == QNMSG_REST) return bFits ? 0 : 1;
    const int lineType = LineTypeOfMeas(*this);
    switch (pHit->m_byKind) {
        case QNMSG_NOTE: return lineType == 4 || pHit->m_nY == proto.m_nY ? 1 : 0;
        case QNMSG_CHORD:
            return FindMsg(pHit, [&proto](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE && p->m_nY == proto.m_nY; }) ? 1
                                                                                                                : 0;
        case QNMSG_BEAM:
            switch (JoinOfBeam(*pHit, proto.m_nX, proto.m_nY, voice, lineType, bFits)) {
                case BeamJoin::Joins: return 0;
                case BeamJoin::Alone: return bFits ? 0 : 1;
                case BeamJoin::Refused: return 1;
            }
            return 1;
        default: return 1;
    }
}

CQNMsg* CQNMeas::InsertNewNoteMsg(CQNMsg& proto, short, int bFit, int bAutoBeam, int, int bImport, int) {
    CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    const int lineType = LineTypeOfMeas(*this);
    // 1. Staves whose notes have no stems are never beamed.
    if (lineType == 5) bAutoBeam = 0;
    if (proto.m_lNoteHeight == 0 && pDoc) proto.m_lNoteHeight = pDoc->m_nFontSize;
    // 2. and 5., and what the hit test would refuse: decided before anything changes,
    // so that a refused symbol leaves the measure as it was (the rests that would have
    // given way included).
    if (RefusesNewNote(proto, bFit)) return nullptr;
    // 8. The copy is made first: a shortage changes nothing either.
    auto* pNew = new (std::nothrow) CQNMsg;
    if (!pNew) {
        ShowErrorMessage(1);
        return nullptr;
    }
    // 3. A lone whole rest gives way.
    if (CQNMsg* p = LoneWholeRest(*this)) DeleteMsg(p, 1);
    // 4.
    const BYTE voice = proto.m_byVoice ? proto.m_byVoice : 1;
    const EntryFit fit = FitOfEntry(*this, proto, voice);
    const unsigned used = fit.used;
    const unsigned len = fit.len;
    const unsigned play = fit.play;
    // 6.
    if (used == len && proto.m_byKind != QNMSG_REST && IsOnlyRest()) DelRestMsg();
    // 7. The head of a percussion note follows its kit.
    short nHead = 1;
    if (proto.m_byKind == QNMSG_NOTE && m_byClef == 8 && !GetMidiFileRead()) {
        const DrumKitEntry* pKit = GetDrumTable(GetParentStaff());
        if (pKit && ls > 0) {
            const int step = proto.m_nY * 2 / ls + 13;
            nHead = step >= 0 && step <= 17 ? pKit->byHeadByStep[step] : 1;
        }
    }
    *pNew = proto;
    pNew->m_dwHostData = proto.m_dwHostData;
    pNew->m_dwKey = 0;
    pNew->m_byVoice = voice;
    pNew->m_pSystem = m_pSystem;
    pNew->m_pParent = this;
    pNew->m_byParentType = QNOBJ_MEAS;
    if (pNew->m_byKind == QNMSG_NOTE) pNew->m_nHeadType = nHead;
    // 9.
    const int direction = pDoc ? pDoc->m_CtrlTool.GetNoteDirection(voice) : 0;
    g_bNoteFitsVoice = !bFit || used + play <= len ? 1 : 0;
    // 10.
    ResetGetNextMsg(0, 0, 0);
    short nRefuse = 0;
    const int joined = ProcInRect(pNew, nRefuse, 1);
    if (joined == 0) {
        if (pNew->m_byKind != QNMSG_REST && !g_bNoteFitsVoice) {
            delete pNew;
            return nullptr;
        }
        if (AddMsg(pNew, 1) != 1) {
            delete pNew;
            return nullptr;
        }
        pNew->ChangeNoteDirection(3, 0);
    } else if (nRefuse == -1) {
        // A note a chord refused may already be listed in it; it leaves before it goes.
        if (pNew->m_pParent == this && pDoc && pDoc->m_pPointedChord) DeleteMsg(pNew, 0);
        delete pNew;
        return nullptr;
    }
    CQNMsg* pBeam = pDoc ? pDoc->m_pPointedBeam : nullptr;
    CQNMsg* pChord = pDoc ? pDoc->m_pPointedChord : nullptr;
    const bool bDrum = lineType == 2 || lineType == 3;
    // 11. A percussion note's head and place come from its kit.
    auto drumMap = [&]() {
        if (!bDrum || pNew->m_byKind != QNMSG_NOTE) return;
        int y = pNew->m_nY;
        pNew->m_nHeadType = static_cast<short>(GetDrumHeadAndPosByMidi(1, pNew->GetMidiKey(), y));
        pNew->m_nY = static_cast<short>(y);
    };
    drumMap();
    // 12.
    UpdateStartTime(voice, 1, 0, 0);
    // 13.
    if (bImport) drumMap();
    if (!bImport) {
        pNew->UpdatePos(bFit);
        if (pBeam) {
            pBeam->UpdatePos(bFit);
            pBeam->ChangeNoteDirection(3, 0);
        } else if (pChord) {
            pChord->UpdatePos(bFit);
        }
        if (bDrum && pNew->m_byKind == QNMSG_NOTE) pNew->m_nHeadType = static_cast<short>(GetDrumHeadType(pNew->m_nY));
        if (lineType == 5 && pNew->m_byKind == QNMSG_NOTE) {
            const CQNStaff* pStaff = GetParentStaff();
            const int lines = pStaff && pStaff->m_byLines > 0 ? pStaff->m_byLines : 5;
            pNew->m_nHeadType = 100;
            pNew->SetNoteHeight(0);
            int y = pNew->m_nY;
            if (y < (1 - lines) * ls) y = (1 - lines) * ls;
            if (y > 0) y = 0;
            if (ls > 0) y = y / ls * ls;
            pNew->m_nY = static_cast<short>(y);
            if (pChord) {
                pChord->UpdatePos(bFit);
                ForEachMsg(pChord, [](CQNMsg* p) { p->SetNoteHeight(0); });
            }
        }
        pNew->MakeMidiMsgFromY(1);
    }
    // 14.
    if (bFit && !pChord) {
        ForEachMsg(this, [pNew](CQNMsg* p) {
            if (p->m_byVoice == pNew->m_byVoice && p->m_nX >= pNew->m_nX) p->NoteSpaceOrder();
        });
    }
    // 15.
    UpdateNoteKeySignature(0, 0, 1, 0);
    // 16.
    if (bAutoBeam && pNew->m_wLengthCode > 3 && !pChord) {
        DisAssembleBeam(voice, static_cast<short>(0), static_cast<short>(256), 1);
        AutoBindByBeam(voice, bFit);
    }
    // 17.
    MakeTupletMsg(voice, static_cast<short>(direction), bAutoBeam);
    // Stems of the voice may have turned with the new chord or beams: its ties and
    // slurs follow them.
    ForEachMsg(this, [voice](CQNMsg* p) {
        if (p->m_byVoice == voice) p->AutoAdjustTieSlur();
    });
    // 18.
    pNew->m_nStemDraw = static_cast<short>(pNew->m_lNoteHeight);
    return pNew;
}

// ---- neighbours by x --------------------------------------------------------------------

CQNMsg* CQNMeas::NearestOfX(unsigned char byVoice, short x, int bNotesOnly, int bChordWhole, bool bRight) {
    ResetGetNextMsg(bChordWhole, 1, 0);
    CQNMsg* pBefore = nullptr;
    CQNMsg* pFound = nullptr;
    for (short cur = 0;;) {
        CQNMsg* p = GetNextMsg(cur);
        if (!p) break;
        const bool bKind = p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_CHORD ||
                           (!bNotesOnly && p->m_byKind == QNMSG_REST);
        if (!bKind || (byVoice != 0 && p->m_byVoice != byVoice)) continue;
        if (p->m_nX >= x) {
            pFound = p;
            break;
        }
        pBefore = p;
    }
    CQNMsg* p = bRight ? pFound : pBefore;
    // A chord stands for its highest note.
    if (p && p->m_byKind == QNMSG_CHORD && p->GetMsgNum() > 0) p = p->GetMsg(static_cast<short>(p->GetMsgNum() - 1));
    return p;
}

CQNMsg* CQNMeas::GetNearestRightOfX(unsigned char byVoice, short x, int bNotesOnly, int bChordWhole) {
    return NearestOfX(byVoice, x, bNotesOnly, bChordWhole, true);
}

CQNMsg* CQNMeas::GetNearestLeftOfX(unsigned char byVoice, short x, int bNotesOnly, int bChordWhole) {
    return NearestOfX(byVoice, x, bNotesOnly, bChordWhole, false);
}

// ---- insertion for a foreign-score import --------------------------------------------------

CQNMsg* CQNMeas::InsertNoteMsg(CQNMsg& proto, int bFit, int bAutoBeam) {
    g_pImportJoinedChord = nullptr;
    CQNDoc* pDoc = DocOfSystem(m_pSystem);
    CQNMsg* const pBeamBefore = pDoc ? pDoc->m_pPointedBeam : nullptr;
    CQNMsg* const pChordBefore = pDoc ? pDoc->m_pPointedChord : nullptr;
    auto restore = [&]() {
        if (!pDoc) return;
        pDoc->m_pPointedBeam = pBeamBefore;
        pDoc->m_pPointedChord = pChordBefore;
    };
    if (proto.m_lNoteHeight == 0 && pDoc) proto.m_lNoteHeight = pDoc->m_nFontSize;
    if (IsRestCompMeas(nullptr)) return nullptr;
    if (bFit && GetMsgNum() == 1) {
        CQNMsg* p = GetMsg(0);
        if (p && p->m_byKind == QNMSG_REST && p->m_wLengthCode == 1) DeleteMsg(p, 1);
    }
    const BYTE voice = proto.m_byVoice ? proto.m_byVoice : 1;
    const unsigned used = static_cast<unsigned short>(GetCurWholeCount(voice, -1));
    const unsigned len = static_cast<unsigned short>(WholeCount);
    proto.CalcPlayTime();
    const unsigned play = static_cast<unsigned short>(proto.GetPlayTime());
    if (bFit && proto.m_byKind == QNMSG_REST && used + play > len) return nullptr;
    if (bFit && used == len && proto.m_byKind != QNMSG_REST && IsOnlyRest()) DelRestMsg();
    auto* pNew = new (std::nothrow) CQNMsg;
    if (!pNew) {
        ShowErrorMessage(1);
        return nullptr;
    }
    *pNew = proto;
    pNew->m_dwKey = 0;
    pNew->m_byVoice = voice;
    pNew->m_pSystem = m_pSystem;
    pNew->m_pParent = this;
    pNew->m_byParentType = QNOBJ_MEAS;
    g_bNoteFitsVoice = !bFit || used + play <= len ? 1 : 0;
    ResetGetNextMsg(0, 0, 0);
    short nRefuse = 0;
    const int joined = ProcInRect(pNew, nRefuse, 1);
    if (joined == 0) {
        if (pNew->m_byKind != QNMSG_REST && !g_bNoteFitsVoice) {
            delete pNew;
            restore();
            return nullptr;
        }
        if (pBeamBefore && CQNMsg::IsValidMsg(pBeamBefore, m_pSystem) && pBeamBefore->m_byKind == QNMSG_BEAM) {
            // The importer keeps a beam open: the symbol continues it.
            if (pBeamBefore->AddMsgToBeam(pNew) == -1) {
                delete pNew;
                restore();
                return nullptr;
            }
            pBeamBefore->BeamXsort(0);
            if (pDoc) pDoc->m_pPointedBeam = pBeamBefore;
        } else if (AddMsg(pNew, 1) != 1) {
            delete pNew;
            restore();
            return nullptr;
        }
    } else if (nRefuse == -1) {
        if (pDoc && pDoc->m_pPointedChord) DeleteMsg(pNew, 0);
        delete pNew;
        restore();
        return nullptr;
    }
    CQNMsg* pBeam = pDoc ? pDoc->m_pPointedBeam : nullptr;
    CQNMsg* pChord = pDoc ? pDoc->m_pPointedChord : nullptr;
    const int lineType = LineTypeOfMeas(*this);
    const bool bDrum = lineType == 2 || lineType == 3;
    if (bDrum) {
        int y = pNew->m_nY;
        pNew->m_nHeadType = static_cast<short>(GetDrumHeadAndPosByMidi(1, pNew->GetMidiKey(), y));
        pNew->m_nY = static_cast<short>(y);
    }
    UpdateStartTime(voice, 1, 0, 0);
    if (bFit) pNew->UpdatePos(bFit);
    if (pBeam) pBeam->UpdatePos(bFit);
    else if (pChord) pChord->UpdatePos(bFit);
    if (bDrum && pNew->m_byKind == QNMSG_NOTE) pNew->m_nHeadType = static_cast<short>(GetDrumHeadType(pNew->m_nY));
    pNew->MakeMidiMsgFromY(1);
    if (bFit && !pChord) {
        ForEachMsg(this, [pNew](CQNMsg* p) {
            if (p->m_byVoice == pNew->m_byVoice && p->m_nX >= pNew->m_nX) p->NoteSpaceOrder();
        });
    }
    if (!g_bImportPlacement) UpdateNoteKeySignature(0, 0, 1, 0);
    if (bAutoBeam && pNew->m_wLengthCode > 3 && !pChord) {
        DisAssembleBeam(voice, pNew->m_nX, static_cast<short>(256), 1);
        AutoBindByBeam(voice, bFit);
    }
    if (!g_bImportPlacement && pNew->m_nValue != 0) MakeTupletMsg(voice, 3, bAutoBeam);
    g_pImportJoinedChord = pChord;
    restore();
    return pNew;
}
