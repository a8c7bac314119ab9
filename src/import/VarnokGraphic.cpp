#include "import/VarnokGraphic.h"

#include <new>

// ---- attachments ------------------------------------------------------------------------------

int CUAttach::ReadBase(const BYTE* p, DWORD length) {
    using namespace VarnokAttachRec;
    m_pPrev = m_pNext = nullptr;
    if (length < kCommonEnd) return 0;
    m_nHeadValue = static_cast<short>(GetBE16(p + kHeadValue));
    m_byValue = p[kByte];
    m_nValue1 = static_cast<short>(GetBE16(p + kValue1));
    m_nValue2 = static_cast<short>(GetBE16(p + kValue2));
    m_byTag = p[kTag];
    m_lValue1 = static_cast<LONG>(GetBE32(p + kLong1));
    m_lValue2 = static_cast<LONG>(GetBE32(p + kLong2));
    return 1;
}

int CUAttach::Parse(const BYTE* p, DWORD length, short) { return ReadBase(p, length); }

int CUAttachText::Parse(const BYTE* p, DWORD length, short) {
    using namespace VarnokAttachRec;
    if (!ReadBase(p, length) || !VarnokFits(length, kExtra, kTextBytes)) return 0;
    CopyBytes(m_byText, p + kExtra, kTextBytes);
    return 1;
}

int CUAttachData::Parse(const BYTE* p, DWORD length, short) {
    using namespace VarnokAttachRec;
    if (!ReadBase(p, length) || !VarnokFits(length, kExtra, kDataBytes)) return 0;
    CopyBytes(m_byData, p + kExtra, kDataBytes);
    return 1;
}

void CUAttachList::Parse(const BYTE* p, DWORD length, BYTE byTag, short) {
    CUJoin* pLast = GetLast();
    short count = GetCount();
    VarnokWalkSection(p, length, [&](const BYTE* pRecord, DWORD n, DWORD kind) {
        CUAttach* pNew = nullptr;
        switch (kind) {
            case 0: pNew = new (std::nothrow) CUAttach; break;
            case 1: pNew = new (std::nothrow) CUAttachText; break;
            case 2: pNew = new (std::nothrow) CUAttachData; break;
            default: return true;  // not an attachment: skipped
        }
        if (!pNew || count >= kMaxListNodes) {
            delete pNew;
            return false;
        }
        if (!pNew->Parse(pRecord, n, 0)) {
            delete pNew;
            return false;
        }
        pNew->m_byTag = byTag;
        pLast = Append(pLast, pNew);
        ++count;
        return true;
    });
}

// ---- page graphics -----------------------------------------------------------------------------

namespace {

void ReadRect(VARNOK_RECT& rc, const BYTE* p) {
    rc.nTop = static_cast<short>(GetBE16(p));
    rc.nLeft = static_cast<short>(GetBE16(p + 2));
    rc.nBottom = static_cast<short>(GetBE16(p + 4));
    rc.nRight = static_cast<short>(GetBE16(p + 6));
}

}  // namespace

void CUGraphic::ReadPoint(VARNOK_POINT& pt, const BYTE* p) {
    pt.v = static_cast<short>(GetBE16(p));
    pt.h = static_cast<short>(GetBE16(p + 2));
}

int CUGraphic::ReadBase(const BYTE* p, DWORD length) {
    using namespace VarnokGraphicRec;
    m_pPrev = m_pNext = nullptr;
    if (length < kCommonEnd) return 0;
    m_dwKind = GetBE32(p + VarnokRecord::kKind);
    CopyBytes(m_byBytes, p + kBytes, 3);
    ReadRect(m_rc1, p + kRect1);
    ReadRect(m_rc2, p + kRect2);
    m_byValue = p[kByte];
    ReadPoint(m_pt, p + kPoint);
    for (int i = 0; i < 3; ++i) m_lValues[i] = static_cast<LONG>(GetBE32(p + kLongs + 4 * i));
    return 1;
}

int CUGraphic::Parse(const BYTE* p, DWORD length, short) { return ReadBase(p, length); }

int CUGraphicPoints::Parse(const BYTE* p, DWORD length, short) {
    using namespace VarnokGraphicRec;
    if (!ReadBase(p, length)) return 0;
    if (m_nPoints == 0) return 1;
    const DWORD end = kPoints + 4 * m_nPoints + (m_bValues ? 4 : 0);
    if (length < end) return 0;
    for (int i = 0; i < m_nPoints; ++i) ReadPoint(m_ptExtra[i], p + kPoints + 4 * i);
    if (m_bValues) {
        m_nExtra[0] = static_cast<short>(GetBE16(p + kKind6Values));
        m_nExtra[1] = static_cast<short>(GetBE16(p + kKind6Values + 2));
    }
    return 1;
}

CUGraphicBlocks::~CUGraphicBlocks() {
    for (HGLOBAL h : m_hBlock) FreeGlobalBlock(h);
}

int CUGraphicBlocks::Parse(const BYTE* p, DWORD length, short) {
    using namespace VarnokGraphicRec;
    if (!ReadBase(p, length)) return 0;
    unsigned long long at = kBlocks;
    for (int i = 0; i < 2; ++i) {
        // Each block's length comes from the file: it must lie inside the record.
        if (!VarnokFits(length, at, 4)) return 0;
        const DWORD n = GetBE32(p + at);
        at += 4;
        if (!VarnokFits(length, at, n)) return 0;
        m_hBlock[i] = AllocGlobalBlock(n);
        if (!m_hBlock[i]) return 0;
        m_dwBlockSize[i] = n;
        CopyBytes(LockGlobalBlock(m_hBlock[i]), p + at, n);
        UnlockGlobalBlock(m_hBlock[i]);
        at += n;
    }
    m_rc2 = m_rc1;
    return 1;
}

CUGraphic* NewVarnokGraphic(DWORD dwKind) {
    switch (dwKind) {
        case 1: case 5: case 13: case 14: case 15: return new (std::nothrow) CUGraphicPoints(2);
        case 2: case 4: return new (std::nothrow) CUGraphicPoints(4);
        case 3: case 8: return new (std::nothrow) CUGraphicPoints(3);
        case 6: return new (std::nothrow) CUGraphicPoints(2, true);
        case 7: return new (std::nothrow) CUGraphicPoints(0);
        case 12: return new (std::nothrow) CUGraphicBlocks;
        default: return nullptr;
    }
}

void CUGraphicList::Parse(const BYTE* p, DWORD length, BYTE byTag, short) {
    CUJoin* pLast = GetLast();
    short count = GetCount();
    VarnokWalkSection(p, length, [&](const BYTE* pRecord, DWORD n, DWORD kind) {
        const bool bKnown = (kind >= 1 && kind <= 8) || (kind >= 12 && kind <= 15);
        if (!bKnown) return true;  // kinds 9 to 11 and others: skipped
        CUGraphic* pNew = NewVarnokGraphic(kind);
        if (!pNew || count >= kMaxListNodes || !pNew->Parse(pRecord, n, 0)) {
            delete pNew;
            return false;
        }
        pNew->m_byBytes[0] = byTag;
        pNew->m_byTag = byTag;
        pLast = Append(pLast, pNew);
        ++count;
        return true;
    });
}
