#include "import/VarnokPage.h"

#include <algorithm>
#include <new>

// ---- the staff line ---------------------------------------------------------------------------

CUStaff::CUStaff()
    : m_pSymbols(new CUSymbolList), m_pAttachments(new CUAttachList), m_pGraphics(new CUGraphicList) {}

CUStaff::~CUStaff() {
    delete m_pSymbols;
    delete m_pAttachments;
    delete m_pGraphics;
}

void CUStaff::ReadHeader(const BYTE* pHeader) {
    using namespace VarnokStaffLine;
    const BYTE* p = pHeader - 4;  // the offsets count from the record's start
    m_nTop = static_cast<short>(GetBE16(p + kTop));
    m_nSpaceAbove = static_cast<short>(GetBE16(p + kSpaceAbove));
    m_nLineSpacing = static_cast<short>(GetBE16(p + kLineSpacing));
    m_nSpaceBelow = static_cast<short>(GetBE16(p + kSpaceBelow));
    m_nBandCount = static_cast<short>(GetBE16(p + kBandCount));
    for (int i = 0; i < kBands; ++i) m_nBandHeight[i] = static_cast<short>(GetBE16(p + kBandHeights + 2 * i));
    m_lLeft = static_cast<Fixed>(GetBE32(p + kLeft));
    m_lRightIndent = static_cast<Fixed>(GetBE32(p + kRightIndent));
    m_lThird = static_cast<Fixed>(GetBE32(p + kThird));
    for (int i = 0; i < 5; ++i) m_nValue[i] = static_cast<short>(GetBE16(p + kValue1 + 2 * i));
    m_nValue6 = static_cast<short>(GetBE16(p + kValue6));
}

int CUStaff::Parse(const BYTE* p, DWORD length, short, short nVersion) {
    using namespace VarnokStaffLine;
    if (length < kSections + 4) return 0;
    delete m_pSymbols;
    delete m_pAttachments;
    delete m_pGraphics;
    m_pSymbols = nullptr;
    m_pAttachments = nullptr;
    m_pGraphics = nullptr;
    const LONG tag = m_lTag;
    ReadHeader(p + 4);
    m_lTag = tag;

    // The three sections one after the other; each length comes from the file and must
    // keep its section inside the record, else the line's reading ends there.
    unsigned long long at = kSections;
    auto section = [&](DWORD& n) {
        if (!VarnokFits(length, at, 4)) return false;
        n = GetBE32(p + at);
        if (!VarnokFits(length, at + 4, n)) return false;
        at += 4;
        return true;
    };
    m_pSymbols = new (std::nothrow) CUSymbolList;
    m_pAttachments = new (std::nothrow) CUAttachList;
    m_pGraphics = new (std::nothrow) CUGraphicList;
    DWORD n = 0;
    if (m_pSymbols && section(n)) {
        m_pSymbols->Parse(p + at, n, -1, 0, nVersion);
        at += n;
        if (m_pAttachments && section(n)) {
            m_pAttachments->Parse(p + at, n, 0, nVersion);
            at += n;
            if (m_pGraphics && section(n)) m_pGraphics->Parse(p + at, n, 0, VarnokRecord::kVersion);
        }
    }
    if (m_pSymbols) m_pSymbols->LayoutX(GetSizeCode(), GetLeftX());
    m_nLeft = CUBaseObj::Fixed2Short(m_lLeft);
    m_nRightIndent = CUBaseObj::Fixed2Short(m_lRightIndent);
    m_nThird = CUBaseObj::Fixed2Short(m_lThird);
    return 1;
}

short CUStaff::GetSizeCode() const {
    const short code = static_cast<short>(m_nLineSpacing * 16);
    return code < 2 ? 2 : code;
}

int CUStaff::BandsInUse() const { return std::clamp<int>(m_nBandCount, 0, VarnokStaffLine::kBands); }

short CUStaff::GetHeight() const {
    int h = m_nSpaceAbove + 4 * m_nLineSpacing + m_nSpaceBelow;
    // The band count comes from the file: only the nine stored heights are summed.
    for (int i = 0; i < BandsInUse(); ++i) h += m_nBandHeight[i];
    return static_cast<short>(h);
}

short CUStaff::StaffPosToY(short nPos) const {
    const int s = m_nLineSpacing;
    return static_cast<short>(m_nTop + m_nSpaceAbove - 16 * s + (s * (32 - nPos)) / 2);
}

short CUStaff::YToStaffPos(short y) const {
    const int t = m_nLineSpacing > 3 ? m_nLineSpacing / 4 : 1;
    for (int pos = -320; pos <= 318; pos += 2) {
        const int at = StaffPosToY(static_cast<short>(pos));
        if (y > at + t) return static_cast<short>(pos - 1);
        if (y > at - t) return static_cast<short>(pos);
    }
    return 0;
}

const CUSymbol* CUStaff::SymbolAt(short n) const {
    return m_pSymbols ? static_cast<const CUSymbol*>(m_pSymbols->GetAt(n)) : nullptr;
}

short CUStaff::GetSymbolRightX(short n) const {
    Fixed sum = 0x10000;
    const CUJoin* p = m_pSymbols ? m_pSymbols->GetHead() : nullptr;
    for (short i = 0; p && i <= n; ++i, p = p->m_pNext)
        sum = CUBaseObj::FixAdd(sum, static_cast<const CUSymbol*>(p)->GetAdvance(GetSizeCode()));
    return CUBaseObj::Fixed2Short(sum);
}

short CUStaff::XToSymbolIndex(short x) const {
    if (x < 1) return -1;
    Fixed sum = 0x10000;
    short i = 0;
    for (const CUJoin* p = m_pSymbols ? m_pSymbols->GetHead() : nullptr; p; p = p->m_pNext, ++i) {
        sum = CUBaseObj::FixAdd(sum, static_cast<const CUSymbol*>(p)->GetAdvance(GetSizeCode()));
        if (x < CUBaseObj::Fixed2Short(sum)) return i;
    }
    return i;
}

short CUStaff::GetLeftX() const { return CUBaseObj::Fixed2Short(m_lLeft); }

short CUStaff::GetSymbolHalfWidth(short n) const {
    const CUSymbol* s = SymbolAt(n);
    if (!s) return 0;
    const Fixed w = static_cast<Fixed>(static_cast<DWORD>(s->GetAdvance(GetSizeCode())) - static_cast<DWORD>(s->m_lSpacing));
    return static_cast<short>(CUBaseObj::Fixed2Short(w) / 2);
}

int CUStaff::GetBandRect(short n, short* pRect) const {
    if (!pRect || n < 0 || n > BandsInUse()) return 0;
    int top = 0;
    int band = m_nSpaceAbove + 4 * m_nLineSpacing + m_nSpaceBelow;
    for (short k = 1; k <= n; ++k) {
        top += band;
        band = m_nBandHeight[k - 1];
    }
    pRect[0] = static_cast<short>(top);
    pRect[2] = static_cast<short>(top + band);
    return 1;
}

int CUStaff::CompareSymbolX(const void* a, const void* b) {
    const auto* s1 = static_cast<const CUSymbol*>(a);
    const auto* s2 = static_cast<const CUSymbol*>(b);
    if (!s1 || !s2 || s1->m_nX == s2->m_nX) return 0;
    return s1->m_nX < s2->m_nX ? -1 : 1;
}

namespace {

// By ascending x; symbols at the same x keep their list order.
void SortByX(CPtrArray& arr) {
    if (arr.GetSize() < 2) return;
    std::stable_sort(arr.GetData(), arr.GetData() + arr.GetSize(),
                     [](const void* a, const void* b) { return CUStaff::CompareSymbolX(a, b) < 0; });
}

}  // namespace

void CUStaff::GetSortedSymbols3(CPtrArray& arrTime, CPtrArray& arrKey, CPtrArray& arrBar) const {
    for (const CUJoin* p = m_pSymbols ? m_pSymbols->GetHead() : nullptr; p; p = p->m_pNext) {
        auto* s = const_cast<CUSymbol*>(static_cast<const CUSymbol*>(p));
        if (s->IsTimeSig())
            arrTime.Add(s);
        else if (s->IsKeySig())
            arrKey.Add(s);
        else if (s->IsBarLine())
            arrBar.Add(s);
    }
    SortByX(arrTime);
    SortByX(arrKey);
    SortByX(arrBar);
}

int CUStaff::GetSortedSymbols2(CPtrArray& arrClef, CPtrArray& arrNote) const {
    for (const CUJoin* p = m_pSymbols ? m_pSymbols->GetHead() : nullptr; p; p = p->m_pNext) {
        auto* s = const_cast<CUSymbol*>(static_cast<const CUSymbol*>(p));
        if (s->IsClef())
            arrClef.Add(s);
        else if (s->IsNote())
            arrNote.Add(s);
    }
    SortByX(arrClef);
    SortByX(arrNote);
    return arrNote.GetSize();
}

void CUStaffList::Parse(const BYTE* p, DWORD length, short) {
    CUJoin* pLast = GetLast();
    short count = GetCount();
    VarnokWalkSection(p, length, [&](const BYTE* pRecord, DWORD n, DWORD) {
        auto* pNew = new (std::nothrow) CUStaff;
        if (!pNew || count >= kMaxListNodes || !pNew->Parse(pRecord, n, 1, VarnokRecord::kVersion)) {
            delete pNew;
            return false;
        }
        pLast = Append(pLast, pNew);
        ++count;
        return true;
    });
}

// ---- the page ---------------------------------------------------------------------------------

CUPage::CUPage() : m_pStaves(new CUStaffList), m_pGraphics(new CUGraphicList) {}

CUPage::~CUPage() {
    delete m_pStaves;
    delete m_pGraphics;
}

void CUPage::AlterMacCPageData(const BYTE* pHeader) {
    using namespace VarnokPageData;
    m_pPrev = m_pNext = nullptr;
    m_lTag = 0;
    // The page owns its lists: letting go of them without deleting them would lose
    // them for good when the host calls this alone.
    delete m_pStaves;
    delete m_pGraphics;
    m_pStaves = nullptr;
    m_pGraphics = nullptr;
    m_nValue1 = static_cast<short>(GetBE16(pHeader + kValue1));
    m_byFlag = pHeader[kFlag];
    m_nValue2 = static_cast<short>(GetBE16(pHeader + kValue2));
    m_nValue3 = static_cast<short>(GetBE16(pHeader + kValue3));
}

int CUPage::SetNewInfos(const BYTE* pData, DWORD length, short nVersion) {
    using namespace VarnokPageData;
    delete m_pGraphics;
    delete m_pStaves;
    m_pGraphics = nullptr;
    m_pStaves = nullptr;
    // Every length of the page's frame comes from the file: the header must hold its
    // fields and both sections must lie inside the data. A refused page is left empty.
    auto refuse = [this] {
        m_pGraphics = new (std::nothrow) CUGraphicList;
        m_pStaves = new (std::nothrow) CUStaffList;
        return 0;
    };
    if (!pData || length < kHeader + 4) return refuse();
    const DWORD h = GetBE32(pData + kHeaderLength);
    if (h < kHeaderFields) return refuse();
    const unsigned long long graphics = kHeader + static_cast<unsigned long long>(h);
    if (!VarnokFits(length, graphics, 4)) return refuse();
    const DWORD g = GetBE32(pData + graphics);
    if (!VarnokFits(length, graphics + 4, g)) return refuse();
    const unsigned long long staves = graphics + 4 + g;
    if (!VarnokFits(length, staves, 4)) return refuse();
    const DWORD s = GetBE32(pData + staves);
    if (!VarnokFits(length, staves + 4, s)) return refuse();

    const LONG tag = m_lTag;
    AlterMacCPageData(pData + kHeader);
    m_lTag = tag;
    m_byFlag = 1;
    m_pGraphics = new (std::nothrow) CUGraphicList;
    if (m_pGraphics) m_pGraphics->Parse(pData + graphics + 4, g, static_cast<BYTE>(nVersion & 0xFF), VarnokRecord::kVersion);
    m_pStaves = new (std::nothrow) CUStaffList;
    if (m_pStaves) m_pStaves->Parse(pData + staves + 4, s, nVersion);
    // A page whose lists could not be made is not the page the file holds.
    return m_pGraphics && m_pStaves ? 1 : 0;
}
