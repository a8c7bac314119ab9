// The commands on the selected notes: attributes by mask, length and dots, voice, stem
// direction, the plain form, transposition, pitch by staff position, the note/rest
// toggle and the note size; and how far the selection may move by octaves.
#include <algorithm>
#include <new>
#include <vector>

#include "editing/SelectionCommand.h"
#include "model/CtrlTool.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"

namespace {

constexpr WORD kFullSize = 16;
constexpr short kSlashRest = 2;
constexpr short kStandardHead = 1;
constexpr int kDefaultDirection = 3;

bool IsCrossStaff(const CQNMsg& m) { return (m.m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW)) != 0; }

// The stem-connection mode: the low half of a note's kind-specific word (the high half
// is its tuplet word).
void SetConnectMode(CQNMsg& note, int nConnect) {
    note.m_lValue = static_cast<LONG>((static_cast<DWORD>(note.m_lValue) & 0xFFFF0000u) |
                                      (static_cast<DWORD>(nConnect) & 0xFFFFu));
}

void AddOnce(std::vector<CQNMeas*>& list, CQNMeas* p) {
    if (p && std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// The voices a filter stands for: the one it names, or 1 to 8.
template <class F>
void ForEachVoice(int nFilter, F f) {
    const int first = nFilter ? (nFilter & 0xFF) : 1;
    const int last = nFilter ? (nFilter & 0xFF) : 8;
    for (int v = first; v <= last; ++v) f(static_cast<BYTE>(v));
}

// A new note or rest in the place of another symbol: the fields the toggle and the
// pitch command copy. Null after the out-of-memory message.
CQNMsg* Replacement(const CQNMsg& old, BYTE kind, CQNMeas* pMeas) {
    auto* p = new (std::nothrow) CQNMsg;
    if (!p) {
        ShowErrorMessage(1);
        return nullptr;
    }
    p->m_pSystem = old.m_pSystem;
    p->m_byParentType = QNOBJ_MEAS;
    p->m_pParent = pMeas;
    p->m_byKind = kind;
    p->m_wLengthCode = old.m_wLengthCode;
    p->m_byDots = old.m_byDots;
    p->m_nValue = old.m_nValue;  // tuplet ratio
    p->m_byVoice = old.m_byVoice;
    p->m_nStartTime = old.m_nStartTime;
    p->m_nX = old.m_nX;
    p->m_dwColor = old.m_dwColor;
    p->m_nHeadType = kStandardHead;
    p->m_wSize = kFullSize;
    return p;
}

// Stores a replacement under the old symbol's key (deleting the old one and what it
// owns): the child lists that named the old symbol now name the new one.
bool Replace(CQNMsg& old, CQNMsg* pNew) {
    CQNSystem* pSystem = old.m_pSystem;
    const DWORD key = old.m_dwKey;
    if (!pSystem || !pSystem->AddMsgToMap(key, pNew, 1)) {
        delete pNew;
        return false;
    }
    return true;
}

void RebuildTuplets(CQNMeas* pMeas, const CQNMsg& m) {
    if (pMeas && m.m_nValue != 0) pMeas->MakeTupletMsg(m.m_byVoice, 3, CQNCtrlTool::m_fIsAutoBeam);
}

}  // namespace

short CQNMeas::GetMsgIndex(CQNMsg* pMsg) {
    return ForEachMsgAt(this, [pMsg](CQNMsg* p, short) { return p == pMsg ? MsgWalk::Stop : MsgWalk::Next; });
}

void CQNDoc::ChangeNoteAttr(int nVoice, unsigned long dwMask, int nStem, int nGap, int nHeadType, int nThick,
                            int nRestType, int nConnect) {
    const bool bConnect = (dwMask & 0x04) || (dwMask & 0x10);
    if (m_bSelectAllPages) {
        if (!selcmd::BeginAllPages(*this)) return;
        selcmd::ForEachHeldByMeasure(*this, [&](CQNMsg& p, CQNMeas&) {
            if (!selcmd::PassesVoice(nVoice, p)) return;
            switch (p.m_byKind) {
                case QNMSG_NOTE:
                    if (bConnect) SetConnectMode(p, nConnect);
                    p.ChangeNoteAttr(dwMask, nStem, nGap, nHeadType, nThick, nRestType);
                    break;
                case QNMSG_BEAM:
                case QNMSG_CHORD:
                    p.ChangeNoteAttr(dwMask, nStem, nGap, nHeadType, nThick, nRestType);
                    break;
                case QNMSG_REST:
                    if (dwMask & 0x10) p.m_nHeadType = kSlashRest;
                    break;
                default:
                    break;
            }
        });
        if (dwMask & 0x02) {
            selcmd::ForEachScoreMeasure(*this, [nVoice](CQNMeas& meas) {
                ForEachMsg(&meas, [nVoice](CQNMsg* p) {
                    if (p->m_byKind == QNMSG_CHORD && selcmd::PassesVoice(nVoice, *p)) p->ChordKeyOrder();
                    if (p->m_byKind == QNMSG_BEAM)
                        ForEachMsg(p, [nVoice](CQNMsg* c) {
                            if (c->m_byKind == QNMSG_CHORD && selcmd::PassesVoice(nVoice, *c)) c->ChordKeyOrder();
                        });
                });
            });
        }
        m_bModified = 1;
        return;
    }
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    std::vector<DWORD> remembered;
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        switch (p.m_byKind) {
            case QNMSG_NOTE:
                if (bConnect)
                    SetConnectMode(p, nConnect);
                else if (dwMask & 0x100)
                    p.m_wSize = 0;
                if (dwMask & 0x02) remembered.push_back(p.m_dwKey);
                p.ChangeNoteAttr(dwMask, nStem, nGap, nHeadType, nThick, nRestType);
                break;
            case QNMSG_CHORD:
                if (dwMask & 0x02) remembered.push_back(p.m_dwKey);
                p.ChangeNoteAttr(dwMask, nStem, nGap, nHeadType, nThick, nRestType);
                break;
            case QNMSG_BEAM:
                p.ChangeNoteAttr(dwMask, nStem, nGap, nHeadType, nThick, nRestType);
                break;
            case QNMSG_REST:
                if (dwMask & 0x10)
                    p.m_nHeadType = static_cast<short>(nRestType);
                else if (dwMask & 0x100)
                    p.m_wSize = 0;
                break;
            default:
                break;
        }
    });
    CQNSystem* pScore = MainSystem();
    for (DWORD key : remembered)
        if (CQNMsg* p = pScore ? pScore->GetMsgFromMap(key) : nullptr) p->ChordKeyOrder();
    m_bModified = 1;
}

int CQNDoc::ChangeDurationSelNote(int nVoice, int nLengthCode, int bSetLength, unsigned long dwDots, int nPercent,
                                  int) {
    int n = 0;
    if (!selcmd::Begin(*this, n)) return 0;
    if (nLengthCode >= 0 && nLengthCode <= 3 && bSetLength) {
        // Beams cannot hold quarters and longer: the selection leaves its beams first.
        ForEachVoice(nVoice, [this](BYTE v) { DissolveSelectedBeams(v); });
        n = std::max(GetSelMsgCount(), 0);
    }
    // Each symbol is timed as its length changes, and a rest is then placed for its new
    // length: two rests at one x can swap their time order by their new places. Each
    // measure is timed again once all have changed, as a read of its save times it.
    std::vector<CQNMeas*> measures;
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE && p.m_byKind != QNMSG_REST && p.m_byKind != QNMSG_CHORD) return;
        p.ChangeDurationSelNote(nLengthCode, bSetLength, dwDots, nPercent);
        measures.push_back(pitch::ParentMeas(p));
    });
    selcmd::ForEachSelected(*this, n, nVoice, [](CQNMsg& p) {
        if (p.m_byKind == QNMSG_CHORD) p.ChordDotOrder();
    });
    SettleMeasAsRead(measures);
    m_bModified = 1;
    return 1;
}

void CQNDoc::ChangeVoice(int nOldVoice, int nNewVoice) {
    const BYTE byNew = static_cast<BYTE>(nNewVoice);
    auto isRhythmic = [](const CQNMsg& p) {
        return p.m_byKind == QNMSG_NOTE || p.m_byKind == QNMSG_REST || p.m_byKind == QNMSG_BEAM ||
               p.m_byKind == QNMSG_CHORD;
    };
    if (m_bSelectAllPages) {
        if (!selcmd::BeginAllPages(*this)) return;
        // What the measures hold directly moves, and a beam or chord takes what it holds
        // along: a beam in one voice over notes of another is a broken tree. Each
        // measure is then timed as its save reads back.
        std::vector<CQNMeas*> measures;
        selcmd::ForEachHeldByMeasure(*this, [&](CQNMsg& p, CQNMeas& meas) {
            if (!isRhythmic(p) || !selcmd::PassesVoice(nOldVoice, p)) return;
            p.ChangeVoice(byNew);
            measures.push_back(&meas);
        });
        SettleMeasAsRead(measures);
        m_bModified = 1;
        return;
    }
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    std::vector<CQNMeas*> measures;
    selcmd::ForEachSelected(*this, n, nOldVoice, [&](CQNMsg& p) {
        if (!isRhythmic(p)) return;
        const BYTE byOld = p.m_byVoice;
        p.ChangeVoice(byNew);
        if (p.m_byKind == QNMSG_NOTE) p.MakeMidiMsgFromY(1);
        CQNMeas* pMeas = pitch::ParentMeas(p);
        if (!pMeas) return;
        pMeas->UpdateStartTime(byOld, 1, 1, 0);
        pMeas->UpdateStartTime(byNew, 1, 1, 0);
        pMeas->UpdateNoteKeySignature(0, 1, 1, 0);
        pMeas->MakeTupletMsg(byOld, 0, 1);
        pMeas->MakeTupletMsg(byNew, 0, 1);
        measures.push_back(pMeas);
    });
    SettleMeasAsRead(measures);
    m_bModified = 1;
}

void CQNDoc::ChangeNoteDirection(int nVoice, int nMode) {
    if (nMode == 0) nMode = kDefaultDirection;
    if (m_bSelectAllPages) {
        if (!selcmd::BeginAllPages(*this)) return;
        selcmd::ForEachHeldByMeasure(*this, [&](CQNMsg& p, CQNMeas&) {
            if (!selcmd::PassesVoice(nVoice, p)) return;
            if (p.m_byKind == QNMSG_NOTE || p.m_byKind == QNMSG_BEAM || p.m_byKind == QNMSG_CHORD)
                p.ChangeNoteDirection(nMode, 1);
        });
        selcmd::ForEachScoreMeasure(*this, [&](CQNMeas& meas) {
            ForEachVoice(nVoice, [&](BYTE v) { meas.MakeTupletMsg(v, static_cast<short>(nMode), 1); });
        });
        m_bModified = 1;
        return;
    }
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    const RECT saved = m_rcInvalid;
    selcmd::ForEachSelected(*this, n, nVoice, [nMode](CQNMsg& p) {
        if (p.m_byKind == QNMSG_NOTE) p.ChangeNoteDirection(nMode, 1);
    });
    selcmd::ForEachSelected(*this, n, nVoice, [nMode](CQNMsg& p) {
        if (p.m_byKind == QNMSG_BEAM || p.m_byKind == QNMSG_CHORD) p.ChangeNoteDirection(nMode, 1);
    });
    selcmd::ForEachSelected(*this, n, nVoice, [](CQNMsg& p) {
        if (p.m_byKind == QNMSG_NOTE || p.m_byKind == QNMSG_BEAM || p.m_byKind == QNMSG_CHORD)
            p.TupletPosOrderOfNote();
    });
    UnionRect(&m_rcInvalid, &m_rcInvalid, &saved);
    m_bModified = 1;
}

void CQNDoc::ChangeToRaw(int nVoice) {
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    std::vector<CQNMeas*> measures;
    selcmd::ForEachSelected(*this, n, nVoice, [&measures](CQNMsg& p) {
        switch (p.m_byKind) {
            case QNMSG_NOTE:
            case QNMSG_CHORD:
                p.ChangeToRaw(0);
                measures.push_back(pitch::ParentMeas(p));
                break;
            case QNMSG_BEAM: {
                p.ChangeToRaw(0);
                // Its notes go back to the measure; the beam is gone, and a later entry
                // that names it no longer resolves.
                if (CQNMeas* pMeas = pitch::ParentMeas(p)) {
                    pMeas->DisAssembleBeam(p.m_byVoice, p.m_nX, p.m_nCx, 0);
                    measures.push_back(pMeas);
                }
                break;
            }
            default:
                break;
        }
    });
    SettleMeasAsRead(measures);
    m_bModified = 1;
}

short CQNDoc::GetEnableOctaveOnSelNote(int nVoice, short& nUp, short& nDown) {
    nUp = 9;
    nDown = 9;
    const int n = GetSelMsgCount();
    if (n < 1) return -1;
    int highest = 0;
    int lowest = 127;
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE) return;
        const int key = p.GetMidiKey();
        highest = std::max(highest, key);
        lowest = std::min(lowest, key);
    });
    nUp = static_cast<short>((127 - highest) / 12);
    nDown = static_cast<short>(lowest / 12);
    return 1;
}

void CQNDoc::ChangePitchSelNote(int nVoice, int bUp, int nQuality, int nSteps, int nOctaves) {
    if (m_bSelectAllPages) {
        ResetBackup();
        m_bModified = 1;
        return;
    }
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    const BYTE byVoice = static_cast<BYTE>(nVoice);
    CQNMeas* pCurrent = nullptr;
    std::vector<CQNMeas*> measures;
    auto settle = [byVoice](CQNMeas* pMeas) {
        pMeas->UpdateNoteKeySignature(0, 1, 1, 0);
        pMeas->UpdatePos(byVoice, kDefaultDirection, 0, 0);
    };
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE) return;
        // A cross-staff note is spelled in the measure it is shown in.
        CQNMeas* pMeas = pitch::ShownMeas(p);
        if (pMeas && pMeas != pCurrent) {
            if (pCurrent) settle(pCurrent);
            pCurrent = pMeas;
        }
        measures.push_back(pMeas);
        measures.push_back(pitch::ParentMeas(p));
        p.Transpose(bUp, static_cast<short>(nQuality), static_cast<short>(nSteps), static_cast<short>(nOctaves), 1);
    });
    if (pCurrent) {
        settle(pCurrent);
        ForEachMsg(pCurrent, [](CQNMsg* p) {
            p->AutoAdjustTieSlur();
            p->AutoAdjustTuplet();
        });
    }
    // Notes placed anew may pass each other: the time order is the one a read gives.
    SettleMeasAsRead(measures);
    m_bModified = 1;
}

CQNMsg* CQNDoc::ChangeSelNoteOfY(int nVoice, short nY, short nAccidental) {
    if (GetSelMsgCount() < 1) return nullptr;
    int n = 0;
    if (!selcmd::Begin(*this, n)) return nullptr;
    CQNMsg* pTarget = nullptr;
    CQNMeas* pTargetMeas = nullptr;
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE && p.m_byKind != QNMSG_REST && p.m_byKind != QNMSG_CHORD) return;
        CQNMeas* pMeas = pitch::ParentMeas(p);
        if (!pTarget) {
            pTarget = &p;
            pTargetMeas = pMeas;
        } else if (pMeas == pTargetMeas && p.m_nX < pTarget->m_nX) {
            pTarget = &p;
        }
    });
    if (!pTarget) return nullptr;
    CQNMsg* pResult = pTarget;
    if (pTarget->m_byKind == QNMSG_NOTE) {
        if (IsCrossStaff(*pTarget)) {
            const short d = static_cast<short>(nY - pTarget->m_nCy);
            pTarget->m_nCy = nY;
            pTarget->m_nY = static_cast<short>(pTarget->m_nY + d);
        } else {
            pTarget->m_nY = nY;
        }
        pTarget->m_byAccidental = static_cast<BYTE>(nAccidental);
        pTarget->MakeMidiMsgFromY(1);
    } else {
        CQNMsg* pNote = Replacement(*pTarget, QNMSG_NOTE, pTargetMeas);
        if (!pNote) return nullptr;
        // A chord's notes go with it: their ties and slurs come off the notes at the
        // other ends, which would keep naming them.
        if (pTarget->m_byKind == QNMSG_CHORD)
            ForEachMsg(pTarget, [this](CQNMsg* c) {
                if (c->m_byKind == QNMSG_NOTE) TieSlurMsgDelProc(c);
            });
        pNote->m_byAccidental = static_cast<BYTE>(nAccidental);
        pNote->m_nY = nY;
        pNote->CalcPlayTime();
        pNote->MakeMidiMsgFromY(1);
        if (!Replace(*pTarget, pNote)) return nullptr;
        pNote->UpdatePos(0);
        // The rest's tuplet passes to the note, as when a rest becomes a note in place.
        RebuildTuplets(pTargetMeas, *pNote);
        pResult = pNote;
    }
    if (pTargetMeas) {
        pTargetMeas->UpdateNoteKeySignature(0, 1, 1, 0);
        pTargetMeas->UpdatePos(static_cast<BYTE>(nVoice), kDefaultDirection, 0, 0);
        // A note in a rest's place, or placed anew past another: the measure is timed
        // as its save reads back.
        SettleMeasAsRead(*pTargetMeas);
    }
    m_bModified = 1;
    return pResult;
}

void CQNDoc::ChangeSelNoteToRest(unsigned char byVoice) {
    if (GetSelMsgCount() < 1 || m_arrSelRect.GetSize() == 0) return;
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    CQNSystem* pScore = MainSystem();
    std::vector<DWORD> beams;
    std::vector<DWORD> chords;
    std::vector<CQNMeas*> measures;
    std::vector<CQNMeas*> others;  // the measures of the chords and beams
    selcmd::ForEachSelected(*this, n, byVoice, [&](CQNMsg& p) {
        // The rest belongs to the measure that lists it, also for a note shown on
        // another staff.
        CQNMeas* pMeas = pitch::ParentMeas(p);
        switch (p.m_byKind) {
            case QNMSG_NOTE: {
                // A note of a chord this command turns into a rest goes with it (the
                // list holds the chord before its notes): the chord's rest keeps the
                // place of the chord's first note.
                if (const CQNMsg* pChord = p.GetChord();
                    pChord && std::find(chords.begin(), chords.end(), pChord->m_dwKey) != chords.end())
                    return;
                CQNMsg* pRest = Replacement(p, QNMSG_REST, pMeas);
                if (!pRest) return;
                // Where the note stood, for the way back.
                pRest->m_nCy = IsCrossStaff(p) ? p.m_nCy : p.m_nY;
                pRest->m_nY = p.m_nY;
                pRest->CalcPlayTime();
                TieSlurMsgDelProc(&p);
                if (!Replace(p, pRest)) return;
                pRest->UpdateRestPosY(0);
                RebuildTuplets(pMeas, *pRest);
                AddOnce(measures, pMeas);
                break;
            }
            case QNMSG_REST: {
                CQNMsg* pNote = Replacement(p, QNMSG_NOTE, pMeas);
                if (!pNote) return;
                pNote->m_nY = p.m_nCy;
                pNote->CalcPlayTime();
                if (!Replace(p, pNote)) return;
                pNote->MakeMidiMsgFromY(1);
                pNote->ChangeNoteDirection(kDefaultDirection, 0);
                RebuildTuplets(pMeas, *pNote);
                const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
                if (pStaff && (pStaff->m_byLineType == 2 || pStaff->m_byLineType == 3)) {
                    int y = pNote->m_nY;
                    pNote->m_nHeadType = static_cast<short>(pMeas->GetDrumHeadAndPosByMidi(1, pNote->GetMidiKey(), y));
                    pNote->m_nY = static_cast<short>(y);
                }
                AddOnce(measures, pMeas);
                break;
            }
            case QNMSG_BEAM:
                beams.push_back(p.m_dwKey);
                break;
            case QNMSG_CHORD:
                chords.push_back(p.m_dwKey);
                break;
            default:
                break;
        }
    });
    for (DWORD key : chords) {
        CQNMsg* pChord = pScore ? pScore->GetMsgFromMap(key) : nullptr;
        if (!pChord || pChord->m_byKind != QNMSG_CHORD) continue;  // listed twice, gone already
        CQNMsg* pFirst = nullptr;
        ForEachMsg(pChord, [&](CQNMsg* c) {
            if (c->m_byKind != QNMSG_NOTE) return;
            if (!pFirst) pFirst = c;
            TieSlurMsgDelProc(c);
        });
        CQNMeas* pMeas = pitch::ParentMeas(*pChord);
        CQNMsg* pRest = Replacement(*pChord, QNMSG_REST, pMeas);
        if (!pRest) continue;
        pRest->m_nY = static_cast<short>(-m_nLineSpace);
        pRest->m_nCy = pFirst ? pFirst->m_nY : pRest->m_nY;
        pRest->CalcPlayTime();
        if (!Replace(*pChord, pRest)) continue;
        pRest->UpdateRestPosY(0);
        others.push_back(pMeas);
    }
    for (DWORD key : beams)
        if (CQNMsg* pBeam = pScore ? pScore->GetMsgFromMap(key) : nullptr; pBeam && pBeam->m_byKind == QNMSG_BEAM) {
            pBeam->BeamOrder();
            others.push_back(pitch::ParentMeas(*pBeam));
        }
    for (CQNMeas* pMeas : measures) pMeas->UpdateNoteKeySignature(0, 1, 1, 0);
    // A rest or note in another's place: each measure is timed as its save reads back.
    others.insert(others.end(), measures.begin(), measures.end());
    SettleMeasAsRead(others);
    m_bModified = 1;
}

void CQNDoc::SetNoteSize(short nVoice, short nSize) {
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    const int nFilter = (nVoice & 0xFFFF) == 0 ? 0 : (nVoice & 0xFF);
    selcmd::ForEachSelected(*this, n, nFilter, [nSize](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE) return;
        p.m_wSize = static_cast<WORD>(nSize);
        p.MakeNoteCtrlPoint();
    });
    m_bModified = 1;
}
