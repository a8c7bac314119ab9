// The page setup of a document: lines per page, measures per line, margins, the left
// indent of a line, the room above the first line, the gaps between lines and between
// the staves of a line, and the printable size. The host enters lengths in 0.1 mm;
// the record keeps them in device units of the document's resolution. The score file
// stores it as a 32-byte record, fields in declared order, little-endian.
#pragma once

#include "../platform/wintypes.h"

class CFile;

class CQNFileInfo {
public:
    static constexpr int kRecordSize = 32;

    CQNFileInfo();
    CQNFileInfo(const CQNFileInfo& other);
    CQNFileInfo& operator=(const CQNFileInfo& other);
    bool operator==(const CQNFileInfo&) const = default;
    virtual ~CQNFileInfo();

    // Converts paper (0.1 mm), margins (0.1 mm: left, top, right, bottom), first-line
    // top and indent (0.1 mm) to device units at dpi (value * dpi / 254, truncated) and
    // stores them with the two gaps (in line spacings, as given). 1 when anything
    // changed, 0 when nothing did.
    int SetLogicPageInfo(POINT ptPaper, RECT rcMargin, short nFirstTop, short nIndent, short nBlockGap,
                         short nStaffGap, POINT ptDpi);
    // Rescales the stored device units from one resolution to another (MulDiv per axis).
    void UpdateLogicDoc(POINT ptOldDpi, POINT ptNewDpi);

    // Writes the 32-byte record; 32, or 0 when the file is missing or refused the bytes.
    [[nodiscard]] short Write(CFile* pFile);
    // Reads 32 bytes; 32, or 0 with the record unchanged when fewer come.
    short Read(CFile* pFile);

    // The counts as layout may use them: a record from a file can hold 0 or negative
    // counts, which would stall a line or page loop; they count as 1. The stored
    // values stay as read.
    short UsableBlockPerPage() const { return m_nBlockPerPage > 0 ? m_nBlockPerPage : 1; }
    short UsableMeasPerBlock() const { return m_nMeasPerBlock > 0 ? m_nMeasPerBlock : 1; }

    short m_nBlockPerPage;    // lines per page
    short m_nMeasPerBlock;    // measures per line
    short m_nLeftMargin;      // device units
    short m_nRightMargin;
    short m_nTopMargin;
    short m_nBottomMargin;
    short m_nLeftIndent;      // left indent of a line
    short m_nFirstBlockTop;   // from the top of the printable area to the first line
    short m_nBlockGap;        // between lines, in line spacings
    short m_nStaffGap;        // between the staves of a line, in line spacings
    short m_nSpare1;          // carried and stored, never set here
    short m_nSpare2;
    LONG m_lPrintWidth;       // paper width minus left and right margins
    LONG m_lPrintHeight;      // paper height minus top and bottom margins
};
