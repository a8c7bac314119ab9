// A page: its lines, ossia lines and page-level symbols, margins and hit tests.
#include "model/QNPage.h"

#include <algorithm>
#include <new>

#include "File.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/LineCopies.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"

CQNPage::CQNPage() : m_rcPage{0, 0, 0, 0}, m_rcSavePage{0, 0, 0, 0}, m_pDoc(nullptr), m_rcPageShadow{0, 0, 0, 0} {}

CQNPage::CQNPage(CQNFileInfo*) : CQNPage() {}

namespace {

template <class T>
void DeleteAll(CTypedPtrArray<CPtrArray, T*>& arr) {
    for (int i = 0; i < arr.GetSize(); ++i) delete arr.GetAt(i);
    arr.RemoveAll();
}

// A page point relative to a line's top left corner.
POINT LineRelative(POINT pt, const CQNBlock& line) {
    return RelativeTo(pt, line.m_rcBlock.left, line.m_rcBlock.top);
}

}  // namespace

CQNPage::~CQNPage() {
    // Nothing of the document may go on naming the page (its lines see to themselves).
    if (m_pDoc) m_pDoc->ForgetDeleted(this);
    DeleteAll(m_arrBlock);
    DeleteAll(m_arrOssiaBlock);
    DeleteAll(m_arrMsg);
    for (auto* pCopies : {&m_arrBlockShadow, &m_arrOssiaBlockShadow}) {
        for (int i = 0; i < pCopies->GetSize(); ++i) DeleteLineCopy(m_pDoc, pCopies->GetAt(i));
        pCopies->RemoveAll();
    }
    DeleteAll(m_arrMsgShadow);
}

int CQNPage::Create(CQNFileInfo* pFileInfo) {
    if (!pFileInfo) return 0;
    m_rcPage.left = pFileInfo->m_nLeftMargin;
    m_rcPage.top = pFileInfo->m_nTopMargin;
    m_rcPage.right = pFileInfo->m_nLeftMargin + pFileInfo->m_lPrintWidth;
    m_rcPage.bottom = pFileInfo->m_nTopMargin + pFileInfo->m_lPrintHeight;
    return 1;
}

// ---- lines --------------------------------------------------------------------------------

CQNBlock* CQNPage::AddBlock(CQNSystem* pSystem, LONG nFirst, LONG nCount, POINT pt, int nIndent) {
    auto* pBlock = new (std::nothrow) CQNBlock;
    if (!pBlock) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pBlock->m_nIndent = static_cast<short>(nIndent);
    if (!pBlock->Create(this, pt, pSystem, nFirst, static_cast<short>(nCount))) {
        delete pBlock;
        return nullptr;
    }
    if (m_pDoc) pBlock->m_nPlanMeasCount = m_pDoc->m_FileInfo.m_nMeasPerBlock;
    m_arrBlock.Add(pBlock);
    return pBlock;
}

CQNBlock* CQNPage::AddBlock(CQNSystem* pSystem, LONG nFirst, LONG nCount) {
    POINT pt{1, m_pDoc ? m_pDoc->m_FileInfo.m_nFirstBlockTop : 0};
    if (CQNBlock* pLast = GetBlock(static_cast<short>(GetBlockNum() - 1))) {
        pt.x = pLast->m_rcBlock.left;
        pt.y = pLast->m_rcBlock.top + 1;
        if (pLast->m_arrStaffY.GetSize() > 0) pt.y += static_cast<short>(pLast->m_arrStaffY[pLast->m_arrStaffY.GetSize() - 1]);
        if (m_pDoc) pt.y += m_pDoc->m_FileInfo.m_nBlockGap * m_pDoc->m_nLineSpace;
    }
    return AddBlock(pSystem, nFirst, nCount, pt, 0);
}

short CQNPage::AddBlock(CQNBlock* pBlock, int bKeepPlace) {
    if (!pBlock) return GetBlockNum();
    if (!bKeepPlace) {
        const LONG nWidth = pBlock->m_rcBlock.right - pBlock->m_rcBlock.left;
        const LONG nHeight = pBlock->m_rcBlock.bottom - pBlock->m_rcBlock.top;
        LONG top = m_pDoc ? m_pDoc->m_FileInfo.m_nFirstBlockTop : 0;
        if (CQNBlock* pLast = GetBlock(static_cast<short>(GetBlockNum() - 1))) {
            top = pLast->m_rcBlock.top;
            if (pLast->m_arrStaffY.GetSize() > 0)
                top += static_cast<short>(pLast->m_arrStaffY[pLast->m_arrStaffY.GetSize() - 1]);
            if (m_pDoc) top += m_pDoc->m_FileInfo.m_nBlockGap * m_pDoc->m_nLineSpace;
        }
        pBlock->m_rcBlock.top = top;
        pBlock->m_rcBlock.bottom = top + nHeight;
        pBlock->m_rcBlock.right = pBlock->m_rcBlock.left + nWidth;
    }
    pBlock->m_pPage = this;
    if (m_pDoc) pBlock->m_nPlanMeasCount = m_pDoc->m_FileInfo.m_nMeasPerBlock;
    m_arrBlock.Add(pBlock);
    return GetBlockNum();
}

short CQNPage::RemoveBlock(short nIndex) {
    if (nIndex < 0 || nIndex >= GetBlockNum() || !m_arrBlock.GetAt(nIndex)) return -1;
    delete m_arrBlock.GetAt(nIndex);
    m_arrBlock.RemoveAt(nIndex);
    return GetBlockNum();
}

CQNBlock* CQNPage::GetBlock(short nIndex) const {
    if (nIndex < 0 || nIndex >= GetBlockNum()) return nullptr;
    return m_arrBlock.GetAt(nIndex);
}

int CQNPage::MoveBlock(CQNBlock* pBlock, int nStaff, POINT d) {
    int nIndex = -1;
    for (int i = 0; i < GetBlockNum() && nIndex < 0; ++i)
        if (m_arrBlock.GetAt(i) == pBlock) nIndex = i;
    if (nIndex < 0) return 0;
    // The drag moves the line itself: its left edge by d.x and, for staff 0, the line
    // and every line below it by d.y. Moving them here again would carry them twice
    // as far as asked.
    return pBlock->SetStaffPos(static_cast<short>(nStaff), d, 1) ? 1 : 0;
}

void CQNPage::UpdateMeasXY() {
    for (int i = 0; i < m_arrBlock.GetSize(); ++i) m_arrBlock.GetAt(i)->UpdateMeasXY(1, 0, 1);
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i) m_arrOssiaBlock.GetAt(i)->UpdateMeasXY(1, 0, 1);
}

bool ForEachShownMeas(const CQNPage& page, const std::function<bool(const tagSHOWNMEAS&)>& visit) {
    for (const bool bOssia : {false, true}) {
        const auto& blocks = bOssia ? page.m_arrOssiaBlock : page.m_arrBlock;
        for (int b = 0; b < blocks.GetSize(); ++b) {
            CQNBlock* pBlock = blocks.GetAt(b);
            if (!pBlock) continue;
            const int nStaves = std::min<int>(pBlock->GetStaffNum(), pBlock->m_arrStaffY.GetSize());
            for (int s = 0; s < nStaves; ++s) {
                CQNStaff* pStaff = pBlock->GetStaff(static_cast<short>(s));
                if (!pStaff) continue;
                for (int j = 0; j < pBlock->m_nMeasCount && j < pBlock->m_arrMeasX.GetSize(); ++j) {
                    CQNMeas* pMeas = pStaff->GetMeas(pBlock->m_nFirstMeas + j);
                    if (!pMeas) break;
                    const tagSHOWNMEAS shown{pBlock,  static_cast<short>(b), bOssia, static_cast<short>(s),
                                             pStaff, static_cast<short>(j), pMeas};
                    if (visit(shown)) return true;
                }
            }
        }
    }
    return false;
}

// ---- page-level symbols ------------------------------------------------------------------------

short CQNPage::AddMsg(CQNMsg* pMsg) { return static_cast<short>(m_arrMsg.Add(pMsg)); }

CQNMsg* CQNPage::GetMsg(short nIndex) const {
    if (nIndex < 0 || nIndex >= GetMsgNum()) return nullptr;
    return m_arrMsg.GetAt(nIndex);
}

short CQNPage::InsertMsg(short nIndex, CQNMsg* pMsg) {
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetMsgNum()) nIndex = GetMsgNum();
    m_arrMsg.InsertAt(nIndex, pMsg);
    return nIndex;
}

void CQNPage::RemoveMsg(short nIndex) {
    if (nIndex < 0 || nIndex >= GetMsgNum()) return;
    delete m_arrMsg.GetAt(nIndex);
    m_arrMsg.RemoveAt(nIndex);
}

// ---- margins ------------------------------------------------------------------------------------

void CQNPage::RespaceLines(short d) {
    auto respace = [d](CQNBlock* pBlock) {
        const short n = pBlock->m_nMeasCount;
        if (n <= 0 || pBlock->m_arrMeasX.GetSize() < n + 1) return;
        short q = static_cast<short>(d / n);
        short r = static_cast<short>(d % n);
        CWordArray& x = pBlock->m_arrMeasX;
        CWordArray w;
        w.SetSize(n);
        for (short i = 0; i < n; ++i) w[i] = static_cast<WORD>(x[i + 1] - x[i]);
        for (short j = 1; j <= n; ++j) {
            const int base = static_cast<short>(x[j - 1]) + static_cast<short>(w[j - 1]);
            if (j == n) {
                x[j] = static_cast<WORD>(base - q - r);
            } else if (q != 0) {
                x[j] = static_cast<WORD>(base - q);
            } else if (r != 0) {
                const short s = r > 0 ? 1 : -1;
                x[j] = static_cast<WORD>(base - s);
                r = static_cast<short>(r - s);
            } else {
                x[j] = static_cast<WORD>(base);
            }
        }
        pBlock->UpdateMeasXY(0, 0, 0);
    };
    for (int i = 0; i < m_arrBlock.GetSize(); ++i) respace(m_arrBlock.GetAt(i));
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i) respace(m_arrOssiaBlock.GetAt(i));
}

void CQNPage::SetLeftMargin(short nLeft) {
    const short d = static_cast<short>(nLeft - m_rcPage.left);
    if (d == 0) return;
    RespaceLines(d);
    m_rcPage.left = nLeft;
}

void CQNPage::SetRightMargin(short nRight) {
    const short d = static_cast<short>(m_rcPage.right - nRight);
    if (d == 0) return;
    RespaceLines(d);
    m_rcPage.right = nRight;
}

void CQNPage::SetTopMargin(short nTop) { m_rcPage.top = nTop; }

void CQNPage::SetDownMargin(short nBottom) { m_rcPage.bottom = nBottom; }

void CQNPage::SetMargin(short nTop, short nBottom, short nLeft, short nRight) {
    SetLeftMargin(nLeft);
    SetRightMargin(nRight);
    SetTopMargin(nTop);
    SetDownMargin(nBottom);
}

// ---- hit tests ---------------------------------------------------------------------------------------

CQNMeas* CQNPage::GetMeasFromPoint(POINT pt, POINT* pOut) {
    for (int i = 0; i < m_arrBlock.GetSize(); ++i)
        if (CQNMeas* pMeas = m_arrBlock.GetAt(i)->GetMeasFromPoint(pt, pOut, nullptr, nullptr)) return pMeas;
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i)
        if (CQNMeas* pMeas = m_arrOssiaBlock.GetAt(i)->GetMeasFromPoint(pt, pOut, nullptr, nullptr)) return pMeas;
    return nullptr;
}

CQNBlock* CQNPage::GetBlockFromPoint(POINT pt, POINT* pOut) {
    for (const auto* pList : {&m_arrBlock, &m_arrOssiaBlock}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNBlock* pBlock = pList->GetAt(i);
            if (!PtInRect(&pBlock->m_rcBlock, pt)) continue;
            if (pOut) *pOut = LineRelative(pt, *pBlock);
            return pBlock;
        }
    }
    return nullptr;
}

CQNMsg* CQNPage::GetCtrlPointedMsg(POINT pt, BYTE byVoice, POINT ptExtra) {
    for (int i = 0; i < m_arrMsg.GetSize(); ++i) {
        CQNMsg* pMsg = m_arrMsg.GetAt(i);
        if (!pMsg || (byVoice != 0 && pMsg->m_byVoice != byVoice)) continue;
        const POINT p = MovedPoint(pt, -pMsg->m_nX, -pMsg->m_nY);
        if (CQNMsg* pHit = pMsg->GetCtrlPointedMsg(p, 0, ptExtra)) return pHit;
    }
    return nullptr;
}

CQNBlock* CQNPage::GetCtrlPointedStaff(POINT pt, short* pStaff) {
    for (const auto* pList : {&m_arrBlock, &m_arrOssiaBlock}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNBlock* pBlock = pList->GetAt(i);
            const short n = pBlock->GetCtrlPointedStaff(LineRelative(pt, *pBlock));
            if (pStaff) *pStaff = n;
            if (n >= 0) return pBlock;
        }
    }
    return nullptr;
}

CQNBlock* CQNPage::GetCtrlPointedMeas(POINT pt, short* pBar, short* pStaff) {
    for (const auto* pList : {&m_arrBlock, &m_arrOssiaBlock}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNBlock* pBlock = pList->GetAt(i);
            const short n =
                pBlock->GetCtrlPointedMeas(LineRelative(pt, *pBlock), pStaff);
            if (pBar) *pBar = n;
            if (n >= 0) return pBlock;
        }
    }
    return nullptr;
}

void CQNPage::GetMemorySize(DWORD& n) {
    n += sizeof(CQNPage) + 4 * m_arrBlock.GetSize() + 4 * m_arrOssiaBlock.GetSize();
    for (int i = 0; i < m_arrBlock.GetSize(); ++i) m_arrBlock.GetAt(i)->GetMemorySize(n);
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i) m_arrOssiaBlock.GetAt(i)->GetMemorySize(n);
}

// ---- old record -------------------------------------------------------------------------------------

int CQNPage::Save(CFile* pFile) {
    if (!pFile) return -1;
    BYTE record[kOldPageRecordSize] = {};
    PutLE16(record + PageHeaderLayout::kLines, static_cast<WORD>(GetBlockNum()));
    pFile->Write(record, kOldPageRecordSize);
    for (int i = 0; i < m_arrBlock.GetSize(); ++i)
        if (m_arrBlock.GetAt(i)->Save(pFile) < 0) return -1;
    return kOldPageRecordSize;
}

int CQNPage::Load(CFile* pFile, CQNSystem* pSystem) {
    if (!pFile) return -1;
    BYTE record[kOldPageRecordSize];
    if (pFile->Read(record, kOldPageRecordSize) != static_cast<UINT>(kOldPageRecordSize)) return -1;
    const short nBlocks = static_cast<short>(GetLE16(record + PageHeaderLayout::kLines));
    if (nBlocks < 0) return -1;
    // The record describes the page's lines: a page that holds lines already would show
    // their measures twice. Refused.
    if (GetBlockNum() > 0 && nBlocks > 0) return -1;
    if (!pSystem && m_pDoc && m_pDoc->m_arrSystem.GetSize() > 0) pSystem = m_pDoc->m_arrSystem.GetAt(0);
    for (short i = 0; i < nBlocks; ++i) {
        auto* pBlock = new (std::nothrow) CQNBlock;
        if (!pBlock) {
            ShowErrorMessage(1);
            return 0;
        }
        pBlock->m_pPage = this;
        pBlock->m_pSystem = pSystem;
        if (pBlock->Load(pFile) < 0) {
            delete pBlock;
            return -1;
        }
        m_arrBlock.Add(pBlock);
    }
    return kOldPageRecordSize;
}
