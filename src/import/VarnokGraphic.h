// Attachments and page graphics of Varnok page data: every staff line and staff symbol
// has a section of attachments, the page and every staff line a section of graphics.
// The reader holds them with their values in native order; the conversion does not use
// them.
#pragma once

#include "VarnokBase.h"

// ---- attachments ------------------------------------------------------------------------------

class CUAttach : public CUJoin {
public:
    CUAttach() = default;
    ~CUAttach() override = default;

    virtual short GetHeadValue() const { return m_nHeadValue; }
    // Reads the record of `length` bytes: 0 when it is too short for its fields.
    virtual int Parse(const BYTE* pRecord, DWORD length, short nFlag);
    virtual int ReadBase(const BYTE* pRecord, DWORD length);

    short m_nHeadValue = 0;
    BYTE m_byValue = 0;
    short m_nValue1 = 0;
    short m_nValue2 = 0;
    BYTE m_byTag = 0;
    LONG m_lValue1 = 0;
    LONG m_lValue2 = 0;
};

// Kind 1: a length byte and up to 32 characters, as stored.
class CUAttachText : public CUAttach {
public:
    int Parse(const BYTE* pRecord, DWORD length, short nFlag) override;
    BYTE m_byText[VarnokAttachRec::kTextBytes] = {};
};

// Kind 2: 24 raw bytes.
class CUAttachData : public CUAttach {
public:
    int Parse(const BYTE* pRecord, DWORD length, short nFlag) override;
    BYTE m_byData[VarnokAttachRec::kDataBytes] = {};
};

class CUAttachList : public CUList {
public:
    // Reads an attachment section of `length` bytes (kinds 0 to 2; other kinds are
    // skipped); the section ends at the first record that does not fit.
    virtual void Parse(const BYTE* p, DWORD length, BYTE byTag, short nVersion);
};

// ---- page graphics -----------------------------------------------------------------------------

struct VARNOK_POINT {
    short v = 0;
    short h = 0;
};

struct VARNOK_RECT {
    short nTop = 0;
    short nLeft = 0;
    short nBottom = 0;
    short nRight = 0;
};

class CUGraphic : public CUJoin {
public:
    CUGraphic() = default;
    ~CUGraphic() override = default;

    // The common part, then the kind's fields: 0 when the record is too short for them.
    virtual int Parse(const BYTE* pRecord, DWORD length, short nFlag);
    virtual int ReadBase(const BYTE* pRecord, DWORD length);
    virtual void ReadPoint(VARNOK_POINT& pt, const BYTE* pSource);

    BYTE m_byBytes[3] = {};
    VARNOK_RECT m_rc1;
    VARNOK_RECT m_rc2;
    BYTE m_byValue = 0;
    VARNOK_POINT m_pt;
    LONG m_lValues[3] = {};
    // The kind code, and the tag byte of the section that read it.
    DWORD m_dwKind = 0;
    BYTE m_byTag = 0;
};

// Kinds 1 to 6, 8 and 13 to 15: points at 124 on (kind 6 also two values).
class CUGraphicPoints : public CUGraphic {
public:
    explicit CUGraphicPoints(int nPoints, bool bValues = false) : m_nPoints(nPoints), m_bValues(bValues) {}
    int Parse(const BYTE* pRecord, DWORD length, short nFlag) override;

    int m_nPoints;
    bool m_bValues;
    VARNOK_POINT m_ptExtra[4];
    short m_nExtra[2] = {};
};

// Kind 12: two blocks of variable data.
class CUGraphicBlocks : public CUGraphic {
public:
    ~CUGraphicBlocks() override;
    int Parse(const BYTE* pRecord, DWORD length, short nFlag) override;

    HGLOBAL m_hBlock[2] = {};
    DWORD m_dwBlockSize[2] = {};
};

// The graphic object of a kind, null for a kind outside 1 to 8 and 12 to 15.
CUGraphic* NewVarnokGraphic(DWORD dwKind);

class CUGraphicList : public CUList {
public:
    // Reads a page-graphic section of `length` bytes, each graphic tagged with the byte
    // given; the section ends at the first record that does not fit.
    virtual void Parse(const BYTE* p, DWORD length, BYTE byTag, short nVersion);
};
