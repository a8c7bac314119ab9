// Editing services of the document: the line of a measure, page-level symbols, the
// clef command and symbol removal.
#include <new>
#include <vector>

#include "User.h"
#include "Window.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "notation/TieSlur.h"

CQNBlock* CQNDoc::GetBlockByMeas(CQNMeas* pMeas) {
    if (!pMeas) return nullptr;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    if (!pStaff) return nullptr;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    if (nIndex < 0) return nullptr;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        const CQNPage* pPage = m_arrPage.GetAt(p);
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b) {
            CQNBlock* pBlock = pPage->m_arrBlock.GetAt(b);
            if (pBlock->m_nFirstMeas <= nIndex && nIndex < pBlock->m_nFirstMeas + pBlock->m_nMeasCount) return pBlock;
        }
    }
    return nullptr;
}

CQNMsg* CQNDoc::AddMsg(CQNPage* pPage, CQNMsg* pMsg, int, int bBackup) {
    if (!pPage || !pMsg) return nullptr;
    if (bBackup) {
        ResetBackup();
        pPage->Backup();
    }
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
    pCopy->MakeMsgCtrlPoint();
    pPage->AddMsg(pCopy);
    m_bModified = 1;
    return pCopy;
}

namespace {

bool HoldsClefSymbol(CQNMeas* pMeas) {
    return FindMsg(pMeas, [](const CQNMsg* pMsg) { return pMsg->m_byKind == QNMSG_CLEF; }) != nullptr;
}

}  // namespace

int CQNDoc::UpdateClefType(CQNMeas* pMeas, short nClef, int nX) {
    if (!pMeas) return 0;
    CQNStaff* pStaff = pMeas->GetParentStaff();
    if (!pStaff) return 0;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    if (nIndex < 0) return 0;
    const bool bStaffHeader = nIndex == 0 && nX <= pMeas->m_nContentX;
    if (!bStaffHeader && (pStaff->m_byLineType == 2 || pStaff->m_byLineType == 3 || pStaff->m_byLineType == 5)) {
        MessageBeep(0x00FFFFFF);
        return 0;
    }
    // The head of the first measure includes x equal to the content start: a new
    // measure, not yet drawn, has no head width, and x 0 must still reach the staff.
    if (bStaffHeader && nClef != 8 && nClef != 9) {
        if (pStaff->m_byClef == 8) {
            pStaff->m_byLineType = 1;
            for (BYTE& c : pStaff->m_byChannel) c = 0;
        }
        pStaff->m_byClef = static_cast<BYTE>(nClef);
    }
    m_bModified = 1;

    LONG nStart = nIndex;
    const bool bFirstOfLine = m_pCurBlock && m_pCurBlock->m_nFirstMeas == nIndex;
    if (nX > pMeas->m_nContentX || !bFirstOfLine) {
        auto clefAfter = [pMeas, nX](const CQNMsg* pMsg) {
            return pMsg->m_byKind == QNMSG_CLEF && pMeas->GetRealPosX(pMsg) > nX;
        };
        if (FindMsg(pMeas, clefAfter)) return 1;
        if (nX > pMeas->m_nContentX) nStart = nIndex + 1;
    }
    CQNMeas* pStartMeas = pStaff->GetMeas(nStart);
    if (!pStartMeas) return 1;
    const BYTE byOld = pStartMeas->m_byClef;
    if (nClef != byOld && nStart == 0 && nClef == 8)
        for (BYTE& c : pStaff->m_byChannel) c = 9;  // the percussion channel
    for (LONG j = nStart; j < pStaff->GetMeasNum(); ++j) {
        CQNMeas* m = pStaff->GetMeas(j);
        if (!m || m->m_byClef != byOld) break;
        m->m_byClef = static_cast<BYTE>(nClef);
        if (pStaff->m_byLineType != 1) {
            if (CQNMeas* pUp = m->GetUpMeas()) pUp->DeleteAllUpDownMsg(0, 1);
            if (CQNMeas* pDown = m->GetDownMeas()) pDown->DeleteAllUpDownMsg(1, 0);
        }
        // The notes keep their pitches and move to where the new clef writes them.
        m->SetParamFromMidiKey();
        if (HoldsClefSymbol(m)) break;
    }
    return 1;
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
            for (short i = static_cast<short>(pBeam->GetMsgNum() - 1); i >= 0; --i) {
                CQNMsg* pMember = pBeam->GetMsg(i);
                if (!pMember) continue;
                if (pMember->m_byKind != QNMSG_REST) break;
                pBeam->RemoveAt(i);
                pMeas->AddMsg(pMember, 1);
            }
            while (pBeam->GetMsgNum() > 0) {
                CQNMsg* pMember = pBeam->GetMsg(0);
                if (!pMember) continue;
                if (pMember->m_byKind != QNMSG_REST) break;
                pBeam->RemoveAt(0);
                pMeas->AddMsg(pMember, 1);
            }
            if (pBeam->GetMsgNum() == 1) {
                CQNMsg* pMember = pBeam->GetMsg(0);
                pBeam->RemoveAt(0);
                const short b = IndexOf(pMeas, pBeam);
                if (b >= 0) pMeas->RemoveMsgAt(b);
                if (pMember) pMeas->AddMsg(pMember, 1);
            } else if (pBeam->GetMsgNum() == 0) {
                DeleteMsg(pBeam, bRespace);
            }
        }
    }

    if (pMeas) {
        pMeas->UpdateStartTime(byVoice, 1, 1, 0);
        if (bRespace) pMeas->NoteSpaceOrder(byVoice, 1, 0);
    }
    // The accidentals the removed note showed or cancelled are decided again.
    if (CQNMeas* pAccidentals = pShownMeas ? pShownMeas : pMeas) pAccidentals->UpdateNoteKeySignature(0, 0, 1, 0);
    return 1;
}
