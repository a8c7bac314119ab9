// The one road by which symbols enter and leave the score: the document adds a copy of
// a caller's prototype under a measure, staff or symbol, or on a page, and deletes a
// symbol with the repairs it leaves behind (ties and slurs, tuplets, MIDI events, the
// enclosing chord and beam, lyrics, times and accidentals).
#include <new>
#include <vector>

#include "User.h"
#include "Window.h"
#include "chords/ChordSymbol.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/TieSlur.h"

namespace {

CQNMeas* AsMeas(CQNObject* pObject) {
    return pObject && pObject->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(pObject) : nullptr;
}

// The measure an object lies in: itself, or the nearest measure among its parents.
// Symbols nest a few levels; a longer chain is not followed.
CQNMeas* EnclosingMeas(CQNObject* pObject) {
    for (int depth = 0; pObject && depth < kMaxChildDepth; ++depth, pObject = pObject->m_pParent)
        if (CQNMeas* pMeas = AsMeas(pObject)) return pMeas;
    return nullptr;
}

// Takes every child of a kind (and, with nCode >= 0, of that length code) out of a
// measure or symbol; owned ones are destroyed.
void RemoveChildren(CQNObject* pHolder, BYTE byKind, int nCode) {
    ForEachMsgAt(pHolder, [pHolder, byKind, nCode](CQNMsg* pChild, short i) {
        if (pChild->m_byKind != byKind || (nCode >= 0 && pChild->m_wLengthCode != nCode)) return MsgWalk::Next;
        pHolder->RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
}

// Codas and metronome marks stand once in a measure column: the column's measures, on
// every staff of the score or on the ossia staff alone, are backed up and lose theirs.
// False, with nothing cleared, when a backup cannot be taken (memory).
bool ClearColumn(CQNDoc& doc, CQNMeas& meas, BYTE byKind) {
    CQNStaff* pStaff = meas.GetParentStaff();
    if (!pStaff || doc.m_arrSystem.GetSize() == 0) return true;
    const short nIndex = pStaff->GetMeasIndex(&meas);
    if (nIndex < 0) return true;
    CQNSystem* pScore = doc.m_arrSystem.GetAt(0);
    std::vector<CQNMeas*> column;
    auto add = [&column, nIndex](CQNStaff* pOn) {
        if (CQNMeas* pColumn = pOn ? pOn->GetMeas(nIndex) : nullptr) column.push_back(pColumn);
    };
    if (pStaff->m_byObjectType == QNOBJ_OSSIA) {
        for (int i = 0; i < pScore->m_arrOssiaStaff.GetSize(); ++i)
            if (pScore->m_arrOssiaStaff.GetAt(i) == pStaff) add(pStaff);
    } else {
        for (short s = 0; s < pScore->GetStaffNum(); ++s) add(pScore->GetStaff(s));
    }
    for (CQNMeas* pColumn : column)
        if (!pColumn->ObjectBackup()) return false;
    for (CQNMeas* pColumn : column) RemoveChildren(pColumn, byKind, -1);
    return true;
}

// Frees a copy that did not make it into the score, whether or not the map took it.
void DiscardCopy(CQNMsg* pCopy) {
    CQNSystem* pSystem = pCopy->m_pSystem;
    if (pSystem && CQNSystem::IsLive(pSystem) && pCopy->m_dwKey != 0 && pSystem->GetMsgFromMap(pCopy->m_dwKey) == pCopy)
        pSystem->RemoveMsgFromMap(pCopy->m_dwKey);
    else
        delete pCopy;
}

}  // namespace

CQNMsg* CQNDoc::AddMsg(CQNObject* pTarget, CQNMsg* pMsg, int bOwned, int bPlace) {
    if (!pTarget || !pMsg) return nullptr;
    if (!IsEnoughMemory(1000000)) return nullptr;
    const bool bChordSymbol = pMsg->m_byKind == QNMSG_CHORDSYMBOL;
    // An old chord form becomes a chord symbol here, as a read would make it.
    const bool bOldForm = IsOldChordForm(pMsg->m_byKind);
    CQNMsg* pCopy = bChordSymbol || bOldForm ? new (std::nothrow) CChordSymbol : new (std::nothrow) CQNMsg;
    if (!pCopy) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pMsg->m_pSystem = pTarget->m_pSystem;
    pMsg->m_pParent = pTarget;
    // A chord symbol takes its root, bass, suffix, fret board and rhythm along; a
    // prototype of kind 69 that carries none of them gives its symbol part.
    const auto* pChordProto = bChordSymbol ? dynamic_cast<const CChordSymbol*>(pMsg) : nullptr;
    if (pChordProto)
        *static_cast<CChordSymbol*>(pCopy) = *pChordProto;
    else
        *pCopy = *pMsg;
    // A copy whose head data could not be made (memory ran out) would be a symbol
    // without its data (a text without its text): it is not added.
    if (pCopy->m_wHeadLen != (pMsg->m_pHead ? pMsg->m_wHeadLen : 0)) {
        delete pCopy;
        return nullptr;
    }
    if (bOldForm) static_cast<CChordSymbol*>(pCopy)->ConvertOldForm();
    // A MIDI event in a measure lasts at least one unit, as a read of the score makes it.
    if (pCopy->m_byKind == QNMSG_MIDIEVENT && pCopy->m_wLengthCode == 0 && AsMeas(pTarget)) pCopy->m_wLengthCode = 1;
    // A line that begins with its octave glyph is drawn that much shorter.
    if (pCopy->m_byKind == QNMSG_OCTAVE && pCopy->m_nHeadType == 0)
        pCopy->m_nCx = static_cast<short>(pCopy->m_nCx - (2 * m_nLineSpace + m_nLineSpace / 2 + 2));

    switch (pCopy->m_byKind) {
        case QNMSG_MEASREPEAT:
            RemoveChildren(pTarget, QNMSG_MEASREPEAT, pCopy->m_wLengthCode);
            if (bPlace) {
                if (pCopy->m_wLengthCode == 3) {
                    pCopy->m_nX = 256;  // on the closing bar line
                } else if (const CQNMeas* pMeas = AsMeas(pTarget)) {
                    const RECT& r = pMeas->m_rcMeas;
                    pCopy->m_nX = pMeas->AbsXToMeasX(static_cast<short>((r.right - r.left) / 2));
                }
                pCopy->m_nY = static_cast<short>(-m_nLineSpace);
                pMsg->m_nX = pCopy->m_nX;
                pMsg->m_nY = pCopy->m_nY;
            }
            break;
        case QNMSG_CODA:
        case QNMSG_METRONOME:
            // Only a measure has a column; under a symbol or staff the mark just goes in.
            if (CQNMeas* pMeas = AsMeas(pTarget); pMeas && !ClearColumn(*this, *pMeas, pCopy->m_byKind)) {
                delete pCopy;
                return nullptr;
            }
            break;
        default:
            break;
    }

    // The target's own insertion: a symbol answers the index (-1 failed), a measure or
    // staff 1 (0 out of memory or full, -1 without system). A refused copy is freed,
    // never left in no container.
    const BYTE byOwned = static_cast<BYTE>(bOwned & 0xFF);
    // An owned copy always gets a key of its own, whichever insertion takes it.
    if (byOwned) pCopy->m_dwKey = 0;
    const short r = pTarget->AddMsg(pCopy, byOwned, 1);
    const bool bDone = pTarget->m_byObjectType == QNOBJ_MSG ? r >= 0 : r == 1;
    if (!bDone) {
        DiscardCopy(pCopy);
        return nullptr;
    }
    // Without the owned flag an entry for a key the prototype already had refers to the
    // symbol of that key; the copy, which nothing would hold, is not kept.
    if (CQNSystem* pSystem = pCopy->m_pSystem; pSystem && pSystem->GetMsgFromMap(pCopy->m_dwKey) != pCopy) {
        CQNMsg* pHeld = pSystem->GetMsgFromMap(pCopy->m_dwKey);
        delete pCopy;
        pCopy = pHeld;
        if (!pCopy) return nullptr;
    }
    pMsg->m_dwKey = pCopy->m_dwKey;
    if (pMsg->m_byKind == QNMSG_MIDIEVENT) {
        const CQNMeas* pMeas = EnclosingMeas(pTarget);
        const short nStart = static_cast<short>(MulDiv(pMeas ? pMeas->WholeCount : 0, pMsg->m_nX, 256));
        pMsg->UpdateStartTime(nStart, 0, 1);
        // The stored event plays at its place too.
        pCopy->UpdateStartTime(nStart, 0, 1);
    }
    // The measure's list is sorted anew, and at one x its order is the time order: the
    // measure is timed as its save reads back. A mark under a note is listed too and
    // can change that order among the notes at its x, so a symbol's measure settles
    // as well.
    if (CQNMeas* pMeas = EnclosingMeas(pTarget)) SettleMeasAsRead(*pMeas);
    m_bModified = 1;
    return pCopy;
}

CQNMsg* CQNDoc::AddMsg(CQNPage* pPage, CQNMsg* pMsg, int, int bBackup) {
    if (!pPage || !pMsg) return nullptr;
    auto* pCopy = new (std::nothrow) CQNMsg;
    if (!pCopy) {
        ShowErrorMessage(1);
        return nullptr;
    }
    // The copy alone becomes the page's: the symbol given may belong to another
    // document (part extraction copies from the score) and stays as it was.
    *pCopy = *pMsg;
    pCopy->m_byParentType = QNOBJ_PAGE;
    pCopy->m_pPage = pPage;
    pCopy->m_pParent = nullptr;
    pCopy->m_pSystem = nullptr;
    // A page holds its symbols outside the message map, and a read gives them no key:
    // a key the prototype brings from a measure (a moved symbol's) names nothing here.
    pCopy->m_dwKey = 0;
    // A copy without its head data, or whose page cannot be backed up, is not added.
    if (pCopy->m_wHeadLen != (pMsg->m_pHead ? pMsg->m_wHeadLen : 0)) {
        delete pCopy;
        return nullptr;
    }
    if (bBackup) {
        ResetBackup();
        if (!pPage->Backup()) {
            delete pCopy;
            return nullptr;
        }
    }
    pCopy->MakeMsgCtrlPoint();
    pPage->AddMsg(pCopy);
    m_bModified = 1;
    return pCopy;
}

namespace {

// The index of a symbol in a list, by pointer; -1 when it is not there.
short IndexOf(CQNObject* pHolder, const CQNMsg* pMsg) {
    return ForEachMsgAt(pHolder, [pMsg](const CQNMsg* pChild, short) {
        return pChild == pMsg ? MsgWalk::Stop : MsgWalk::Next;
    });
}

// The index of the entry that holds a key; -1 when none.
short EntryOf(const CQNObject* pHolder, DWORD dwKey) {
    for (int i = 0; i < pHolder->m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* pEntry = pHolder->m_arrMsgEntry.GetAt(i);
        if (pEntry && pEntry->dwKey == dwKey) return static_cast<short>(i);
    }
    return -1;
}

CQNMeas* MeasOf(const CQNMsg* pMsg) {
    if (!pMsg->m_pParent || pMsg->m_pParent->m_byObjectType != QNOBJ_MEAS) return nullptr;
    return static_cast<CQNMeas*>(pMsg->m_pParent);
}

// A bracket goes with the ratio of every note, rest and chord that held it; the
// measure is re-timed. Its measure is that of its notes.
int DeleteTupletBracket(CQNMsg* pBracket) {
    CQNSystem* pSystem = pBracket->m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return 0;
    CQNMeas* pMeas = nullptr;
    CQNObject* pParent = pBracket->m_pParent;
    if (pBracket->m_byParentType == QNOBJ_MEAS && pParent) {
        pMeas = static_cast<CQNMeas*>(pParent);
    } else if (pBracket->m_byParentType == QNOBJ_MSG && CQNMsg::IsValidMsg(static_cast<CQNMsg*>(pParent), pSystem)) {
        pMeas = MeasOf(static_cast<CQNMsg*>(pParent));
    } else if (pBracket->m_lValue > 0) {
        if (CQNMsg* pFirst = pSystem->GetMsgFromMap(static_cast<DWORD>(pBracket->m_lValue))) pMeas = MeasOf(pFirst);
    }
    if (pMeas) {
        pMeas->ResetGetNextMsg(1, 0, 0);
        std::vector<DWORD> keys;
        for (int i = 0; i < pMeas->NextMsgArray.GetSize(); ++i) keys.push_back(pMeas->NextMsgArray.GetAt(i));
        for (DWORD k : keys) {
            CQNMsg* p = pSystem->GetMsgFromMap(k);
            if (p && (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST || p->m_byKind == QNMSG_CHORD))
                p->RemoveTuplet(pBracket);
        }
        pMeas->UpdateStartTime(0, 0, 0, 0);
    }
    pSystem->RemoveMsgFromMap(pBracket->m_dwKey);
    return 1;
}

// The notes of a chord or beam go with it: their ties and slurs come off first, so that
// no note outside keeps a curve naming one of them. Members nest a few levels at most;
// a deeper tree is not followed.
void TakeMembersCurvesOff(CQNDoc& doc, CQNMsg& container, int nDepth) {
    if (nDepth > 16) return;
    ForEachMsg(&container, [&doc, nDepth](CQNMsg* pMember) {
        if (pMember->m_byKind == QNMSG_NOTE)
            doc.TieSlurMsgDelProc(pMember);
        else if (pMember->m_byKind == QNMSG_CHORD || pMember->m_byKind == QNMSG_BEAM)
            TakeMembersCurvesOff(doc, *pMember, nDepth + 1);
    });
}

}  // namespace

int CQNDoc::DeleteMsg(CQNMsg* pMsg, int bRespace) {
    if (!pMsg) return 0;
    m_bModified = 1;
    RemoveAllCopyIdMap();
    // A page-level symbol: out of its page's list and deleted.
    if (pMsg->m_byParentType == QNOBJ_PAGE || (pMsg->m_pPage && pMsg->m_pPage != DocumentSymbolPage())) {
        for (int p = 0; p < m_arrPage.GetSize(); ++p) {
            CQNPage* pPage = m_arrPage.GetAt(p);
            for (short i = 0; i < pPage->GetMsgNum(); ++i) {
                if (pPage->GetMsg(i) != pMsg) continue;
                pPage->RemoveMsg(i);
                return 1;
            }
        }
        return 0;
    }
    CQNSystem* pSystem = pMsg->m_pSystem;
    switch (pMsg->m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST: {
            TupletMsgDelProc(pMsg);
            TieSlurMsgDelProc(pMsg);
            // The MIDI events up to the next note belonged to this one, unless other
            // notes of its chord stay.
            CQNMsg* pChord = m_pPointedChord && CQNMsg::IsValidMsg(m_pPointedChord, pSystem) ? m_pPointedChord : nullptr;
            if (CQNMeas* pOwn = MeasOf(pMsg); pOwn && (!pChord || pChord->GetMsgNum() == 1))
                pOwn->RemoveMidiMsgFromXToNextNote(pMsg->m_nX);
            break;
        }
        case QNMSG_CHORD:
            // A bracket that starts or ends on one of its notes passes to a note that stays.
            TupletMsgDelProc(pMsg);
            TakeMembersCurvesOff(*this, *pMsg, 0);
            break;
        case QNMSG_BEAM:
            TakeMembersCurvesOff(*this, *pMsg, 0);
            break;
        case QNMSG_TIE:
        case QNMSG_SLUR:
            return RemoveTieSlur(pMsg, nullptr);
        case QNMSG_TUPLET:
            return DeleteTupletBracket(pMsg);
        case QNMSG_CLEF: {
            CQNMeas* pMeas = MeasOf(pMsg);
            const bool bListed = pMeas && IndexOf(pMeas, pMsg) >= 0;
            UpdateDelClefType(pMsg);
            return bListed ? 1 : 0;
        }
        case QNMSG_CODA: {
            // A coda its parent does not list is looked for where the hit fields say.
            CQNObject* pParent = pMsg->m_pParent;
            const short i = pParent ? IndexOf(pParent, pMsg) : static_cast<short>(-1);
            if (i >= 0) {
                pParent->RemoveMsgAt(i);
                return 1;
            }
            break;
        }
        default: {
            CQNObject* pParent = pMsg->m_pParent;
            if (!pParent) return 0;
            const short i = IndexOf(pParent, pMsg);
            if (i < 0) return 0;
            pParent->RemoveMsgAt(i);
            return 1;
        }
    }

    // A note, rest, beam or chord. The hit chord and hit beam say which list holds a
    // member; a pointer that no longer names a live symbol counts as unset.
    if (m_pPointedChord && !CQNMsg::IsValidMsg(m_pPointedChord, pSystem)) m_pPointedChord = nullptr;
    if (m_pPointedBeam && !CQNMsg::IsValidMsg(m_pPointedBeam, pSystem)) m_pPointedBeam = nullptr;
    CQNMeas* pMeas = MeasOf(pMsg);
    const BYTE byVoice = pMsg->m_byVoice;
    // A note shown on another staff takes part in that staff's accidentals.
    CQNMeas* pShownMeas = nullptr;
    if (pMeas && (pMsg->m_wFlags & QNFLAG_ON_STAFF_ABOVE))
        pShownMeas = pMeas->GetUpMeas();
    else if (pMeas && (pMsg->m_wFlags & QNFLAG_ON_STAFF_BELOW))
        pShownMeas = pMeas->GetDownMeas();
    CQNObject* pContainer = m_pPointedChord ? static_cast<CQNObject*>(m_pPointedChord)
                            : m_pPointedBeam ? static_cast<CQNObject*>(m_pPointedBeam)
                                             : static_cast<CQNObject*>(pMeas);
    if (!pContainer) return 0;
    const short nIndex = IndexOf(pContainer, pMsg);
    if (nIndex < 0) return 0;

    // Lyrics hang under a chord's first note: they move on to the next one.
    std::vector<CQNMsg*> lyrics;
    if (m_pPointedChord && nIndex == 0) {
        ForEachMsgAt(pMsg, [pMsg, &lyrics](CQNMsg* pChild, short i) {
            if (pChild->m_byKind != QNMSG_LYRIC) return MsgWalk::Next;
            lyrics.push_back(pChild);
            pMsg->RemoveAt(i);  // the entry only: the lyric stays alive
            return MsgWalk::Removed;
        });
    }
    // Lyrics that find no new note are destroyed rather than left unowned.
    auto dropLyrics = [&lyrics, pSystem]() {
        for (CQNMsg* pLyric : lyrics)
            if (pSystem && CQNSystem::IsLive(pSystem) && pSystem->GetMsgFromMap(pLyric->m_dwKey) == pLyric)
                pSystem->RemoveMsgFromMap(pLyric->m_dwKey);
        lyrics.clear();
    };

    pContainer->RemoveMsgAt(nIndex);
    if (pContainer != pMeas && pContainer->GetMsgNum() == 0) {
        auto* pEmpty = static_cast<CQNMsg*>(pContainer);
        if (m_pPointedChord == pEmpty) m_pPointedChord = nullptr;
        if (m_pPointedBeam == pEmpty) m_pPointedBeam = nullptr;
        DeleteMsg(pEmpty, bRespace);
        m_pPointedChord = nullptr;
        m_pPointedBeam = nullptr;
        dropLyrics();
        return 1;
    }
    if (m_pPointedChord && !lyrics.empty()) {
        CQNMsg* pNewFirst = m_pPointedChord->GetMsg(0);
        for (CQNMsg* pLyric : lyrics) {
            auto* pEntry = pNewFirst ? new (std::nothrow) tagMSGENTRY : nullptr;
            if (!pEntry) break;
            pLyric->m_pParent = pNewFirst;
            pEntry->dwKey = pLyric->m_dwKey;
            pEntry->byOwned = 1;
            pNewFirst->m_arrMsgEntry.Add(pEntry);
        }
        // Those not re-attached (no note, or no memory for an entry) go.
        std::vector<CQNMsg*> left;
        for (CQNMsg* pLyric : lyrics)
            if (pNewFirst == nullptr || pLyric->m_pParent != pNewFirst) left.push_back(pLyric);
        lyrics.swap(left);
        dropLyrics();
    }

    // A chord left with one note gives way to it: the note takes the chord's entry.
    if (CQNMsg* pChord = m_pPointedChord) {
        m_pPointedChord = nullptr;
        CQNObject* pHolder = m_pPointedBeam ? static_cast<CQNObject*>(m_pPointedBeam) : pChord->m_pParent;
        CQNMsg* pRest = pChord->GetMsgNum() == 1 ? pChord->GetMsg(0) : nullptr;
        if (pChord->GetMsgNum() <= 1 && pRest && pHolder) {
            const short h = EntryOf(pHolder, pChord->m_dwKey);
            if (h >= 0) {
                const DWORD dwChordKey = pChord->m_dwKey;
                pHolder->m_arrMsgEntry.GetAt(h)->dwKey = pRest->m_dwKey;
                pChord->RemoveAt(0);  // the entry only: the note lives on
                if (pSystem && CQNSystem::IsLive(pSystem)) pSystem->RemoveMsgFromMap(dwChordKey);
            }
        }
    }

    // A beam gives up the rests at its ends, and dissolves when one member is left.
    if (CQNMsg* pBeam = m_pPointedBeam) {
        m_pPointedBeam = nullptr;
        if (pMeas) {
            // A member is listed in the measure before the beam lets it go: one the
            // measure cannot take stays in the beam rather than be lost.
            for (short i = static_cast<short>(pBeam->GetMsgNum() - 1); i >= 0; --i) {
                CQNMsg* pMember = pBeam->GetMsg(i);
                if (!pMember) continue;
                if (pMember->m_byKind != QNMSG_REST || pMeas->AddMsg(pMember, 1) != 1) break;
                pBeam->RemoveAt(i);
            }
            while (pBeam->GetMsgNum() > 0) {
                CQNMsg* pMember = pBeam->GetMsg(0);
                if (!pMember || pMember->m_byKind != QNMSG_REST || pMeas->AddMsg(pMember, 1) != 1) break;
                pBeam->RemoveAt(0);
            }
            CQNMsg* pLast = pBeam->GetMsgNum() == 1 ? pBeam->GetMsg(0) : nullptr;
            if (pBeam->GetMsgNum() == 1 && (!pLast || pMeas->AddMsg(pLast, 1) == 1)) {
                pBeam->RemoveAt(0);
                const short b = IndexOf(pMeas, pBeam);
                if (b >= 0) pMeas->RemoveMsgAt(b);
            } else if (pBeam->GetMsgNum() == 0) {
                DeleteMsg(pBeam, bRespace);
            }
        }
    }

    if (pMeas) {
        // Re-spacing times the measure by its new places; without it the measure is
        // timed as a read of the save times it all the same.
        if (bRespace)
            pMeas->NoteSpaceOrder(byVoice, 1, 0);
        else
            SettleMeasAsRead(*pMeas);
    }
    // The accidentals the removed note showed or cancelled are decided again.
    if (CQNMeas* pAccidentals = pShownMeas ? pShownMeas : pMeas) pAccidentals->UpdateNoteKeySignature(0, 0, 1, 0);
    return 1;
}
