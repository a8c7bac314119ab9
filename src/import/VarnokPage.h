// A Varnok page and its staff lines: the page parses the page data into a list of
// staff lines and a list of page graphics; each staff line reads its header, its
// symbols, attachments and graphics, and lays its symbols out along the line.
//
// The host creates the page, hands it to the first conversion pass (which makes it
// parse the buffer), keeps it for the second pass and deletes it.
#pragma once

#include "../platform/Collections.h"
#include "VarnokBase.h"
#include "VarnokGraphic.h"
#include "VarnokSymbol.h"

class CUStaffList;

class CUStaff : public CUJoin {
public:
    CUStaff();
    // Deletes the three lists and the bar positions.
    ~CUStaff() override;

    // Reads a staff-line record of `length` bytes: 0 when it cannot hold its header
    // and its symbol section's length. A later section that runs past the record ends
    // the line's reading there (what was read is kept).
    virtual int Parse(const BYTE* pRecord, DWORD length, short nFlag, short nVersion);
    // The line spacing x 16 cut to 16 bits, at least 2.
    virtual short GetSizeCode() const;
    // Space above + 4 line spacings + space below + the heights of the bands in use.
    virtual short GetHeight() const;
    virtual short YToStaffPos(short y) const;
    virtual short StaffPosToY(short nPos) const;
    virtual short XToSymbolIndex(short x) const;
    virtual short GetSymbolRightX(short n) const;
    virtual short GetLeftX() const;
    virtual short GetSymbolHalfWidth(short n) const;
    virtual short GetLineSpacing() const { return m_nLineSpacing; }
    // Writes the top (first value) and bottom (third value) of band n: 0 when n lies
    // outside 0 .. the band count.
    virtual int GetBandRect(short n, short* pRect) const;
    // The header fields (record offsets 20 to 85), from the record plus 4.
    virtual void ReadHeader(const BYTE* pHeader);

    // The line's time signatures, key signatures and bar lines (clefs and notes) by
    // ascending x; GetSortedSymbols2 answers the number of notes.
    void GetSortedSymbols3(CPtrArray& arrTime, CPtrArray& arrKey, CPtrArray& arrBar) const;
    int GetSortedSymbols2(CPtrArray& arrClef, CPtrArray& arrNote) const;
    static int CompareSymbolX(const void* a, const void* b);

    // The number of bands the line uses, within the nine it can hold.
    int BandsInUse() const;

    LONG m_lTag = 0;
    short m_nTop = 0;
    short m_nSpaceAbove = 20;
    short m_nLineSpacing = 5;
    short m_nSpaceBelow = 20;
    short m_nBandCount = 0;
    short m_nBandHeight[VarnokStaffLine::kBands] = {};
    Fixed m_lLeft = 0x20000;
    Fixed m_lRightIndent = 0x20000;
    Fixed m_lThird = 0;
    short m_nValue[5] = {-1, 0, 0, 10, 0};
    CUSymbolList* m_pSymbols = nullptr;
    CUAttachList* m_pAttachments = nullptr;
    CUGraphicList* m_pGraphics = nullptr;
    short m_nValue6 = 1;
    short m_nLeft = 0;
    short m_nRightIndent = 0;
    short m_nThird = 0;
    // Written by the first conversion pass.
    short m_nMeasCount = 0;
    CWordArray m_arrBarX;

private:
    const CUSymbol* SymbolAt(short n) const;
};

class CUStaffList : public CUList {
public:
    // Reads a staff-line section of `length` bytes: every record that holds a line
    // header becomes a staff line; the section ends at the first that does not.
    virtual void Parse(const BYTE* p, DWORD length, short nVersion);
};

class CUPage : public CUJoin {
public:
    CUPage();
    ~CUPage() override;

    // Parses page data of `length` bytes, replacing what the page held: 1, or 0 (the
    // page left empty) when the header cannot hold its fields or a section runs past
    // the data.
    virtual int SetNewInfos(const BYTE* pData, DWORD length, short nVersion);
    // Reads the header's page values (the header is the page data plus 4); clears the
    // links and the tag, and deletes the two lists (the pointers left null).
    virtual void AlterMacCPageData(const BYTE* pHeader);

    LONG m_lTag = 0;
    short m_nValue1 = 60;
    BYTE m_byFlag = 1;
    short m_nValue2 = -1;
    short m_nValue3 = -1;
    CUStaffList* m_pStaves = nullptr;
    CUGraphicList* m_pGraphics = nullptr;
};
