// The staff symbols of Varnok page data: bar lines, clefs, time signatures, notes and
// rests, key signatures, on a common base that also knows the horizontal advance of
// each glyph at the five staff sizes, and the list that reads a line's symbol section.
#pragma once

#include "../platform/Collections.h"
#include "VarnokBase.h"
#include "VarnokGraphic.h"

class CUSymbol : public CUJoin {
public:
    CUSymbol() = default;
    // Deletes the attachment list.
    ~CUSymbol() override;

    // The symbol's advance at a size code (64, 80, 96, 112, 128): its own spacing + the
    // glyph's width + 1.0; the base answers its own spacing alone.
    virtual Fixed GetAdvance(short /*nSize*/) const { return m_lSpacing; }
    virtual bool IsNote() const { return false; }
    virtual bool IsClef() const { return false; }
    virtual bool IsBarLine() const { return false; }
    virtual bool IsKeySig() const { return false; }
    virtual bool IsTimeSig() const { return false; }
    virtual bool IsOfType(short) const { return false; }
    virtual short GetHeadValue() const { return m_nHeadValue; }
    // Reads the record of `length` bytes: 0 when it is too short for the kind's fields
    // or its attachment section runs past it.
    virtual int Parse(const BYTE* pRecord, DWORD length, BYTE byTag, short nVersion);
    // The common part (record offsets 16 to 35).
    virtual int ReadBase(const BYTE* pRecord, DWORD length);

    short m_nHeadValue = 0;
    Fixed m_lSpacing = 0;
    CUAttachList* m_pAttachments = nullptr;
    BYTE m_byJ = 0;
    BYTE m_bySlide = 0;
    BYTE m_byRawPair[2] = {};
    short m_nValueL = 0;
    short m_nX = 0;
    LONG m_lMeasure = 0;

protected:
    // A new attachment list read from the section at `at`: 0 when the section's length
    // or bytes run past the record. Sets *pEnd to the offset after it.
    int ReadAttachments(const BYTE* pRecord, DWORD length, DWORD at, DWORD* pEnd = nullptr);
};

class CUBarLine : public CUSymbol {
public:
    Fixed GetAdvance(short nSize) const override;
    bool IsBarLine() const override { return true; }
    int Parse(const BYTE* pRecord, DWORD length, BYTE byTag, short nVersion) override;
    BYTE m_byGlyph = 0;
};

class CUClef : public CUSymbol {
public:
    Fixed GetAdvance(short nSize) const override;
    bool IsClef() const override { return true; }
    int Parse(const BYTE* pRecord, DWORD length, BYTE byTag, short nVersion) override;
    // The native clef type of the glyph (tenor when the line value is -2), 0 for a glyph
    // that names none.
    short GetClefType() const;
    WORD m_wGlyph = 0;
    short m_nLine = 0;
};

class CUTimeSig : public CUSymbol {
public:
    Fixed GetAdvance(short nSize) const override;
    bool IsTimeSig() const override { return true; }
    int Parse(const BYTE* pRecord, DWORD length, BYTE byTag, short nVersion) override;
    BYTE m_byForm = 0;
    LONG m_lNumerator = 0;
    LONG m_lDenominator = 0;
};

class CUKeySig : public CUSymbol {
public:
    Fixed GetAdvance(short nSize) const override;
    bool IsKeySig() const override { return true; }
    int Parse(const BYTE* pRecord, DWORD length, BYTE byTag, short nVersion) override;
    BYTE m_byGlyph = 0;
    WORD m_wCount = 0;
    short m_nValue = 0;
};

// One chord member: the first seven bytes of a pitch entry.
struct VARNOK_PITCH {
    signed char chPosition;  // half spaces, 0 the top line, larger higher
    BYTE byKept1;
    BYTE byDots;
    BYTE byAccidental;  // low four bits the accidental, high four a marker
    BYTE byKept4;
    BYTE byKept5;
    BYTE byHead;  // note-head shape
};

struct VARNOK_ATTR {
    short nValue;
    BYTE byByte2;
    signed char chLimit;  // above 8 the note is not converted
    BYTE byStem;          // 1 up
    short nStemLength;
    BYTE byDuration;
    BYTE byBeamed;
    short nBeamNumber;
    BYTE byGrace;
    BYTE byNoteFlag;  // 1 note, otherwise rest
};

struct VARNOK_EXTRA {
    short nValue;
    BYTE byByte;
};

// A text entry: one verse's syllable under the note, with its style.
struct VARNOK_TEXT {
    short nValue1 = 0;
    short nValue2 = 0;
    short nX = 0;  // syllable x
    BYTE bySyllable[VarnokText::kSyllableSize] = {};  // length byte, then the characters
    short nFont = 0;
    BYTE byStyle = 0;
    short nSize = 0;
    WORD wRed = 0;
    WORD wGreen = 0;
    WORD wBlue = 0;
    BYTE byKept[4] = {};

    // The syllable's length, never more than its 15 characters.
    int SyllableLength() const;
};

class CUNote : public CUSymbol {
public:
    CUNote() = default;
    // Unlocks and frees the three blocks.
    ~CUNote() override;

    Fixed GetAdvance(short nSize) const override;
    bool IsNote() const override { return true; }
    int Parse(const BYTE* pRecord, DWORD length, BYTE byTag, short nVersion) override;

    // Each reads the table at `at` (its 32-bit length, then the entries) and sets *pAt
    // past it: 0 when the table runs past the record or memory runs out.
    int ReadPitchTable(const BYTE* pRecord, DWORD length, DWORD* pAt);
    int ReadAttrTable(const BYTE* pRecord, DWORD length, DWORD* pAt);
    int ReadExtraTable(const BYTE* pRecord, DWORD length, DWORD* pAt);
    void ReadTexts(const BYTE* pRecord);
    void ReadTextStyle(VARNOK_TEXT& text, const BYTE* pEntry);

    VARNOK_PITCH* GetPitch(int i) const { return static_cast<VARNOK_PITCH*>(m_arrPitch.GetAt(i)); }
    // The first attribute item, null when the table was empty.
    VARNOK_ATTR* GetAttr() const {
        return m_arrAttr.GetSize() > 0 ? static_cast<VARNOK_ATTR*>(m_arrAttr.GetAt(0)) : nullptr;
    }

    HGLOBAL m_hPitch = nullptr;
    HGLOBAL m_hAttr = nullptr;
    HGLOBAL m_hExtra = nullptr;
    VARNOK_TEXT m_Text[VarnokSymbolRec::kTextCount];
    CPtrArray m_arrPitch;
    CPtrArray m_arrAttr;
    CPtrArray m_arrExtra;

private:
    // The table's entry count from its length at `at` (which must fit), its block
    // allocated and locked: the address of the items, null when it fails.
    void* ReadTable(const BYTE* pRecord, DWORD length, DWORD* pAt, DWORD dwEntry, size_t nItem, HGLOBAL& hBlock,
                    DWORD& dwCount);
};

// The symbol object of a kind, null for a kind outside 1 to 5.
CUSymbol* NewVarnokSymbol(DWORD dwKind);

class CUSymbolList : public CUList {
public:
    // Reads a symbol section of `length` bytes, inserting each symbol after the start
    // index; the last index used. Kinds outside 1 to 5 are skipped; the section ends
    // at the first record that does not fit.
    virtual short Parse(const BYTE* p, DWORD length, short nStart, BYTE byTag, short nVersion);
    // The number of bar lines, 1 when there are none.
    virtual short GetBarCount() const;
    // Gives every symbol its x (left + the rounded running sum of advances from 1.0)
    // and its measure number (a bar line closes its measure).
    virtual void LayoutX(short nSize, short nLeft);
};
