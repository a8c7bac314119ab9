// Which header elements (clef, key signature, time signature, left line) a staff and
// each of its measures show, and the check that drops children a beam or chord may not
// hold.
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// The four elements: value bit 1 << k, override mark 0x10 << k.
constexpr int kViewElements = 4;

}  // namespace

CQNStaff* CQNDoc::GetViewAttrStaff(short nStaff) {
    if (nStaff < 0) {
        // Bit 15 names the first staff of the selected ossia line.
        CQNPage* pPage = GetPage(m_nCurPage);
        CQNBlock* pOssia = pPage ? pPage->IsOssiaSelected() : nullptr;
        return pOssia && pOssia->GetStaffNum() > 0 ? pOssia->GetStaff(0) : nullptr;
    }
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || nStaff >= pSystem->GetStaffNum()) return nullptr;
    return pSystem->m_arrStaff.GetAt(nStaff);
}

void CQNDoc::SetMeasViewAttr(short nStaff, short nFirst, short nLast, unsigned char byFlags) {
    if (!IsEnoughMemory(1000000)) return;
    CQNStaff* pStaff = GetViewAttrStaff(nStaff);
    if (!pStaff || nFirst < 0) return;
    // A step of its own; every measure is backed up before the first one changes.
    ResetBackup();
    for (short i = nFirst; i <= nLast; ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        if (!pMeas) break;
        if (!pMeas->ObjectBackup()) return;
    }
    for (short i = nFirst; i <= nLast; ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        if (!pMeas) break;
        BYTE by = pMeas->m_byViewAttr;
        for (int k = 0; k < kViewElements; ++k) {
            const BYTE m = static_cast<BYTE>(1 << k);
            const BYTE mark = static_cast<BYTE>(0x10 << k);
            if (byFlags & mark)
                by = static_cast<BYTE>(((byFlags & m) ? (by | m) : (by & ~m)) | mark);
            else if (byFlags & m)
                by = static_cast<BYTE>((by | m) & ~mark);
        }
        pMeas->m_byViewAttr = by;
    }
    m_bModified = 1;
}

unsigned char CQNDoc::GetMeasViewAttr(short nStaff, short nMeas) {
    CQNStaff* pStaff = GetViewAttrStaff(nStaff);
    // A measure past the staff's end has no byte: 0, as for a staff that is not there.
    CQNMeas* pMeas = pStaff && nMeas >= 0 ? pStaff->GetMeas(nMeas) : nullptr;
    return pMeas ? pMeas->m_byViewAttr : 0;
}

void CQNDoc::SetStaffViewAttr(short nStaff, unsigned char byFlags, unsigned long, int nSizePercent) {
    CQNStaff* pStaff = GetViewAttrStaff(nStaff);
    if (!pStaff) return;
    BYTE by = pStaff->m_byVisible;
    for (int k = 0; k < kViewElements; ++k) {
        const BYTE m = static_cast<BYTE>(1 << k);
        if (!(byFlags & (0x10 << k))) continue;
        by = static_cast<BYTE>((byFlags & m) ? (by | m) : (by & ~m));
    }
    // No undo step of its own: an earlier pending one would undo part of this.
    if (by != pStaff->m_byVisible || pStaff->m_nValue != static_cast<short>(nSizePercent)) DropObjectBackups();
    pStaff->m_byVisible = by;
    pStaff->m_nValue = static_cast<short>(nSizePercent);
    m_bModified = 1;
}

unsigned char CQNDoc::GetStaffViewAttr(short nStaff, int& nSizePercent) {
    CQNStaff* pStaff = GetViewAttrStaff(nStaff);
    if (!pStaff) return 0;
    if (nStaff < 0) nSizePercent = pStaff->m_nValue;
    return pStaff->m_byVisible;
}

void CQNMsg::TestMsgStruct() {
    if (m_byKind != QNMSG_BEAM && m_byKind != QNMSG_CHORD) return;
    ForEachMsgAt(this, [this](CQNMsg* pChild, short i) {
        const BYTE k = pChild->m_byKind;
        if (k == QNMSG_NOTE || k == QNMSG_REST || k == QNMSG_CHORD) {
            pChild->TestMsgStruct();
            return MsgWalk::Next;
        }
        RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
}

void CQNSystem::TestSystemStruct() {
    for (auto* pList : {&m_arrStaff, &m_arrOssiaStaff}) {
        for (int s = 0; s < pList->GetSize(); ++s) {
            CQNStaff* pStaff = pList->GetAt(s);
            if (!pStaff) continue;
            for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                if (!pMeas) continue;
                ForEachMsgAt(pMeas, [](CQNMsg* pMsg, short) {
                    pMsg->TestMsgStruct();
                    return MsgWalk::Next;
                });
            }
        }
    }
}
