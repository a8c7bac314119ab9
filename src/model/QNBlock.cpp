// A line: its staves and offsets, the spreading of its measures, hit tests, the
// staff-name points and the old record. The relayout is in BlockLayout.cpp, the
// handle hit tests in CtrlPointHits.cpp, the drags in editing/LineDrags.cpp.
#include "model/QNBlock.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "File.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/LineCopies.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"
#include "render/MeasurePass.h"

CQNBlock::CQNBlock()
    : m_pPage(nullptr),
      m_pSystem(nullptr),
      m_pShadow(nullptr),
      m_nFirstMeas(0),
      m_nMeasCount(0),
      m_nPlanMeasCount(0),
      m_nIndent(0),
      m_nSaveIndent(0),
      m_rcBlock{0, 0, 0, 0},
      m_rcSaveBlock{0, 0, 0, 0},
      m_byBlockKind(QNBLOCK_NORMAL) {}

void DeleteLineCopy(CQNDoc* pDoc, CQNBlock* pCopy) {
    if (!pCopy) return;
    // An undo swaps a line out into the step, where the selection may still name it.
    if (pDoc) pDoc->ForgetDeleted(pCopy);
    pCopy->m_pPage = nullptr;
    delete pCopy;
}

CQNBlock::~CQNBlock() {
    // Nothing of the document may go on naming the line.
    if (CQNDoc* pDoc = GetDoc()) pDoc->ForgetDeleted(this);
    DeleteHandles();
    for (int i = 0; i < m_arrChordPos.GetSize(); ++i) delete m_arrChordPos.GetAt(i);
    m_arrChordPos.RemoveAll();
    RemoveStaffNamePoint();
    DeleteLineCopy(GetDoc(), m_pShadow);
    m_pShadow = nullptr;
}

void CQNBlock::DeleteHandles() {
    for (int i = 0; i < m_arrStaffCtrl.GetSize(); ++i) delete m_arrStaffCtrl.GetAt(i);
    m_arrStaffCtrl.RemoveAll();
    for (int i = 0; i < m_arrBarCtrl.GetSize(); ++i) delete m_arrBarCtrl.GetAt(i);
    m_arrBarCtrl.RemoveAll();
}

CQNDoc* CQNBlock::GetDoc() const { return m_pPage ? m_pPage->m_pDoc : nullptr; }

short CQNBlock::LineSpace() const {
    const CQNDoc* pDoc = GetDoc();
    return pDoc ? pDoc->m_nLineSpace : 0;
}

short CQNBlock::StaffGap() const {
    const CQNDoc* pDoc = GetDoc();
    return pDoc ? pDoc->m_FileInfo.m_nStaffGap : 0;
}

short CQNBlock::HeadWidth() const {
    if (m_arrStaff.GetSize() == 0 || !m_arrStaff.GetAt(0)) return 0;
    const CQNMeas* pMeas = m_arrStaff.GetAt(0)->GetMeas(m_nFirstMeas);
    if (!pMeas || pMeas->m_nContentX < 0) return 0;
    return pMeas->m_nContentX;
}

void CQNBlock::SetModified() {
    if (CQNDoc* pDoc = GetDoc()) pDoc->m_bModified = 1;
}

int CQNBlock::Create(CQNPage* pPage, POINT pt, CQNSystem* pSystem, LONG nFirst, short nCount) {
    m_pPage = pPage;
    m_pSystem = pSystem;
    m_nFirstMeas = static_cast<short>(nFirst);
    const LONG nPageWidth = pPage ? pPage->m_rcPage.right - pPage->m_rcPage.left : 0;
    m_rcBlock = RECT{pt.x, pt.y, nPageWidth, pt.y};
    if (pSystem) {
        for (short s = 0; s < pSystem->GetStaffNum(); ++s)
            if (AddStaff(pSystem->GetStaff(s)) < 0) return 0;
    }
    m_nMeasCount = 0;
    AddMeas(nCount);
    m_nPlanMeasCount = m_nMeasCount;
    return 1;
}

// ---- staves ----------------------------------------------------------------------------------

short CQNBlock::AddStaff(CQNStaff* pStaff) {
    if (!pStaff) return -1;
    // A line shows a staff once: one it shows already stays where it is.
    if (GetStaffIndex(pStaff) >= 0) return GetStaffNum();
    const int ls = LineSpace();
    const int n = pStaff->m_byLines;
    int y = ls * (n - 1);
    if (m_arrStaffY.GetSize() > 0)
        y = static_cast<short>(m_arrStaffY[m_arrStaffY.GetSize() - 1]) + ls * (StaffGap() + n - 1);
    m_arrStaffY.Add(static_cast<WORD>(y));
    auto* pPos = new (std::nothrow) tagCHORDPOS{static_cast<short>(ls), pStaff};
    if (!pPos) {
        ShowErrorMessage(1);
        return -1;
    }
    m_arrChordPos.Add(pPos);
    m_arrStaff.Add(pStaff);
    if (m_arrStaffNamePt.GetSize() > 0) SetStaffNamePoint();
    return GetStaffNum();
}

short CQNBlock::InsertStaff(short nIndex, CQNStaff* pStaff) {
    if (!pStaff) return -1;
    // A line shows a staff once: one it shows already stays where it is (its position).
    if (const short nShown = GetStaffIndex(pStaff); nShown >= 0) return nShown;
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetStaffNum()) nIndex = GetStaffNum();
    // The offsets may lag behind the staves (a line read from an old record); keep
    // the insertion inside them.
    if (nIndex > m_arrStaffY.GetSize()) nIndex = static_cast<short>(m_arrStaffY.GetSize());
    m_arrStaff.InsertAt(nIndex, pStaff);
    const int ls = LineSpace();
    const int h = ls * (pStaff->m_byLines - 1);
    const int step = h + StaffGap() * ls;
    const int y = nIndex == 0 ? h : static_cast<short>(m_arrStaffY[nIndex - 1]) + step;
    for (int k = nIndex; k < m_arrStaffY.GetSize(); ++k)
        m_arrStaffY[k] = static_cast<WORD>(static_cast<short>(m_arrStaffY[k]) + step);
    m_arrStaffY.InsertAt(nIndex, static_cast<WORD>(y));
    auto* pPos = new (std::nothrow) tagCHORDPOS{20, pStaff};
    if (!pPos) {
        ShowErrorMessage(1);
        return -1;
    }
    m_arrChordPos.Add(pPos);
    if (m_arrStaffNamePt.GetSize() > 0) {
        // The names below move down with their staves; the new staff's slot is made
        // by the refresh.
        if (nIndex <= m_arrStaffNamePt.GetSize()) m_arrStaffNamePt.InsertAt(nIndex, static_cast<POINT*>(nullptr));
        if (nIndex <= m_arrStaffNameCtrl.GetSize()) m_arrStaffNameCtrl.InsertAt(nIndex, static_cast<CQNCtrlPoint*>(nullptr));
        SetStaffNamePoint();
    }
    return nIndex;
}

short CQNBlock::GetStaffIndex(const CQNStaff* pStaff) const {
    for (short i = 0; i < GetStaffNum(); ++i)
        if (m_arrStaff.GetAt(i) == pStaff) return i;
    return -1;
}

short CQNBlock::DeleteStaff(CQNStaff* pStaff) {
    if (!pStaff || pStaff->m_pSystem != m_pSystem || GetStaffNum() == 0) return 0;
    const short i = GetStaffIndex(pStaff);
    if (i < 0) return 0;
    DeleteStaff(i, 1);
    if (i < m_arrStaffNamePt.GetSize()) {
        delete m_arrStaffNamePt.GetAt(i);
        m_arrStaffNamePt.RemoveAt(i);
    }
    if (i < m_arrStaffNameCtrl.GetSize()) {
        delete m_arrStaffNameCtrl.GetAt(i);
        m_arrStaffNameCtrl.RemoveAt(i);
    }
    for (int k = 0; k < m_arrChordPos.GetSize(); ++k) {
        if (!m_arrChordPos.GetAt(k) || m_arrChordPos.GetAt(k)->pStaff != pStaff) continue;
        delete m_arrChordPos.GetAt(k);
        m_arrChordPos.RemoveAt(k--);
    }
    return 1;
}

short CQNBlock::DeleteStaff(short nIndex, short nCount) {
    if (nIndex < 0 || nCount <= 0) return 0;
    short nRemoved = 0;
    // Each staff takes its own offset with it, and the staves below close the gap it
    // leaves, one staff at a time.
    while (nRemoved < nCount && nIndex < GetStaffNum()) {
        m_arrStaff.RemoveAt(nIndex);
        ++nRemoved;
        if (nIndex >= m_arrStaffY.GetSize()) continue;
        int gap = 0;
        if (nIndex > 0)
            gap = std::abs(static_cast<int>(m_arrStaffY[nIndex]) - static_cast<int>(m_arrStaffY[nIndex - 1]));
        else if (m_arrStaffY.GetSize() >= 2)
            gap = std::abs(static_cast<int>(m_arrStaffY[1]) - static_cast<int>(m_arrStaffY[0]));
        m_arrStaffY.RemoveAt(nIndex);
        const int q = GetQuantStaffPos(gap);
        for (int k = nIndex; k < m_arrStaffY.GetSize(); ++k)
            m_arrStaffY[k] = static_cast<WORD>(static_cast<short>(m_arrStaffY[k]) - q);
    }
    // The line ends at its last staff that stays: a save keeps no bottom below it.
    if (nRemoved > 0) FitBottomToStaves();
    return nRemoved;
}

// ---- measures --------------------------------------------------------------------------------

void CQNBlock::SpreadMeasX(short x0, int nFirstExtra, int w) {
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    m_arrMeasX.SetSize(m_nMeasCount + 1);
    m_arrMeasX[0] = static_cast<WORD>(x0);
    for (int j = 1; j < m_nMeasCount; ++j)
        m_arrMeasX[j] = static_cast<WORD>(static_cast<short>(m_arrMeasX[j - 1]) + w + (j == 1 ? nFirstExtra : 0));
    m_arrMeasX[m_nMeasCount] = static_cast<WORD>(W);
}

template <class Spread>
void CQNBlock::SpreadWithHead(Spread spread) {
    const int b = HeadWidth();
    // Spread once, so that the line is whole for the measuring pass: the head it
    // measures does not depend on where the bar lines are.
    spread(b);
    const int h = MeasureHeadWidth(*this);
    if (h >= 0 && h != b) spread(h);
    UpdateMeasXY(1, 0, 1);
}

short CQNBlock::AddMeas(short n) {
    // A line of no measures has no width to share out.
    if (m_nMeasCount + n <= 0) return 0;
    m_nMeasCount = static_cast<short>(m_nMeasCount + n);
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    const short x0 = m_arrMeasX.GetSize() > 0 ? static_cast<short>(m_arrMeasX[0]) : m_nIndent;
    SpreadWithHead([&](int b) { SpreadMeasX(x0, b, (W - b - m_nIndent) / m_nMeasCount); });
    return static_cast<short>(m_nMeasCount + 1);
}

short CQNBlock::DeleteMeas(short n) {
    // At least one measure stays on a line.
    if (m_nMeasCount - n < 1 || m_arrMeasX.GetSize() == 0) return m_nMeasCount;
    const short x0 = static_cast<short>(m_arrMeasX[0]);
    m_nMeasCount = static_cast<short>(m_nMeasCount - n);
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    SpreadWithHead([&](int b) { SpreadMeasX(x0, b, (W - b - x0) / m_nMeasCount); });
    return m_nMeasCount;
}

int CQNBlock::AdjustMeasWidth() {
    if (m_nMeasCount <= 0 || m_arrMeasX.GetSize() == 0) return 1;
    const short x0 = static_cast<short>(m_arrMeasX[0]);
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    SpreadMeasX(x0, kAdjustHeadWidth, (W - x0 - kAdjustHeadWidth) / m_nMeasCount);
    UpdateMeasXY(1, 0, 1);
    return 1;
}

void CQNBlock::InitMeasPos() {
    if (m_nMeasCount == 0) return;
    const short n = m_nMeasCount;
    m_nMeasCount = 0;
    AddMeas(n);
}

void CQNBlock::UpdateStaffLeftIndent(int nIndent, int) {
    if (m_nMeasCount <= 0) return;
    const LONG w = m_rcBlock.right - m_rcBlock.left;
    m_rcBlock.left += nIndent;
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    SpreadWithHead([&](int h) {
        const int step = (w - h - nIndent) / m_nMeasCount;
        m_arrMeasX.SetSize(m_nMeasCount + 1);
        m_arrMeasX[0] = 0;
        for (int k = 1; k < m_nMeasCount; ++k)
            m_arrMeasX[k] = static_cast<WORD>(static_cast<short>(m_arrMeasX[k - 1]) + step + (k == 1 ? h : 0));
        m_arrMeasX[m_nMeasCount] = static_cast<WORD>(W);
    });
}

int CQNBlock::GetQuantStaffPos(int v) {
    const CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    // Without a line spacing there is no grid to snap to.
    if (ls <= 0) return 0;
    return ls * (v / ls);
}

// ---- hit tests -------------------------------------------------------------------------------

CQNMeas* CQNBlock::GetMeasFromPoint(POINT pt, POINT* pOut, int* pStaff, int* pCol) {
    if (m_arrMeasX.GetSize() < m_nMeasCount + 1 || m_nMeasCount <= 0) return nullptr;
    const POINT p = RelativeTo(pt, m_rcBlock.left, m_rcBlock.top);
    for (int i = 0; i < GetStaffNum() && i < m_arrStaffY.GetSize(); ++i) {
        CQNStaff* pStaffObj = m_arrStaff.GetAt(i);
        CQNMeas* pFirst = pStaffObj ? pStaffObj->GetMeas(m_nFirstMeas) : nullptr;
        if (!pFirst) continue;
        RECT band{pFirst->m_rcMeas.left, pFirst->m_rcMeas.top, static_cast<short>(m_arrMeasX[m_nMeasCount]),
                  pFirst->m_rcMeas.bottom};
        OffsetRect(&band, m_rcBlock.left, m_rcBlock.top);
        if (!PtInRect(&band, pt)) continue;
        for (int j = 0; j < m_nMeasCount; ++j) {
            CQNMeas* pMeas = pStaffObj->GetMeas(m_nFirstMeas + j);
            if (!pMeas) break;
            if (!PtInRect(&pMeas->m_rcMeas, p)) continue;
            if (pOut) *pOut = POINT{p.x - static_cast<short>(m_arrMeasX[j]), p.y - static_cast<short>(m_arrStaffY[i])};
            if (pStaff) *pStaff = i;
            if (pCol) *pCol = j;
            return pMeas;
        }
    }
    return nullptr;
}

CQNMeas* CQNBlock::GetNearMeasFromPoint(POINT pt, POINT* pOut, int* pStaff, int* pCol) {
    const int nStaves = std::min<int>(GetStaffNum(), m_arrStaffY.GetSize());
    if (nStaves == 0 || m_nMeasCount <= 0 || m_arrMeasX.GetSize() < m_nMeasCount + 1) return nullptr;
    const POINT p = RelativeTo(pt, m_rcBlock.left, m_rcBlock.top);
    const int ls = LineSpace();
    auto y = [this](int i) { return static_cast<int>(static_cast<short>(m_arrStaffY[i])); };
    auto x = [this](int j) { return static_cast<int>(static_cast<short>(m_arrMeasX[j])); };
    int staff = nStaves - 1;
    for (int i = 1; i < nStaves; ++i) {
        const CQNStaff* pBelow = m_arrStaff.GetAt(i);
        const int lines = pBelow ? pBelow->m_byLines : 5;
        const int size = pBelow ? pBelow->m_nValue : 100;
        const int t = y(i) - (lines - 1) * MulDiv(ls, size, 100);
        const int half = t - y(i - 1);
        const int boundary = y(i - 1) + (half >= 0 ? half / 2 : -((-half + 1) / 2));
        if (boundary >= p.y) {
            staff = i - 1;
            break;
        }
    }
    int col = -1;
    for (int j = 1; j <= m_nMeasCount && col < 0; ++j)
        if (x(0) < p.x && p.x <= x(j)) col = j - 1;
    if (col < 0) col = p.x <= x(0) ? 0 : m_nMeasCount - 1;
    CQNStaff* pStaffObj = m_arrStaff.GetAt(staff);
    CQNMeas* pMeas = pStaffObj ? pStaffObj->GetMeas(m_nFirstMeas + col) : nullptr;
    if (!pMeas) return nullptr;
    if (pStaff) *pStaff = staff;
    if (pCol) *pCol = col;
    if (pOut) *pOut = MovedPoint(p, -x(col), -y(staff));
    return pMeas;
}

int CQNBlock::IsStaffSelected(CQNStaff* pStaff, RECT* pRect) {
    if (!pRect) return 0;
    int nShown = -1;
    for (int i = 0; i < GetStaffNum() && nShown < 0; ++i)
        if (m_arrStaff.GetAt(i) == pStaff) nShown = i;
    if (pStaff && nShown < 0) return 0;
    // The line's rectangle is only as tall as its layout made it; its staves reach
    // down to the last staff offset.
    RECT extent = m_rcBlock;
    if (m_arrStaffY.GetSize() > 0)
        extent.bottom = std::max<LONG>(extent.bottom, m_rcBlock.top + static_cast<short>(m_arrStaffY[m_arrStaffY.GetSize() - 1]));
    if (pRect->right < extent.left || pRect->left > extent.right || pRect->bottom < extent.top ||
        pRect->top > extent.bottom)
        return 0;
    RECT r = *pRect;
    OffsetRect(&r, -m_rcBlock.left, -m_rcBlock.top);
    auto covers = [this, &r](CQNStaff* pS) {
        if (!pS) return false;
        RECT area{0, 0, 0, 0};
        for (int j = 0; j < m_nMeasCount; ++j) {
            CQNMeas* pMeas = pS->GetMeas(m_nFirstMeas + j);
            if (!pMeas) break;
            UnionRect(&area, &area, &pMeas->m_rcMeas);
        }
        return r.left <= area.left && r.top <= area.top && r.right >= area.right && r.bottom >= area.bottom;
    };
    if (pStaff) return covers(pStaff) ? 1 : 0;
    for (int i = 0; i < GetStaffNum(); ++i)
        if (covers(m_arrStaff.GetAt(i))) return 1;
    return 0;
}

void CQNBlock::GetMemorySize(DWORD& n) {
    n += sizeof(CQNBlock) + 12 * m_arrChordPos.GetSize() + 6 * m_arrMeasX.GetSize() + 6 * m_arrStaffY.GetSize() +
         28 * (m_arrStaffCtrl.GetSize() + m_arrBarCtrl.GetSize() + m_arrStaffNameCtrl.GetSize()) +
         4 * m_arrStaff.GetSize() + 12 * m_arrStaffNamePt.GetSize();
}

// ---- staff-name points -------------------------------------------------------------------------

void CQNBlock::RemoveStaffNamePoint() {
    for (int i = 0; i < m_arrStaffNamePt.GetSize(); ++i) delete m_arrStaffNamePt.GetAt(i);
    m_arrStaffNamePt.RemoveAll();
    for (int i = 0; i < m_arrStaffNameCtrl.GetSize(); ++i) delete m_arrStaffNameCtrl.GetAt(i);
    m_arrStaffNameCtrl.RemoveAll();
}

void CQNBlock::MakeStaffNameRect() {
    for (int i = 0; i < m_arrStaffNameCtrl.GetSize(); ++i) delete m_arrStaffNameCtrl.GetAt(i);
    m_arrStaffNameCtrl.RemoveAll();
    for (int i = 0; i < m_arrStaffNamePt.GetSize(); ++i) {
        CQNCtrlPoint* pCtrl = nullptr;
        if (m_arrStaffNamePt.GetAt(i)) {
            pCtrl = new (std::nothrow) CQNCtrlPoint(RECT{-3, -3, 3, 3});
            if (!pCtrl) ShowErrorMessage(1);
        }
        m_arrStaffNameCtrl.Add(pCtrl);
    }
}

short CQNBlock::GetStaffNameIndex(POINT pt) {
    const int n = std::min(m_arrStaffNamePt.GetSize(), m_arrStaffNameCtrl.GetSize());
    for (int i = 0; i < n; ++i) {
        const CQNCtrlPoint* pCtrl = m_arrStaffNameCtrl.GetAt(i);
        if (!m_arrStaffNamePt.GetAt(i) || !pCtrl) continue;
        const CRect rc(pCtrl->m_rect);
        if (rc.PtInRect(pt)) return static_cast<short>(i);
    }
    return -1;
}

void CQNBlock::SetStaffNamePoint() {
    const int ls = LineSpace();
    // Both lists keep one slot per shown staff.
    while (m_arrStaffNameCtrl.GetSize() < m_arrStaffNamePt.GetSize()) m_arrStaffNameCtrl.Add(nullptr);
    for (int i = 0; i < GetStaffNum(); ++i) {
        const CQNStaff* pStaff = m_arrStaff.GetAt(i);
        const bool bNamed = pStaff && pStaff->m_szName[0] != '\0';
        if (i >= m_arrStaffNamePt.GetSize()) {
            m_arrStaffNamePt.Add(nullptr);
            m_arrStaffNameCtrl.Add(nullptr);
        }
        if (bNamed) {
            if (m_arrStaffNamePt.GetAt(i)) continue;  // a point the user moved keeps its place
            auto* pPt = new (std::nothrow) POINT{-ls, -2 * ls};
            auto* pCtrl = new (std::nothrow) CQNCtrlPoint(RECT{-3, -3, 3, 3});
            if (!pPt || !pCtrl) {
                delete pPt;
                delete pCtrl;
                ShowErrorMessage(1);
                return;
            }
            delete m_arrStaffNameCtrl.GetAt(i);
            m_arrStaffNamePt[i] = pPt;
            m_arrStaffNameCtrl[i] = pCtrl;
        } else {
            delete m_arrStaffNamePt.GetAt(i);
            m_arrStaffNamePt[i] = nullptr;
            delete m_arrStaffNameCtrl.GetAt(i);
            m_arrStaffNameCtrl[i] = nullptr;
        }
    }
}

// ---- old record ---------------------------------------------------------------------------------

int CQNBlock::Save(CFile* pFile) {
    if (!pFile || !m_pSystem) return -1;
    const int s = GetStaffNum();
    const int m = m_nMeasCount;
    constexpr int kStaffSize = LineStaffLayout::kOldRecordSize;
    std::vector<BYTE> buf(kOldBlockHeaderSize + kStaffSize * s + 2 * m, 0);
    buf[LineHeaderLayout::kStaves] = static_cast<BYTE>(s);
    PutLE16(&buf[LineHeaderLayout::kMeasures], static_cast<WORD>(m));
    PutLE16(&buf[LineHeaderLayout::kFirstMeas], static_cast<WORD>(m_nFirstMeas));
    PutRectRecord(&buf[LineHeaderLayout::kRect], m_rcBlock);
    size_t at = kOldBlockHeaderSize;
    for (int i = 0; i < s; ++i) {
        int index = -1;
        for (int k = 0; k < m_pSystem->GetStaffNum() && index < 0; ++k)
            if (m_pSystem->GetStaff(static_cast<short>(k)) == m_arrStaff.GetAt(i)) index = k;
        if (index < 0 || index > 255) return -1;
        // Load refuses a record naming a staff twice: such a line is not written.
        for (int k = 0; k < i; ++k)
            if (m_arrStaff.GetAt(k) == m_arrStaff.GetAt(i)) return -1;
        buf[at + LineStaffLayout::kIndex] = static_cast<BYTE>(index);
        PutLE16(&buf[at + LineStaffLayout::kY], i < m_arrStaffY.GetSize() ? m_arrStaffY[i] : 0);
        at += kStaffSize;
    }
    for (int j = 0; j < m; ++j) {
        PutLE16(&buf[at], j < m_arrMeasX.GetSize() ? m_arrMeasX[j] : 0);
        at += 2;
    }
    pFile->Write(buf.data(), static_cast<UINT>(buf.size()));
    return 1;
}

int CQNBlock::Load(CFile* pFile) {
    if (!pFile) return -1;
    BYTE head[kOldBlockHeaderSize];
    if (pFile->Read(head, kOldBlockHeaderSize) != static_cast<UINT>(kOldBlockHeaderSize)) return -1;
    const int s = head[LineHeaderLayout::kStaves];
    const short m = static_cast<short>(GetLE16(&head[LineHeaderLayout::kMeasures]));
    if (m < 0) return -1;
    constexpr int kStaffSize = LineStaffLayout::kOldRecordSize;
    std::vector<BYTE> body(kStaffSize * s + 2 * m);
    if (!body.empty() && pFile->Read(body.data(), static_cast<UINT>(body.size())) != body.size()) return -1;
    // Every stored staff index must name a staff of the line's system, once: a line shows
    // a staff once. The record describes a whole line, so a line that shows staves
    // already refuses it (they would be shown twice).
    if (GetStaffNum() > 0) return -1;
    for (int i = 0; i < s; ++i) {
        const BYTE index = body[kStaffSize * i + LineStaffLayout::kIndex];
        if (!m_pSystem || !m_pSystem->GetStaff(index)) return -1;
        for (int k = 0; k < i; ++k)
            if (body[kStaffSize * k + LineStaffLayout::kIndex] == index) return -1;
    }
    m_nFirstMeas = static_cast<short>(GetLE16(&head[LineHeaderLayout::kFirstMeas]));
    m_nMeasCount = m;
    m_rcBlock = GetRectRecord(&head[LineHeaderLayout::kRect]);
    for (int i = 0; i < s; ++i) {
        const BYTE* staff = &body[kStaffSize * i];
        m_arrStaff.Add(m_pSystem->GetStaff(staff[LineStaffLayout::kIndex]));
        m_arrStaffY.Add(GetLE16(staff + LineStaffLayout::kY));
    }
    m_arrMeasX.RemoveAll();
    for (int j = 0; j < m; ++j) m_arrMeasX.Add(GetLE16(&body[kStaffSize * s + 2 * j]));
    // The record does not keep the right end: the line reaches its rectangle's width
    // (16 bits of it; the stored corners may lie any distance apart).
    m_arrMeasX.Add(static_cast<WORD>(static_cast<DWORD>(m_rcBlock.right) - static_cast<DWORD>(m_rcBlock.left)));
    return 1;
}
