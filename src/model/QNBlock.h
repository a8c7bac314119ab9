// One laid-out line of a page: a run of consecutive measures shown on a set of staves
// placed one below the other. A line owns no music, only the geometry of its stretch
// of the score: the bar-line x positions (relative to the line's left edge), the staff
// offsets (relative to its top; each the y of the staff's bottom line), its rectangle
// in the page frame, and the handles with which staves and bar lines are dragged.
#pragma once

#include "../platform/Collections.h"
#include "RecordLayout.h"
#include "../platform/wintypes.h"

class CFile;
class CQNCtrlPoint;
class CQNDoc;
class CQNMeas;
class CQNPage;
class CQNStaff;
class CQNSystem;

// Kinds of a line (m_byBlockKind).
enum : BYTE {
    QNBLOCK_NORMAL = 1,  // shows the score's staves
    QNBLOCK_OSSIA = 2,   // shows ossia staves
};

// Handle kinds of a line.
enum : short {
    QNCTRL_LINE_END = 3,  // the line's right end
    QNCTRL_STAFF = 6,     // a staff
    QNCTRL_BAR = 11,      // an inner bar line
};

// Per staff of a line: how far above the staff's top line its chord-symbol line lies.
struct tagCHORDPOS {
    short nChordPos;
    CQNStaff* pStaff;
};

// Size of the fixed header of the line's old record.
constexpr int kOldBlockHeaderSize = LineHeaderLayout::kRecordSize;
// The head width AdjustMeasWidth gives the first measure.
constexpr int kAdjustHeadWidth = 29;

struct tagSelRect;

class CQNBlock {
public:
    // ---- the line, its staves and measures (model/QNBlock.cpp) ---------------------------
    CQNBlock();
    // Frees the handles, per-staff records, staff-name points and the shadow copy;
    // staves and measures are not the line's.
    virtual ~CQNBlock();
    CQNBlock(const CQNBlock&) = delete;
    CQNBlock& operator=(const CQNBlock&) = delete;

    // A line of all the system's staves at pt, measures first .. first + count - 1;
    // 1, 0 when a staff is refused.
    int Create(CQNPage* pPage, POINT pt, CQNSystem* pSystem, LONG nFirst, short nCount);

    // ---- ossia lines (commands/Ossia.cpp) -------------------------------------------------
    // An ossia line at pt showing the ossia staff, its measures as wide as source measures
    // first..last of staff nStaff (narrowed to the page's width): 1, 0.
    int Create(CQNPage* pPage, POINT pt, int nStaff, int nFirst, int nLast, CQNStaff* pOssia);
    // n measures of width w after x position nIndex: the number of x positions.
    short AddMeasInOssia(int nIndex, unsigned long dwFlags, short nCount, unsigned short wWidth);
    // Removes n measures from nIndex (clamped to the line): the number of x positions.
    short DeleteMeasInOssia(int nIndex, short nCount);
    // The staff whose left edge band holds (x, y) (relative to the line), null for none.
    CQNStaff* GetSelStaff(int x, int y);
    void SetRect() {}
    // The document of the line's page, null without one.
    CQNDoc* GetDoc() const;

    // Staves.
    // Appends a staff below the last: the staff count, -1 when memory runs out. A staff
    // the line shows already is not added again: the staff count, nothing changed.
    short AddStaff(CQNStaff* pStaff);
    // Inserts a staff at position i, moving the staves from i on down: i, -1. A staff
    // the line shows already is not inserted again: its position, nothing changed.
    short InsertStaff(short nIndex, CQNStaff* pStaff);
    // Removes up to count staves at position i with their offsets; the number removed.
    short DeleteStaff(short nIndex, short nCount);
    // Removes a staff the line shows, with its name point, name handle and per-staff
    // records: 1, 0 when the line does not show it.
    short DeleteStaff(CQNStaff* pStaff);
    // The staff's position among the shown staves, -1 when not shown.
    short GetStaffIndex(const CQNStaff* pStaff) const;
    short GetStaffNum() const { return static_cast<short>(m_arrStaff.GetSize()); }
    CQNStaff* GetStaff(short nIndex) const { return m_arrStaff[nIndex]; }
    // Bar line i's x and staff i's offset as stored (signed); the last staff's offset,
    // 0 without staves.
    short MeasX(int i) const { return static_cast<short>(m_arrMeasX[i]); }
    short StaffY(int i) const { return static_cast<short>(m_arrStaffY[i]); }
    short LastStaffY() const { return m_arrStaffY.GetSize() > 0 ? StaffY(m_arrStaffY.GetSize() - 1) : 0; }

    // Measures.
    // n more measures spread evenly: the number of x positions; a line left without
    // measures is refused (0, nothing changed).
    short AddMeas(short n);
    // n fewer measures spread evenly: the new count. At least one measure stays: a
    // request that would leave none is refused (the count, nothing changed).
    short DeleteMeas(short n);
    int AdjustMeasWidth();
    void InitMeasPos();

    // v rounded toward zero to a multiple of the line spacing.
    int GetQuantStaffPos(int v);

    // Measures and staves under a point (pt in the page frame).
    CQNMeas* GetMeasFromPoint(POINT pt, POINT* pOut, int* pStaff, int* pCol);
    CQNMeas* GetNearMeasFromPoint(POINT pt, POINT* pOut, int* pStaff, int* pCol);
    int IsStaffSelected(CQNStaff* pStaff, RECT* pRect);

    // Staff-name points and indent.
    void RemoveStaffNamePoint();
    void SetStaffNamePoint();
    void MakeStaffNameRect();
    // The first staff with a name point whose name handle holds the point (view
    // coordinates, as the staff-name drawing writes the handles); -1 when none.
    short GetStaffNameIndex(POINT pt);
    // Moves the left edge right by the indent and spreads the remaining width evenly.
    void UpdateStaffLeftIndent(int nIndent, int);
    // Re-spaces the staves with a gap of that many device units between a staff's
    // bottom line and the next staff's top line, then lays the line out again
    // (commands/LineSpacing.cpp).
    void StaffSpaceOrder(short nGapPixels);
    // Re-spaces the staves with the page setup's staff gap, the offsets built anew
    // (commands/LineSpacing.cpp); OrderSpace is the same.
    void StaffOrder();
    void OrderSpace();
    // Sets the left edge and rescales the measure positions to the new width in
    // proportion (commands/LineGeometry.cpp).
    void ShiftToRight(int nLeft);
    // Gives the measure at position p of the line width w; the later bar lines and the
    // line's end move by the change (commands/LineGeometry.cpp).
    void SetMeasWidth(short nPos, short nWidth);
    // Rescales the line's geometry from one resolution to another (commands/Rescale.cpp).
    void UpdateLogicDot(int nNewX, int nNewY, int nOldX, int nOldY);
    // Staff offsets for a new line spacing, in whole half spacings; the first staff's
    // offset becomes (its line count - 1) x the new spacing.
    void UpdateFontSize(int nOldSpacing, int nNewSpacing);
    // Rescales the line to a new printable width (doX) and height (doY)
    // (commands/PageSetup.cpp).
    void ChangePageInfo(int nNewWidth, int nNewHeight, int nOldWidth, int nOldHeight, int bDoX, int bDoY);

    void GetMemorySize(DWORD& n);

    // The old record, kept for the host.
    int Save(CFile* pFile);
    // Staves are resolved through m_pSystem, which must be set before; a stored index
    // it does not hold, or a record that ends early, gives -1.
    int Load(CFile* pFile);

    // ---- score stream record (model/PageLineRecords.cpp) ---------------------------------
    // Appends the line record; its staves are stored as indices into the system's staff
    // (or ossia staff) list. 1, or 0 for a staff the system lacks or counts above 255.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Reads a line record into this empty line (its page set) against the document's
    // score system, normalises its x positions and lays it out: 1, or 0.
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, CQNDoc* pDoc);

    // ---- deep copies (model/DeepCopy.cpp) -------------------------------------------------
    // A copy of the source line's handles, staff-name points, per-staff records and
    // geometry; the same staves and system. The caller sets the page. 1, or 0.
    [[nodiscard]] int CreateFrom(CQNBlock* pSource);

    // ---- undo backups (model/ObjectBackup.cpp) ---------------------------------------------
    // Takes the line's undo backup; 0 when memory is short.
    [[nodiscard]] int ObjectBackup();
    void ObjectFeedback();
    int GetBlockMemSize();

    // ---- staff hiding (commands/StaffHiding.cpp) ------------------------------------------
    // Whether the document's selection selects that shown staff in this line (an area
    // over it, this line's staff entry, a whole-staff entry); null: any shown staff.
    int IsStaffSelected(CQNStaff* pStaff);
    // 1 when the selection touches one of the line's staves and the line hides a staff.
    int IsStaffVisible();

    // ---- layout (model/BlockLayout.cpp) --------------------------------------------------
    // The relayout: writes every shown measure's place and rectangle and rebuilds the
    // staff and bar-line handles.
    void UpdateMeasXY(int, int bCrossStaff, int bBackup);

    // ---- clipboard blobs (model/Clipboard.cpp) ---------------------------------------------
    // Copies this line's part of a selection entry into the clipboard system: 1, -1.
    [[nodiscard]] short CopyToSystem(CQNSystem* pSystem, tagSelRect* pSel, BYTE byVoice, int);

    // ---- staff paste (commands/StaffPaste.cpp) ---------------------------------------------
    // Pastes the source system's staves into the line's staves from nStaff on, from
    // measure nMeas (index in the staff) at x (1/256): 1, -1 for a staff past the line's.
    [[nodiscard]] short Paste(CQNSystem* pSource, BYTE byVoice, short x, short nStaff, short nMeas, int bFit, int bRebeam,
                int bBackup);

    // ---- measure widths (notation/LineFlow.cpp) ---------------------------------------------
    // Shares the line's width among its measures by the widths they want (mode 0
    // natural, else equal shares) and re-places their notes: the wanted total minus the
    // width available; 2047 (nothing changed) when memory is short.
    short SetGoodMeasWidth(int nMode, int bAll);

    // ---- handle hit tests (model/CtrlPointHits.cpp) --------------------------------------
    // The staff handle, or the bar-line handle (with the staff it is hit on), under a
    // point in the line's frame; -1 when none.
    short GetCtrlPointedStaff(POINT p);
    short GetCtrlPointedMeas(POINT p, short* pStaff);

    // ---- drags (editing/LineDrags.cpp) -----------------------------------------------------
    // A point or offset that the line's 16-bit places cannot hold changes nothing (0).
    int SetStaffPos(short nStaff, POINT pt, int bBackup);
    int SetMeasPos(short nBar, POINT pt, int bBackup);
    int SetStaffPosByDelta(short nStaff, int nDy, int bBackup);

    CTypedPtrArray<CPtrArray, POINT*> m_arrStaffNamePt;
    CTypedPtrArray<CPtrArray, CQNCtrlPoint*> m_arrStaffNameCtrl;
    CQNPage* m_pPage;
    CQNSystem* m_pSystem;
    CQNBlock* m_pShadow;
    short m_nFirstMeas;
    short m_nMeasCount;
    short m_nPlanMeasCount;
    short m_nIndent;
    short m_nSaveIndent;
    CTypedPtrArray<CPtrArray, CQNStaff*> m_arrStaff;
    CTypedPtrArray<CPtrArray, CQNCtrlPoint*> m_arrStaffCtrl;
    CTypedPtrArray<CPtrArray, CQNCtrlPoint*> m_arrBarCtrl;
    CTypedPtrArray<CPtrArray, tagCHORDPOS*> m_arrChordPos;
    RECT m_rcBlock;
    RECT m_rcSaveBlock;
    CWordArray m_arrMeasX;
    CWordArray m_arrSaveMeasX;
    CWordArray m_arrStaffY;
    BYTE m_byBlockKind;

private:
    // model/QNBlock.cpp
    short LineSpace() const;
    short StaffGap() const;
    // Head width of the first shown measure of the first staff (0 when none).
    short HeadWidth() const;
    // Rebuilds x[0..count] from x0 with the first measure b wider.
    void SpreadMeasX(short x0, int nFirstExtra, int nDivisor);
    // Runs spread(b) with the head width b the line's first measure needs, and lays the
    // line out. The stored head width is the one the last drawing gave that measure: 0
    // before any drawing, and a mid-line measure's small one when a re-flow has made it
    // the line's first; the line is measured as drawing it would lay it out.
    template <class Spread>
    void SpreadWithHead(Spread spread);
    void DeleteHandles();
    void SetModified();
    // The line reaches down to its last staff (an ossia line 4 spaces further), as its
    // layout and a read of it leave it.
    void FitBottomToStaves();
};
