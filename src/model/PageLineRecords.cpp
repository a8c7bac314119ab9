// The page and line records of the native score stream: the layout half of a score.
#include <cstring>
#include <new>
#include <vector>

#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"
#include "model/StreamRecords.h"

namespace {

// A line without a per-staff record for a staff stores this chord position.
constexpr short kNoChordPos = -20;
constexpr DWORD kPerStaffSize = LineStaffLayout::kRecordSize;
constexpr DWORD kPointSize = 8;
// Counts the records keep in one byte.
constexpr int kMaxByteCount = 255;

short ChordPosOf(const CQNBlock& line, const CQNStaff* pStaff) {
    for (int i = 0; i < line.m_arrChordPos.GetSize(); ++i) {
        const tagCHORDPOS* p = line.m_arrChordPos.GetAt(i);
        if (p && p->pStaff == pStaff) return p->nChordPos;
    }
    return kNoChordPos;
}

int IndexIn(const CTypedPtrArray<CPtrArray, CQNStaff*>& list, const CQNStaff* pStaff) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i) == pStaff) return i;
    return -1;
}

}  // namespace

// ---- line ---------------------------------------------------------------------------------------

int CQNBlock::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    const int s = GetStaffNum();
    const int p = m_arrStaffNamePt.GetSize();
    const int m = m_nMeasCount;
    if (s > kMaxByteCount || p > kMaxByteCount || m < 0 || !m_pSystem || !CQNSystem::IsLive(m_pSystem)) return 0;
    const auto& list = m_byBlockKind == QNBLOCK_NORMAL ? m_pSystem->m_arrStaff : m_pSystem->m_arrOssiaStaff;
    // A line shows a staff once (the reader passes over a second entry, and its staves
    // must fit the list they index), and what the reader refuses is not written: its
    // corner, also moved to its first bar line, fits the line's 16-bit places.
    for (int i = 0; i < s; ++i)
        for (int k = 0; k < i; ++k)
            if (m_arrStaff.GetAt(i) == m_arrStaff.GetAt(k)) return 0;
    const WORD x0 = m_arrMeasX.GetSize() > 0 ? m_arrMeasX[0] : 0;
    if (!FitsInShorts(POINT{m_rcBlock.left, m_rcBlock.top}) ||
        !FitsInShorts(POINT{static_cast<LONG>(m_rcBlock.left + x0), m_rcBlock.top}))
        return 0;

    BYTE header[kLineHeaderSize] = {};
    header[LineHeaderLayout::kKind] = m_byBlockKind;
    header[LineHeaderLayout::kStaves] = static_cast<BYTE>(s);
    PutLE16(header + LineHeaderLayout::kMeasures, static_cast<WORD>(m_nMeasCount));
    PutLE16(header + LineHeaderLayout::kFirstMeas, static_cast<WORD>(m_nFirstMeas));
    header[LineHeaderLayout::kNamePoints] = static_cast<BYTE>(p);
    PutRectRecord(header + LineHeaderLayout::kRect, m_rcBlock);
    if (!AppendStreamBytes(pBuffer, pUsed, pCapacity, header, sizeof header)) return 0;

    std::vector<BYTE> part(kPerStaffSize * s + 2 * (static_cast<size_t>(m) + 1) + kPointSize * p, 0);
    BYTE* at = part.data();
    for (int i = 0; i < s; ++i, at += kPerStaffSize) {
        const CQNStaff* pStaff = m_arrStaff.GetAt(i);
        const int index = IndexIn(list, pStaff);
        if (index < 0 || index > kMaxByteCount) return 0;  // every staff of a line is its system's
        at[LineStaffLayout::kIndex] = static_cast<BYTE>(index);
        PutLE16(at + LineStaffLayout::kY, i < m_arrStaffY.GetSize() ? m_arrStaffY[i] : 0);
        PutLE16(at + LineStaffLayout::kChordPos, static_cast<WORD>(ChordPosOf(*this, pStaff)));
    }
    // A line laid out with fewer bar lines than measures repeats its last one.
    const WORD last = m_arrMeasX.GetSize() > 0 ? m_arrMeasX[m_arrMeasX.GetSize() - 1] : 0;
    for (int i = 0; i <= m; ++i, at += 2) PutLE16(at, i < m_arrMeasX.GetSize() ? m_arrMeasX[i] : last);
    for (int i = 0; i < p; ++i, at += kPointSize) {
        const POINT* pt = m_arrStaffNamePt.GetAt(i);
        PutLE32(at, static_cast<DWORD>(pt ? pt->x : 0));
        PutLE32(at + 4, static_cast<DWORD>(pt ? pt->y : 0));
    }
    return AppendStreamBytes(pBuffer, pUsed, pCapacity, part.data(), static_cast<DWORD>(part.size()));
}

int CQNBlock::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, CQNDoc* pDoc) {
    if (!pBuffer || !CanReadStream(pPos, pEnd, kLineHeaderSize)) return 0;
    const BYTE* header = pBuffer + *pPos;
    *pPos += kLineHeaderSize;
    m_byBlockKind = header[LineHeaderLayout::kKind];
    const int s = header[LineHeaderLayout::kStaves];
    const int m = static_cast<short>(GetLE16(header + LineHeaderLayout::kMeasures));
    const int p = header[LineHeaderLayout::kNamePoints];
    m_nMeasCount = static_cast<short>(m);
    m_nFirstMeas = static_cast<short>(GetLE16(header + LineHeaderLayout::kFirstMeas));
    m_rcBlock = GetRectRecord(header + LineHeaderLayout::kRect);
    // Every staff, bar and symbol of the line is placed from its top left corner, in the
    // 16-bit places the line's commands keep it in: a corner beyond them is damage.
    if (m < 0 || !FitsInShorts(POINT{m_rcBlock.left, m_rcBlock.top})) return 0;

    if (!pDoc || pDoc->m_arrSystem.GetSize() == 0) return 0;
    m_pSystem = pDoc->m_arrSystem.GetAt(0);  // lines are read only into the score
    const auto& list = m_byBlockKind == QNBLOCK_NORMAL ? m_pSystem->m_arrStaff : m_pSystem->m_arrOssiaStaff;
    if (s > list.GetSize()) return 0;
    const DWORD partSize = kPerStaffSize * s + 2 * (static_cast<DWORD>(m) + 1) + kPointSize * p;
    if (!CanReadStream(pPos, pEnd, partSize)) return 0;

    const BYTE* at = pBuffer + *pPos;
    std::vector<bool> passedOver(static_cast<size_t>(s), false);
    for (int i = 0; i < s; ++i, at += kPerStaffSize) {
        const BYTE index = at[LineStaffLayout::kIndex];
        if (index > list.GetUpperBound()) return 0;
        CQNStaff* pStaff = list.GetAt(index);
        // A line shows a staff once: a second entry for it (written before saves refused
        // one) is passed over, so that the score reads, draws and saves as the first
        // entry shows it.
        if (IndexIn(m_arrStaff, pStaff) >= 0) {
            passedOver[static_cast<size_t>(i)] = true;
            continue;
        }
        auto* pChordPos =
            new (std::nothrow) tagCHORDPOS{static_cast<short>(GetLE16(at + LineStaffLayout::kChordPos)), pStaff};
        if (!pChordPos) {
            ShowErrorMessage(1);
            return 0;
        }
        m_arrStaff.Add(pStaff);
        m_arrStaffY.Add(GetLE16(at + LineStaffLayout::kY));
        m_arrChordPos.Add(pChordPos);
    }
    for (int i = 0; i <= m; ++i, at += 2) m_arrMeasX.Add(GetLE16(at));
    for (int i = 0; i < p; ++i, at += kPointSize) {
        // A staff's name point goes with the staff: that of an entry passed over too.
        if (i < s && passedOver[static_cast<size_t>(i)]) continue;
        const POINT pt{static_cast<LONG>(GetLE32(at)), static_cast<LONG>(GetLE32(at + 4))};
        POINT* pSlot = nullptr;
        if (pt.x != 0 || pt.y != 0) {
            pSlot = new (std::nothrow) POINT(pt);
            if (!pSlot) {
                ShowErrorMessage(1);
                return 0;
            }
        }
        m_arrStaffNamePt.Add(pSlot);
    }
    *pPos += partSize;

    // The first measure starts at the line's left edge.
    const WORD x0 = m_arrMeasX[0];
    if (x0 != 0) {
        m_rcBlock.left += x0;
        // The corner moved to the first bar line must still fit the line's places, or
        // the line would be saved with a corner no read takes back.
        if (!FitsInShorts(POINT{m_rcBlock.left, m_rcBlock.top})) return 0;
        for (int i = 0; i < m_arrMeasX.GetSize(); ++i) m_arrMeasX[i] = static_cast<WORD>(m_arrMeasX[i] - x0);
    }
    m_nIndent = 0;
    if (m_arrStaffNamePt.GetSize() > 0) MakeStaffNameRect();
    m_nPlanMeasCount = m_nMeasCount;
    UpdateMeasXY(0, 0, 0);
    return 1;
}

// ---- page ----------------------------------------------------------------------------------------

int CQNPage::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (m_arrBlock.GetSize() > 32767 || m_arrOssiaBlock.GetSize() > 32767 || m_arrMsg.GetSize() > 32767) return 0;
    // The reader refuses a corner beyond the 16-bit margins, and a line of the other kind
    // in a list.
    if (!FitsInShorts(POINT{m_rcPage.left, m_rcPage.top})) return 0;
    for (int i = 0; i < m_arrBlock.GetSize(); ++i)
        if (m_arrBlock.GetAt(i) && m_arrBlock.GetAt(i)->m_byBlockKind != QNBLOCK_NORMAL) return 0;
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i)
        if (m_arrOssiaBlock.GetAt(i) && m_arrOssiaBlock.GetAt(i)->m_byBlockKind != QNBLOCK_OSSIA) return 0;
    BYTE header[kPageHeaderSize] = {};
    PutLE16(header + PageHeaderLayout::kLines, static_cast<WORD>(GetBlockNum()));
    PutLE16(header + PageHeaderLayout::kOssiaLines, static_cast<WORD>(m_arrOssiaBlock.GetSize()));
    PutLE16(header + PageHeaderLayout::kSymbols, static_cast<WORD>(GetMsgNum()));
    PutRectRecord(header + PageHeaderLayout::kRect, m_rcPage);
    if (!AppendStreamBytes(pBuffer, pUsed, pCapacity, header, sizeof header)) return 0;
    for (const auto* pList : {&m_arrBlock, &m_arrOssiaBlock}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNBlock* pBlock = pList->GetAt(i);
            if (!pBlock || !pBlock->Write(pBuffer, pUsed, pCapacity)) return 0;
        }
    }
    for (int i = 0; i < GetMsgNum(); ++i) {
        CQNMsg* pMsg = m_arrMsg.GetAt(i);
        if (!pMsg || !pMsg->Write(pBuffer, pUsed, pCapacity, 1)) return 0;
    }
    return 1;
}

int CQNPage::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, CQNDoc* pDoc) {
    if (!pBuffer || !CanReadStream(pPos, pEnd, kPageHeaderSize)) return 0;
    const BYTE* header = pBuffer + *pPos;
    const int nLines = static_cast<short>(GetLE16(header + PageHeaderLayout::kLines));
    const int nOssia = static_cast<short>(GetLE16(header + PageHeaderLayout::kOssiaLines));
    const int nSymbols = static_cast<short>(GetLE16(header + PageHeaderLayout::kSymbols));
    *pPos += kPageHeaderSize;
    m_rcPage = GetRectRecord(header + PageHeaderLayout::kRect);
    // Every line of the page is placed from its top left corner, which the page takes
    // from the 16-bit margins: a corner beyond them is damage, and would put the page's
    // staves where no view, hit test or print reaches them.
    if (nLines < 0 || nOssia < 0 || nSymbols < 0 || !FitsInShorts(POINT{m_rcPage.left, m_rcPage.top})) return 0;
    const DWORD left = StreamBytesLeft(pPos, pEnd);
    if (static_cast<DWORD>(nLines + nOssia) > left / kLineHeaderSize ||
        static_cast<DWORD>(nSymbols) > left / (kMsgHeaderSize + kObjectHeaderSize))
        return 0;

    for (int list = 0; list < 2; ++list) {
        const int n = list == 0 ? nLines : nOssia;
        for (int i = 0; i < n; ++i) {
            auto* pBlock = new (std::nothrow) CQNBlock;
            if (!pBlock) {
                ShowErrorMessage(1);
                return 0;
            }
            pBlock->m_pPage = this;
            // A line's kind says which staves its indexes name: it must be the kind of
            // the list it is stored in, or the line would be taken for the other kind.
            const BYTE kind = list == 0 ? QNBLOCK_NORMAL : QNBLOCK_OSSIA;
            if (!pBlock->Read(pBuffer, pPos, pEnd, pDoc) || pBlock->m_byBlockKind != kind) {
                delete pBlock;
                return 0;
            }
            (list == 0 ? m_arrBlock : m_arrOssiaBlock).Add(pBlock);
        }
    }
    // Page-level symbols come all or none.
    auto dropSymbols = [this]() {
        for (int i = 0; i < m_arrMsg.GetSize(); ++i) delete m_arrMsg.GetAt(i);
        m_arrMsg.RemoveAll();
        return 0;
    };
    for (int i = 0; i < nSymbols; ++i) {
        auto* pMsg = new (std::nothrow) CQNMsg;
        if (!pMsg) {
            ShowErrorMessage(1);
            return dropSymbols();
        }
        pMsg->Initialize(nullptr, QNOBJ_MSG);
        pMsg->m_pPage = this;
        pMsg->m_byParentType = QNOBJ_PAGE;
        if (!pMsg->Read(pBuffer, pPos, pEnd)) {
            delete pMsg;
            return dropSymbols();
        }
        m_arrMsg.Add(pMsg);
    }
    ReportLoadProgress(pDoc, *pPos);
    return 1;
}
