// One printed page of a document's layout: its printable rectangle, the laid-out lines
// that show the score's staves, the ossia lines, and the page-level symbols (symbols
// such as free text that belong to the page and to no measure). Lines and page-level
// symbols are placed relative to the top-left corner of the page rectangle.
#pragma once

#include <functional>

#include "../platform/Collections.h"
#include "RecordLayout.h"
#include "../platform/wintypes.h"

class CFile;
class CQNBlock;
class CQNDoc;
class CQNFileInfo;
class CQNMeas;
class CQNMsg;
class CQNStaff;
class CQNSystem;

// Size of the page's old record (the line count and 22 bytes that carry nothing).
constexpr int kOldPageRecordSize = PageHeaderLayout::kRecordSize;

class CQNPage {
public:
    // ---- the page, its lines, symbols and margins (model/QNPage.cpp) --------------------
    CQNPage();
    explicit CQNPage(CQNFileInfo*);
    // Deletes every line, ossia line and page-level symbol, and the shadow lists.
    virtual ~CQNPage();
    CQNPage(const CQNPage&) = delete;
    CQNPage& operator=(const CQNPage&) = delete;

    // The printable area from the page setup; 1.
    int Create(CQNFileInfo* pFileInfo);

    // Lines.
    // A new line of the system's staves at pt (page frame) with that indent; null after
    // the out-of-memory message, or when the line refuses a staff.
    CQNBlock* AddBlock(CQNSystem* pSystem, LONG nFirst, LONG nCount, POINT pt, int nIndent);
    // A new line below the last one (one unit further than the third form), or at
    // (1, first-line top) on an empty page.
    CQNBlock* AddBlock(CQNSystem* pSystem, LONG nFirst, LONG nCount);
    // Appends an existing line, placed below the last one unless bKeepPlace; the new
    // line count.
    short AddBlock(CQNBlock* pBlock, int bKeepPlace);
    // Deletes line i: the new line count, -1 when slot i holds no line.
    short RemoveBlock(short nIndex);
    short GetBlockNum() const { return static_cast<short>(m_arrBlock.GetSize()); }
    // Line i, null past the last line (or for a negative index).
    CQNBlock* GetBlock(short nIndex) const;
    // Drags a staff of one of the page's lines by d (see the .cpp); 0 when the line is
    // not on the page or the drag is refused.
    int MoveBlock(CQNBlock* pBlock, int nStaff, POINT d);
    // Lays out every line, then every ossia line, again.
    void UpdateMeasXY();
    // Rescales the page rectangle, its lines and its ossia lines from one resolution to
    // another.
    void UpdateLogicDot(int nNewX, int nNewY, int nOldX, int nOldY);
    // Re-spaces the lines for a new line spacing, moving each line by what the lines
    // above it grew; ossia lines keep their place.
    void UpdateFontSize(int nOldSpacing, int nNewSpacing);
    // Page rectangle from the page setup, then lines, ossia lines and page-level symbols
    // for a new printable width (doX) and height (doY) (commands/PageSetup.cpp).
    void ChangePageInfo(int nNewWidth, int nNewHeight, int nOldWidth, int nOldHeight, int bDoX, int bDoY);

    // Page-level symbols.
    short AddMsg(CQNMsg* pMsg);
    CQNMsg* GetMsg(short nIndex) const;
    short InsertMsg(short nIndex, CQNMsg* pMsg);
    void RemoveMsg(short nIndex);
    short GetMsgNum() const { return static_cast<short>(m_arrMsg.GetSize()); }

    // Margins (new edges of the printable area, sheet coordinates).
    void SetLeftMargin(short nLeft);
    void SetRightMargin(short nRight);
    void SetTopMargin(short nTop);
    void SetDownMargin(short nBottom);
    void SetMargin(short nTop, short nBottom, short nLeft, short nRight);

    // Hit tests (page frame).
    CQNMeas* GetMeasFromPoint(POINT pt, POINT* pOut);
    CQNBlock* GetBlockFromPoint(POINT pt, POINT* pOut);
    CQNMsg* GetCtrlPointedMsg(POINT pt, BYTE byVoice, POINT ptExtra);
    CQNBlock* GetCtrlPointedStaff(POINT pt, short* pStaff);
    CQNBlock* GetCtrlPointedMeas(POINT pt, short* pBar, short* pStaff);

    void GetMemorySize(DWORD& n);

    // The old record, kept for the host.
    int Save(CFile* pFile);
    // Lines are read against the system given (the old record names none); without
    // one, the score system of the page's document.
    int Load(CFile* pFile, CQNSystem* pSystem = nullptr);

    // ---- score stream record (model/PageLineRecords.cpp) ---------------------------------
    // Appends the page record: 24 bytes, the line records, the ossia line records and
    // the page-level symbols as held. 1, or 0.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Reads a page record into this empty page of the document: 1, or 0. Page-level
    // symbols come all or none.
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, CQNDoc* pDoc);

    // ---- undo (model/Undo.cpp) -------------------------------------------------------------
    // Copies the page's rectangle, lines, ossia lines and symbols into its shadow lists
    // and registers the page in the undo step; Feedback swaps them back. 1, also when
    // no record is needed; 0 when memory runs out (shadows and step as they were).
    [[nodiscard]] int Backup();
    void Feedback();

    // ---- deep copies (model/DeepCopy.cpp) ------------------------------------------------
    // Lines on this page shaped like the source page's, showing every staff of this
    // page's document's score. 1, or 0. The page itself as the source changes nothing (1).
    [[nodiscard]] int CopyBlockLayoutFrom(CQNPage* pSource);

    // ---- undo backups (model/ObjectBackup.cpp) -------------------------------------------
    int GetPageMemSize();

    // ---- line geometry (commands/LineGeometry.cpp, commands/LineSpacing.cpp) ----------------
    // Applies a left indent to every line of the page (ossia lines excluded).
    void UpdateStaffLeftIndent(int nIndent);
    // Page undo backup, then the first line at the page setup's first-line top and each
    // later one the line gap below the previous line's staves. 1, or 0 when the backup
    // cannot be taken (memory; nothing moves).
    int OrderBlockSpace();
    // Re-aligns the lines, the pending undo step discarded first: 0 every left edge to
    // x = 1, 1 OrderBlockSpace, 2 staves re-spaced with the page setup's gap, 3
    // measures spread evenly (each line backed up); other modes nothing.
    // 1, or 0 when a line's undo backup cannot be taken (the page then unchanged).
    int BlockCenterFit(short nMode);

    // ---- ossia lines (commands/Ossia.cpp) --------------------------------------------------
    // The page's first ossia line with a selected staff, else the document's current
    // line when it is one of this page's ossia lines, else null.
    CQNBlock* IsOssiaSelected();
    // Appends an ossia line at pt for the ossia staff copied from measures first..last
    // (0-based) of staff nStaff: 1, 0 for a null staff or when memory runs out.
    int InsertOssia(POINT pt, int nStaff, int nFirst, int nLast, CQNStaff* pOssia);

    // ---- staff-name handles (commands/StaffNamePoints.cpp) -----------------------------------
    // The first line when one of its name handles holds the point (the staff's position
    // into *pIndex); null otherwise and for a page without lines.
    CQNBlock* GetCtrlStaffName(POINT pt, short* pIndex);

    // ---- re-created lines (editing/RedrawQueries.cpp) ---------------------------------------
    // Replaces every line by a new one of the same system and measures, placed one below
    // the other as new lines are, then lays the page out again.
    void UpdateBlockPos();

    CTypedPtrArray<CPtrArray, CQNBlock*> m_arrBlock;
    CTypedPtrArray<CPtrArray, CQNBlock*> m_arrOssiaBlock;
    CTypedPtrArray<CPtrArray, CQNMsg*> m_arrMsg;
    CTypedPtrArray<CPtrArray, CQNBlock*> m_arrBlockShadow;
    CTypedPtrArray<CPtrArray, CQNBlock*> m_arrOssiaBlockShadow;
    CTypedPtrArray<CPtrArray, CQNMsg*> m_arrMsgShadow;
    RECT m_rcPage;
    RECT m_rcSavePage;
    CQNDoc* m_pDoc;
    RECT m_rcPageShadow;

private:
    // model/QNPage.cpp
    // Re-spaces the lines for an edge that moved by d (positive: the area got narrower).
    void RespaceLines(short d);
};

// The page backup a command takes before it first changes the page's own symbols
// (model/Undo.cpp): a page the pending undo step holds already keeps the shadows of that
// first backup, so that every page a command changes comes back on undo. 1, or 0 when
// memory runs out.
[[nodiscard]] int BackupPageOnce(CQNDoc& doc, CQNPage& page);

// One measure as a line of a page shows it.
struct tagSHOWNMEAS {
    CQNBlock* pBlock;
    short nBlock;  // the line's index in its page's list of lines, or of ossia lines
    bool bOssia;   // the line is an ossia line
    short nStaff;  // the staff's index in the line
    CQNStaff* pStaff;
    short nCol;  // the measure's offset in the line
    CQNMeas* pMeas;
};

// The walk page -> line -> staff -> measure over what a page shows (model/QNPage.cpp): its lines, then
// its ossia lines; in each line staff by staff (as many as the line has offsets for)
// and measure by measure (as many as it has bar lines for), a staff ending at its
// first missing measure. The visitor answers true to end the walk; true when it did.
bool ForEachShownMeas(const CQNPage& page, const std::function<bool(const tagSHOWNMEAS&)>& visit);
