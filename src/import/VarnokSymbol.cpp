#include "import/VarnokSymbol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

using namespace VarnokSymbolRec;

constexpr Fixed kOne = 0x10000;

// Column of a size code in the width tables; -1 for a size they do not know.
int SizeColumn(short nSize) {
    switch (nSize) {
        case 64: return 0;
        case 80: return 1;
        case 96: return 2;
        case 112: return 3;
        case 128: return 4;
        default: return -1;
    }
}

// Own spacing + w + 1.0, wrapping as 32-bit values do. A glyph or size the tables do
// not know has width 0.
Fixed Advance(Fixed spacing, short w) { return CUBaseObj::FixAdd(CUBaseObj::FixAdd(spacing, CUBaseObj::Short2Fixed(w)), kOne); }

constexpr short kBarWidth[5][3] = {{4, 7, 1}, {5, 9, 1}, {6, 11, 2}, {7, 13, 2}, {8, 15, 2}};  // 'r', 't', other
constexpr char kClefGlyphs[] = "!\"#$&'(";
constexpr short kClefWidth[5][7] = {
    {10, 11, 11, 10, 10, 11, 4}, {12, 13, 14, 12, 12, 14, 5}, {15, 16, 17, 15, 15, 17, 6},
    {17, 18, 19, 17, 17, 19, 7}, {19, 21, 22, 20, 20, 22, 8},
};
constexpr short kTimeGlyphWidth[5][6] = {
    {7, 7, 6, 6, 6, 5}, {8, 8, 8, 8, 7, 7}, {10, 10, 10, 9, 9, 8}, {12, 12, 11, 11, 10, 9}, {13, 13, 13, 13, 11, 11},
};
constexpr short kDigitWidth[5] = {5, 7, 8, 9, 11};
constexpr short kNoteWidth[5] = {2, 3, 4, 4, 5};
constexpr short kKeyWidth[5][3] = {{3, 4, 3}, {4, 5, 3}, {5, 6, 4}, {6, 7, 5}, {7, 7, 5}};  // 'J', 'K', 145
[[maybe_unused]] constexpr BYTE kOtherKeyGlyph = 145;

}  // namespace

// ---- the common part -------------------------------------------------------------------------

CUSymbol::~CUSymbol() { delete m_pAttachments; }

int CUSymbol::ReadBase(const BYTE* p, DWORD length) {
    m_pPrev = m_pNext = nullptr;
    if (length < kX + 2) return 0;
    m_nHeadValue = static_cast<short>(GetBE16(p + kHeadValue));
    m_lSpacing = static_cast<Fixed>(GetBE32(p + kSpacing));
    m_byJ = p[kByteJ];
    m_bySlide = p[kSlide];
    m_byRawPair[0] = p[kRawPair];
    m_byRawPair[1] = p[kRawPair + 1];
    m_nValueL = static_cast<short>(GetBE16(p + kValueL));
    m_nX = static_cast<short>(GetBE16(p + kX));
    return 1;
}

int CUSymbol::Parse(const BYTE* p, DWORD length, BYTE, short) { return ReadBase(p, length); }

int CUSymbol::ReadAttachments(const BYTE* p, DWORD length, DWORD at, DWORD* pEnd) {
    delete m_pAttachments;
    m_pAttachments = nullptr;
    if (!VarnokFits(length, at, 4)) return 0;
    const DWORD n = GetBE32(p + at);
    if (!VarnokFits(length, at + 4ull, n)) return 0;
    m_pAttachments = new (std::nothrow) CUAttachList;
    if (!m_pAttachments) return 0;
    m_pAttachments->Parse(p + at + 4, n, 0, VarnokRecord::kVersion);
    if (pEnd) *pEnd = at + 4 + n;
    return 1;
}

// ---- the five kinds ---------------------------------------------------------------------------

Fixed CUBarLine::GetAdvance(short nSize) const {
    const int c = SizeColumn(nSize);
    short w = 0;
    if (c >= 0 && m_byGlyph >= 'l' && m_byGlyph <= 'u')
        w = kBarWidth[c][m_byGlyph == 'r' ? 0 : m_byGlyph == 't' ? 1 : 2];
    return Advance(m_lSpacing, w);
}

int CUBarLine::Parse(const BYTE* p, DWORD length, BYTE, short) {
    if (!ReadBase(p, length) || length <= kGlyph) return 0;
    m_byGlyph = p[kGlyph];
    return ReadAttachments(p, length, kBarAttachments);
}

Fixed CUClef::GetAdvance(short nSize) const {
    const int c = SizeColumn(nSize);
    const char glyph = static_cast<char>(m_wGlyph & 0xFF);
    const char* at = glyph ? std::strchr(kClefGlyphs, glyph) : nullptr;
    const short w = c >= 0 && at ? kClefWidth[c][at - kClefGlyphs] : 0;
    return Advance(m_lSpacing, w);
}

short CUClef::GetClefType() const {
    switch (m_wGlyph & 0xFF) {
        case '!': return 1;
        case '"': return m_nLine == -2 ? 4 : 3;
        case '#': return 2;
        case '$': return 5;
        case '&': return 6;
        case '\'': return 7;
        case '(': return 8;
        default: return 0;  // '%' and the rest name no clef
    }
}

int CUClef::Parse(const BYTE* p, DWORD length, BYTE, short) {
    if (!ReadBase(p, length) || length < kClefLine + 2) return 0;
    m_wGlyph = GetBE16(p + kClefGlyph);
    m_nLine = static_cast<short>(GetBE16(p + kClefLine));
    return ReadAttachments(p, length, kClefAttachments);
}

Fixed CUTimeSig::GetAdvance(short nSize) const {
    const int c = SizeColumn(nSize);
    short w = 0;
    if (c >= 0 && m_byForm >= 147 && m_byForm <= 152) {
        w = kTimeGlyphWidth[c][m_byForm - 147];
    } else if (c >= 0 && m_byForm == 0) {
        char num[16], den[16];
        const int nNum = std::snprintf(num, sizeof num, "%ld", static_cast<long>(m_lNumerator));
        const int nDen = std::snprintf(den, sizeof den, "%ld", static_cast<long>(m_lDenominator));
        w = std::max(static_cast<short>(kDigitWidth[c] * nNum), static_cast<short>(kDigitWidth[c] * nDen));
    }
    return Advance(m_lSpacing, static_cast<short>(w / 2));
}

int CUTimeSig::Parse(const BYTE* p, DWORD length, BYTE, short) {
    if (!ReadBase(p, length) || length < kTimeDenominator + 4) return 0;
    m_byForm = p[kGlyph];
    m_lNumerator = static_cast<LONG>(GetBE32(p + kTimeNumerator));
    m_lDenominator = static_cast<LONG>(GetBE32(p + kTimeDenominator));
    return ReadAttachments(p, length, kTimeAttachments);
}

Fixed CUKeySig::GetAdvance(short nSize) const {
    const int c = SizeColumn(nSize);
    short w = 0;
    if (c >= 0) {
        const int column = (m_wCount & 0x8000) ? 2 : m_byGlyph == 'J' ? 0 : m_byGlyph == 'K' ? 1 : -1;
        // A 16-bit product, as the writing program made it.
        if (column >= 0) w = static_cast<short>(kKeyWidth[c][column] * (m_wCount & 0x7FFF));
    }
    return Advance(m_lSpacing, w);
}

int CUKeySig::Parse(const BYTE* p, DWORD length, BYTE, short) {
    if (!ReadBase(p, length) || length < kKeyValue + 2) return 0;
    m_byGlyph = p[kGlyph];
    m_wCount = GetBE16(p + kKeyCount);
    m_nValue = static_cast<short>(GetBE16(p + kKeyValue));
    return ReadAttachments(p, length, kKeyAttachments);
}

// ---- notes and rests ---------------------------------------------------------------------------

int VARNOK_TEXT::SyllableLength() const { return std::min<int>(bySyllable[0], VarnokText::kSyllableSize - 1); }

CUNote::~CUNote() {
    FreeGlobalBlock(m_hPitch);
    FreeGlobalBlock(m_hAttr);
    FreeGlobalBlock(m_hExtra);
}

Fixed CUNote::GetAdvance(short nSize) const {
    const int c = SizeColumn(nSize);
    return Advance(m_lSpacing, c >= 0 ? kNoteWidth[c] : 0);
}

void* CUNote::ReadTable(const BYTE* p, DWORD length, DWORD* pAt, DWORD dwEntry, size_t nItem, HGLOBAL& hBlock,
                        DWORD& dwCount) {
    // The table's length comes from the file: its bytes must lie inside the record.
    if (!VarnokFits(length, *pAt, 4)) return nullptr;
    const DWORD t = GetBE32(p + *pAt);
    if (!VarnokFits(length, *pAt + 4ull, t)) return nullptr;
    dwCount = t / dwEntry;
    FreeGlobalBlock(hBlock);
    hBlock = AllocGlobalBlock(static_cast<DWORD>(dwCount * nItem));
    void* pItems = LockGlobalBlock(hBlock);
    if (!pItems) return nullptr;
    *pAt += 4;
    return pItems;
}

int CUNote::ReadPitchTable(const BYTE* p, DWORD length, DWORD* pAt) {
    DWORD n = 0;
    auto* items = static_cast<VARNOK_PITCH*>(ReadTable(p, length, pAt, VarnokPitch::kSize, sizeof(VARNOK_PITCH), m_hPitch, n));
    if (!items) return 0;
    m_arrPitch.RemoveAll();
    const DWORD t = GetBE32(p + *pAt - 4);
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + *pAt + i * VarnokPitch::kSize;
        VARNOK_PITCH& item = items[i];
        item.chPosition = static_cast<signed char>(e[VarnokPitch::kPosition]);
        item.byKept1 = e[VarnokPitch::kKept1];
        item.byDots = e[VarnokPitch::kDots];
        item.byAccidental = e[VarnokPitch::kAccidental];
        item.byKept4 = e[VarnokPitch::kKept4];
        item.byKept5 = e[VarnokPitch::kKept5];
        item.byHead = e[VarnokPitch::kHead];
        m_arrPitch.Add(&item);
    }
    *pAt += t;
    return 1;
}

int CUNote::ReadAttrTable(const BYTE* p, DWORD length, DWORD* pAt) {
    DWORD n = 0;
    auto* items = static_cast<VARNOK_ATTR*>(ReadTable(p, length, pAt, VarnokAttr::kSize, sizeof(VARNOK_ATTR), m_hAttr, n));
    if (!items) return 0;
    m_arrAttr.RemoveAll();
    const DWORD t = GetBE32(p + *pAt - 4);
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + *pAt + i * VarnokAttr::kSize;
        VARNOK_ATTR& item = items[i];
        item.nValue = static_cast<short>(GetBE16(e + VarnokAttr::kValue));
        item.byByte2 = e[VarnokAttr::kByte2];
        item.chLimit = static_cast<signed char>(e[VarnokAttr::kLimit]);
        item.byStem = e[VarnokAttr::kStem];
        item.nStemLength = static_cast<short>(GetBE16(e + VarnokAttr::kStemLength));
        item.byDuration = e[VarnokAttr::kDuration];
        item.byBeamed = e[VarnokAttr::kBeamed];
        item.nBeamNumber = static_cast<short>(GetBE16(e + VarnokAttr::kBeamNumber));
        item.byGrace = e[VarnokAttr::kGrace];
        item.byNoteFlag = e[VarnokAttr::kNoteFlag];
        m_arrAttr.Add(&item);
    }
    *pAt += t;
    return 1;
}

int CUNote::ReadExtraTable(const BYTE* p, DWORD length, DWORD* pAt) {
    DWORD n = 0;
    auto* items = static_cast<VARNOK_EXTRA*>(ReadTable(p, length, pAt, VarnokExtra::kSize, sizeof(VARNOK_EXTRA), m_hExtra, n));
    if (!items) return 0;
    m_arrExtra.RemoveAll();
    const DWORD t = GetBE32(p + *pAt - 4);
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + *pAt + i * VarnokExtra::kSize;
        items[i].nValue = static_cast<short>(GetBE16(e + VarnokExtra::kValue));
        items[i].byByte = e[VarnokExtra::kByte];
        m_arrExtra.Add(&items[i]);
    }
    *pAt += t;
    return 1;
}

void CUNote::ReadTextStyle(VARNOK_TEXT& text, const BYTE* e) {
    text.nFont = static_cast<short>(GetBE16(e + VarnokText::kFont));
    text.byStyle = e[VarnokText::kStyle];
    text.nSize = static_cast<short>(GetBE16(e + VarnokText::kSize));
    text.wRed = GetBE16(e + VarnokText::kColour);
    text.wGreen = GetBE16(e + VarnokText::kColour + 2);
    text.wBlue = GetBE16(e + VarnokText::kColour + 4);
    CopyBytes(text.byKept, e + VarnokText::kKept, sizeof text.byKept);
}

void CUNote::ReadTexts(const BYTE* p) {
    for (int i = 0; i < kTextCount; ++i) {
        const BYTE* e = p + kTexts + i * kTextSize;
        VARNOK_TEXT& text = m_Text[i];
        text.nValue1 = static_cast<short>(GetBE16(e + VarnokText::kValue1));
        text.nValue2 = static_cast<short>(GetBE16(e + VarnokText::kValue2));
        text.nX = static_cast<short>(GetBE16(e + VarnokText::kX));
        CopyBytes(text.bySyllable, e + VarnokText::kSyllable, VarnokText::kSyllableSize);
        ReadTextStyle(text, e);
    }
}

int CUNote::Parse(const BYTE* p, DWORD length, BYTE, short) {
    if (!ReadBase(p, length)) return 0;
    DWORD at = 0;
    // The attachment section at 512 also proves the nine text entries are there.
    if (!ReadAttachments(p, length, kNoteAttachments, &at)) return 0;
    if (!ReadPitchTable(p, length, &at) || !ReadAttrTable(p, length, &at) || !ReadExtraTable(p, length, &at)) return 0;
    ReadTexts(p);
    return 1;
}

// ---- the list ---------------------------------------------------------------------------------

CUSymbol* NewVarnokSymbol(DWORD dwKind) {
    switch (dwKind) {
        case kBarLine: return new (std::nothrow) CUBarLine;
        case kClef: return new (std::nothrow) CUClef;
        case kTimeSig: return new (std::nothrow) CUTimeSig;
        case kNote: return new (std::nothrow) CUNote;
        case kKeySig: return new (std::nothrow) CUKeySig;
        default: return nullptr;
    }
}

short CUSymbolList::Parse(const BYTE* p, DWORD length, short nStart, BYTE byTag, short nVersion) {
    short index = nStart;
    short count = GetCount();
    CUJoin* pLast = GetLast();
    VarnokWalkSection(p, length, [&](const BYTE* pRecord, DWORD n, DWORD kind) {
        if (kind < kBarLine || kind > kKeySig) return true;  // not a staff symbol: skipped
        CUSymbol* pNew = NewVarnokSymbol(kind);
        if (!pNew || count >= kMaxListNodes || !pNew->Parse(pRecord, n, byTag, nVersion)) {
            delete pNew;
            return false;
        }
        const short at = static_cast<short>(index + 1);
        if (at == count) {
            pLast = Append(pLast, pNew);
        } else if (!InsertAt(at, pNew)) {
            delete pNew;
            return false;
        }
        index = at;
        ++count;
        return true;
    });
    return index;
}

short CUSymbolList::GetBarCount() const {
    short n = 0;
    for (const CUJoin* p = m_pHead; p; p = p->m_pNext)
        if (static_cast<const CUSymbol*>(p)->IsBarLine()) ++n;
    return n ? n : 1;
}

void CUSymbolList::LayoutX(short nSize, short nLeft) {
    Fixed sum = kOne;
    LONG measure = 1;
    for (CUJoin* p = m_pHead; p; p = p->m_pNext) {
        auto* s = static_cast<CUSymbol*>(p);
        sum = FixAdd(sum, s->GetAdvance(nSize));
        s->m_nX = static_cast<short>(nLeft + Fixed2Short(sum));
        s->m_lMeasure = measure;
        if (s->IsBarLine()) ++measure;
    }
}
