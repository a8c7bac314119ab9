// The document: the object the host talks to. It owns the systems (the first is the
// score), the pages with their laid-out lines, the settings, page setup and font
// records, the renderer, the chord namer, the three document symbols, the selection,
// the undo list and the backup work file, and the editing state.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../chordnaming/AutoCodeName.h"
#include "CtrlTool.h"
#include "DocArena.h"
#include "FileInfo.h"
#include "FontDatas.h"
#include "ChangeFlag.h"
#include "LiveTally.h"
#include "QNMsg.h"
#include "../platform/Collections.h"
#include "../render/GlyphTables.h"
#include "../platform/wintypes.h"
#include "../render/ScoreView.h"

class CQNSystem;
class CQNPage;
class CQNBlock;
class CQNStaff;
class CQNMeas;
class CEncDoc;
class CEncSymbol;
class CEncMeas;
struct ENC_SUBTITTLE;
struct ENC_COPYRIGHT;
class CEncSystem;
class CUPage;
class CUNote;
class CDialog;
struct tagSelRect;
struct tagSelRectSaved;
struct tagLYRICSUNIT;
struct ScreenAside;
struct PassCopy;

// One record of the undo list.
struct UndoRecord {
    short nType;     // 2 measure, 3 staff, 5 whole document, 6 line, 7 page
    void* pObject;   // what was backed up
    LONG bModified;  // the modified flag when the record was registered
    // A measure's or staff's symbols named by key from outside it (a tie or slur of an
    // ossia passage reaching the staff it was copied from, a link of a read score
    // joining two staves), each with the key of its copy in the shadow: the restore
    // gives the copies new keys, and the names follow them.
    std::vector<std::pair<DWORD, DWORD>> named;
    // Counts the records alive (LiveTally<UndoRecord>::Alive()).
    [[no_unique_address]] LiveTally<UndoRecord> live;
};

// The names the ossia staves and the links of the staves give by the first key of a
// pair become the second key.
void RenameOutsideNames(CQNSystem& system, const std::vector<std::pair<DWORD, DWORD>>& names);

// Where the mouse stands, kept apart from the caret.
struct tagCURSORINFO {
    CQNBlock* pBlock = nullptr;
    CQNMeas* pMeas = nullptr;
    CQNStaff* pStaff = nullptr;
    short nStaff = 0;  // staff index in the line
    short nMeas = 0;   // measure offset in the line
    short nX = 0;      // 1/256 of the measure's content width, not clamped
    short nY = 0;      // staff-relative, to the nearest half line spacing
};

// The glyph-size tables: nine tables of music-font glyph sizes, held one after the
// other so that they also read as one table of 108 entries (the renderer and the
// importers count in that flat numbering). Table n (1 to 9) starts at
// kGlyphTableStart[n - 1]; each entry is {width, second value}.
constexpr int kGlyphTableCount = 9;
constexpr int kGlyphTableSize[kGlyphTableCount] = {48, 8, 13, 11, 2, 9, 9, 6, 2};
constexpr int kGlyphTableStart[kGlyphTableCount] = {0, 48, 56, 69, 80, 82, 91, 100, 106};
constexpr int kGlyphEntries = 108;

// The page pointer of the document's footer, header and title symbols: they belong
// to the document and to no page. A marker only, never dereferenced.
inline CQNPage* DocumentSymbolPage() { return reinterpret_cast<CQNPage*>(static_cast<uintptr_t>(1)); }

// The window message that carries load progress (first parameter 0 to 100).
constexpr UINT WM_QN_LOADPROGRESS = 0x401;

class CQNDoc {
public:
    // ---- life of a score, pages and layout (model/QNDoc.cpp) -------------------------
    CQNDoc();
    virtual ~CQNDoc();
    CQNDoc(const CQNDoc&) = delete;
    CQNDoc& operator=(const CQNDoc&) = delete;

    // Empties the document before another score comes in; afterwards it has no
    // backup work file.
    void Initialize();
    // Caret on page, line, system, staff and measure 0, caret measure number 1; 1.
    int Open();
    // Staff metrics from a staff size in millimetres, at the settings' y resolution;
    // every glyph size becomes (line spacing, line spacing).
    void SetScoreFontSize(short nSizeMm);
    // Measures the glyph-size tables on the screen with the music font; nothing
    // without a screen.
    void SetSymbolSize();
    // Fills the glyph-size tables from a width measure (the width of one character of
    // the music font at the staff height); SetSymbolSize measures on the screen. The
    // view's fill (bViewRecords) measures the mark and clef records from 1 on instead
    // of from 0, and counts the wide mark of entry 13 twice.
    // Defined below.
    template <class Measure>
    void FillSymbolSize(Measure measure, bool bViewRecords = false);
    // Builds a new score of staves x measures and lays it out; 1, 0 when memory runs
    // out (or the system refuses the staves).
    int CreateDocument(short nStaves, LONG nMeasures, unsigned char byClef, short nNumerator, short nDenominator);

    // n measures appended to every staff of a system (negative: the current one), laid
    // out after the last line; count ordinary staves appended to the system and its
    // lines. 1; 0 for a bad system, a count below 1 or a refusal. No undo step: a
    // pending one of single objects goes.
    int AddMeas(LONG n, short nSystem);
    int AddStaff(short nCount, short nSystem);
    // Layout parts of the commands: no undo step of their own, they join the pending one.
    int MakeAddPage(int nLaidOut, int bFlag);
    int MakeEndPage(CQNSystem* pSystem, LONG nFirst, LONG nCount);
    int AddPage(CQNPage* pPage);
    CQNPage* GetPage(short nIndex) const;
    short GetPageNum() const { return static_cast<short>(m_arrPage.GetSize()); }
    void UpdateMeasXY(short nPage);

    // The entry of glyph table n (1 to 9), entry k.
    SIZE& GlyphSize(int nTable, int nEntry) { return m_sizeGlyph[kGlyphTableStart[nTable - 1] + nEntry]; }
    const SIZE& GlyphSize(int nTable, int nEntry) const {
        return m_sizeGlyph[kGlyphTableStart[nTable - 1] + nEntry];
    }

    // ---- native score stream (model/DocStream.cpp) -----------------------------------
    // Writes the stream (length, score system, document header and symbols, pages,
    // length again) where the file stands: 1, or -1. Clears the modified flag.
    [[nodiscard]] short Save(CFile* pFile);
    // Reads a stream into this fresh document (no system, no page yet): 1, or -1 for a
    // stream that is short, damaged or too large for the memory; the host then discards
    // the document. Progress goes to m_hProgressWnd.
    short Load(CFile* pFile, int nUnused);
    // Save without clearing the flag, and Load, which for a pass's copy keeps the title
    // where it was and leaves the program's line spacing to the shown document.
    [[nodiscard]] short WriteScore(CFile* pFile);
    short ReadScore(CFile* pFile, bool bPassCopy);
    // Appends the score of another file (positioned at its page-setup record) to this
    // one: measures after this score's, pages after this document's pages. pFontPairs
    // holds nPairs {old, new} font numbers. 1, or -1 with nothing merged when the other
    // stream cannot be read. No undo step: a pending one of single objects goes.
    short ImportQNC(CFile* pFile, const BYTE* pFontPairs, unsigned char nPairs);
    // Load progress to the host's progress window, clamped to 0..100; nothing
    // without a window.
    void SetLoadPosInfo(int nValue);

    // ---- undo (model/Undo.cpp) -------------------------------------------------------------
    // Discards the pending undo step.
    void ResetBackup();
    // Registers a record of the step: 1, 0 refused (undo off, MIDI read, covered
    // already) or out of memory. The first record saves the selection.
    int AddBackup(short nType, void* pObject);
    // AddBackup told apart: 1 registered, 0 refused (undo off, MIDI read, covered
    // already), -1 when memory ran out and the object has no way back.
    int RegisterBackup(short nType, void* pObject);
    // Frees every record with the shadow it names, the saved selection, and rewinds
    // the work file; a step set aside by ResetBackup goes too.
    void DeleteBackupData();
    // After an undo copy was refused for want of symbol keys: the command's own records
    // go, the step ResetBackup set aside is pending again, and the host is told (the
    // out-of-memory message). The command then changes nothing.
    void RefuseForWantOfKeys();
    // Frees the step ResetBackup set aside (once the new step's copy is made).
    void FreeRetiredStep();
    // What an undo step holds of the score as it was: its measures (bOssia for those
    // of an ossia staff), lines, page frames, page symbols and whole documents.
    struct StepCopyWalk {
        std::function<void(CQNMeas&, bool bOssia)> meas;
        std::function<void(CQNBlock&)> line;
        std::function<void(RECT&)> pageFrame;
        std::function<void(CQNMsg&)> pageSymbol;
        std::function<void(CQNDoc&)> whole;
    };
    // Walks the copies of the pending step and of a step ResetBackup set aside (a
    // staff's copy measure by measure, a page's line by line). The symbols of measure
    // copies are left out: the score system's map holds them.
    void WalkStepCopies(const StepCopyWalk& walk);
    // Frees the pending step's records with their shadows, the saved selection and the
    // redo score, and rewinds the work file.
    void DeletePendingStep();
    // Frees the records, with their shadows, of the measures, staves, lines and pages
    // of the systems from index nSystems and the pages from index nPages on, before
    // those are deleted: a record must not outlive what it names.
    void DeleteBackupOfLaterParts(int nSystems, int nPages);
    // Before a command without an undo step of its own deletes measures, staves, lines
    // or pages: a pending step of single objects may name them and goes; a whole-
    // document step names none, and stays for the host that took it. A command without
    // an undo step that changes the score drops it too: undoing the older step over the
    // newer change would give a score no command made.
    void DropObjectBackups();
    // A measure, staff, line or page is being deleted (ForgetDeleted): a pending step
    // with a record naming it goes whole (undone, it would restore into freed memory or
    // put back what stood beside it), and so does a step set aside that names it (it may
    // be made pending again). Whatever deletes the object, no record outlives it. (A
    // shadow may still name another object, such as a line copy its staves: the
    // commands that delete those drop the step first, DropObjectBackups.)
    void ForgetStepsNaming(const void* pObject);
    // The whole document into the work file as the step's only record: 1, or 0.
    [[nodiscard]] int Backup(int bFlag);
    // The whole-document backup of a command that works without undo where none can be
    // taken (no work file, a MIDI file being read): 0 only when one failed (memory, a
    // write error), and the command then changes nothing.
    [[nodiscard]] int TakeWholeBackup();
    // The whole document back from the work file (or from memory once the step has
    // been undone), the current one kept for redo: 1, or 0 with the document unchanged
    // (no file, damaged file, no memory).
    int MyFeedBack();
    // Undo, and the next call redo, of the pending step; 1.
    int Feedback();

    // ---- deep copies and part extraction (model/DeepCopy.cpp) ----------------------------
    // Replaces this document's pages by pages shaped like the source's: 1, 0 without
    // a score. No undo step: a pending one of single objects goes.
    [[nodiscard]] int CopyPageLayoutFrom(CQNDoc* pSource);
    // Copies the chosen staves (bit i of masks 0..3), the metrics, page setup and
    // page layout into a fresh target document; flags 0x1 page symbols, 0x10 lyrics,
    // 0x100 rich texts in measures, 0x1000 one line per page. 1, or 0 (a target that
    // holds a score or pages already is refused as it is).
    int ExtractPart(CQNDoc* pTarget, int nCount, DWORD dwMask0, DWORD dwMask1, DWORD dwMask2, DWORD dwMask3,
                    DWORD dwFlags);

    // ---- undo backups of the selection (model/ObjectBackup.cpp) --------------------------
    // Backs up every measure the selection covers into the pending undo step and adds it
    // to the invalid rectangle (emptied first with bFlag); 0 when memory is short.
    [[nodiscard]] int SelMeasBackup(int bFlag);
    // Rebuilds the tuplets of a voice (0: voices 1 to 8) in every measure the selection
    // covers; no backup (it joins the pending step), no repaint rectangle.
    void SelMeasTuplet(BYTE byVoice);
    // Adds the measure's repaint rectangle to m_rcInvalid and returns it.
    RECT& SetInvalidRect(CQNBlock* pBlock, CQNMeas* pMeas);

    // ---- structure queries (model/DocQueries.cpp) --------------------------------------
    int GetStavesCount(int);
    CQNStaff* GetStaff(int nStaff, int nSystem);
    int GetMeasCount(int nSystem, int bRestAsMeasures);
    // Measure nMeas of staff nStaff of system nSystem; null when any index is negative
    // or out of range.
    CQNMeas* GetMeasure(int nMeas, int nStaff, int nSystem);
    int GetChordPos(CQNBlock* pBlock, CQNMeas* pMeas);
    // Rebuilds the handles of every symbol of the score system's message map.
    void UpdateMsgCtrlRect();

    // ---- resolution and spacing (commands/Rescale.cpp, commands/LineSpacing.cpp,
    // model/PositionBackup.cpp) -------------------------------------------------------------
    // Rescales every stored position from one resolution to another and recomputes the
    // staff metrics at the new one. A change of device, not of the score: no undo step,
    // and the pending one stays.
    void UpdatePosLogicDot(POINT ptOldDpi, POINT ptNewDpi);
    // Rescales to a new staff height in device units (a multiple of 8, at least 8; any
    // other height is refused) and re-spaces every line; nothing for the present height.
    // No undo step: a pending one of single objects goes.
    void UpdatePosYA(int nHeight);
    // A new page setup (paper, margins, first-line top and indent in 0.1 mm, converted at
    // dpi): pages, lines and page-level symbols follow; the modified flag only when
    // something changed (commands/PageSetup.cpp). No undo step: a pending one of single
    // objects goes.
    void ChangePageInfo(POINT ptPaper, RECT rcMargin, short nFirstTop, short nIndent, POINT ptDpi);
    // Each of these three takes no undo step: a pending one of single objects goes.
    // Stores the gap between lines (in line spacings) and re-spaces the lines of every
    // page below the first.
    void UpdateBlockSpace(short nGap);
    // Stores the gap between staves (in line spacings) and re-spaces the staves of every
    // line, moving the following lines of a page by what a line grew.
    void UpdateStaffSpace(short nGap);
    // Both gaps at once, then the modified flag.
    void UpdateScoreSpace(short nStaffGap, short nLineGap);
    // Saves the drawn positions of the whole score (symbols of the staves, measure and
    // page geometry, page symbols, line and ossia-line geometry, the pictures of custom
    // symbols and the measures' lyric lines, the metrics, settings and page setup a
    // rescale changes) and of what the pending undo step holds of it, and puts the saved
    // values back (the pending undo step stays). Passes at another resolution need
    // neither: they draw from a copy (DocumentForPass).
    void BackupPoisition();
    void FeedBackPosition();
    // Brings the score to a resolution (UpdatePosLogicDot and the settings' dpi);
    // nothing for the present one or a resolution that is not above 0.
    void SetResolution(POINT ptDpi);

    // ---- the screen's score and passes at other resolutions (model/PassDocument.cpp) ---------
    // The document is always the screen's: its pages, lines, measures, symbols, handles,
    // settings and metrics hold the screen's places, whatever passes came and went. A
    // pass at another resolution than the screen's (a print, a picture) draws from a copy
    // of the score brought to its own resolution, which this document never shows: the
    // copy is made by the first such pass and kept for the passes at that resolution
    // after it (a print of many pages, one pass a page, pages on threads, a print again)
    // as long as the score, its settings, page setup, fonts and metrics stay as they were.
    //
    // The screen's resolution: fixed by the document's first drawing pass without the
    // print flag (at that pass's resolution) or by a print pass before it (at the
    // resolution the score is at then); {0, 0} before any pass.
    POINT ScreenResolution() const { return m_ptScreenDpi; }
    // The window the document is shown in moved to a display of another resolution: the
    // score is brought to the new resolution (a rescale, as a first pass there would),
    // and passes at it are screen passes from now on. 0 for a resolution that is not
    // above 0.
    int SetScreenResolution(POINT ptDpi);
    // Kept for hosts written against the time a pass left its places in the document:
    // the places are the screen's already, so there is nothing to do.
    void SeeScreenPositions() const {}
    // The document a drawing pass at a resolution draws: this one for a screen pass
    // (brought to the screen's resolution when it is elsewhere), else the kept copy at
    // that resolution, made or made again when it no longer shows this score; *pHold
    // keeps it alive while the pass draws from it. Null when the copy cannot be made.
    // Called by the views' openings, under their lock (render/ViewOpen.cpp).
    // bAfresh makes the copy anew whatever it was made from: a page drawn finds its
    // measures or symbols changed since.
    CQNDoc* DocumentForPass(POINT ptDpi, int bPrint, std::shared_ptr<PassCopy>* pHold, bool bAfresh = false);
    // Whether this document is such a copy, drawn at another resolution for the document
    // it was made from.
    bool IsPassCopy() const { return m_bPassCopy; }

    // ---- clipboard blobs (model/Clipboard.cpp) ---------------------------------------------
    // The blob of what the first selection entry covers (voice 0: all voices), cut from
    // the score with bCut: its length T; *ppBlob (new[] memory, the old blob freed with
    // delete[]) gets exactly T bytes. 0 for an empty selection (the blob untouched) or
    // when memory runs out; 0xFFFFFFFF without ppBlob or when a step failed. The pending
    // undo step goes; a cut is an undo step of its own.
    DWORD CopyDataToMem(BYTE** ppBlob, BYTE byVoice, int bCut);
    // Pastes a blob at the caret, replacing the selection: 1; -1 when the staves cannot
    // be read (nothing pasted); 0 when a page-level symbol cannot be read. Every read
    // stays within the length the blob states. One undo step: of the measures and the
    // page pasted into, or of the whole document when the paste replaces a selection.
    short PastMemoryTo(const BYTE* pBlob, BYTE byVoice, int, int nOption);
    // The same for a host that knows how many bytes it holds: a blob that states more
    // than dwSize is refused (-1).
    short PastMemoryTo(const BYTE* pBlob, DWORD dwSize, BYTE byVoice, int, int nOption);

    // ---- deleting the selection (model/SelectionDelete.cpp) --------------------------------
    // Deletes what the selection covers, of one voice (0: all), as one undo step: 1, or 0
    // when memory is short (nothing deleted).
    int DeleteMsgOnSelRect(int nVoice);
    // Deletes a note or rest whose hot point lies in the test rectangle, else the
    // symbols attached to it that the rectangle meets: 0 for another voice, else 1.
    // The index steps back when the note goes. A part of the command above: it joins
    // the pending undo step.
    int DeleteSubMsgOfNoteRestOnSelRect(CQNBlock* pBlock, CQNMeas* pMeas, int nMeasPos, int nStaffPos,
                                        CQNObject* pContainer, short& nIndex, CQNMsg* pNote, CRect& rcWork,
                                        CRect& rcTest, int nVoice);

    // ---- measures per line and note spacing (notation/LineFlow.cpp) ------------------------
    // Moves measures into or out of a line until its measures want no more and no less
    // room; a one-measure line and ossia lines stay. No undo step: a pending one of
    // single objects goes once a measure moves.
    void ChangeCurrentBlockMeasNum(int nMode, int nPage, int nBlock);
    // Gives a line n measures and re-flows every line after it, adding or deleting
    // lines and pages at the end; 1. No undo step: a pending one of single objects goes.
    int SetBlockMeasCount(int nPage, int nBlock, int n);
    // Re-spaces the notes of measures first..last (fit 0, reflow 0), or re-flows and
    // fits the lines in that range: one undo step (of the measures, or of the whole
    // document).
    void SetNoteSpace(int nMode, int nFirst, int nLast, int bFit, int bReflow, int bAll);

    // ---- clef entry (editing/ClefEntry.cpp) ----------------------------------------------
    // Gives the measure's staff a clef from measure-relative x (pixels) on: the
    // measures from there that start with the same clef get the new one, up to and
    // including the first that holds a clef symbol, and their notes keep their keys and
    // move on the staff; at the head of the staff's first measure the staff's own clef
    // too. Drum and tablature-like staves refuse (beep, 0) away from that head; 0 for a
    // measure not in its staff; else 1. No undo step of its own: it joins the pending
    // one, which the host takes over the staff.
    int UpdateClefType(CQNMeas* pMeas, short nClef, int nX);
    // Gives the measure and every later one of its staff the clef in force at its start
    // again and re-places their notes with the settings' stem directions. It joins the
    // pending undo step, as above.
    void UpdateClefType(CQNMeas* pMeas);
    // The importers' clef entry: the staff's clef at the head of its first measure, a
    // measure clef at a later measure's head, else a clef symbol at x; the change holds
    // up to the next clef change (notes keep their keys, not re-placed). Drum staves
    // refuse away from the staff's head. 1, or 0 (also when the symbol cannot be added).
    // No undo step: a pending one of single objects goes.
    int InsertNewClefMsg(CQNMeas* pMeas, short nClef, int nX);
    // Deletes a clef symbol as one undo step (a whole-document backup): the measures it
    // governed take the clef in force before it, up to the next clef change, and their
    // notes keep their pitches. 1 when a measure or clef ended the walk, 0 when it ran
    // to the end of the staff or the clef is in no measure of a staff.
    int UpdateDelClefType(CQNMsg* pClef);

    // ---- tuplets (notation/Tuplets.cpp) ------------------------------------------------
    // Neither takes an undo step: a pending one of single objects goes.
    // Sets a ratio over the selected notes, rests and chords of a voice (0: any), per
    // selection rectangle and measure, and rebuilds their brackets.
    void SetTuplet(unsigned char byVoice, unsigned short wRatio, unsigned short wType, int nFlag);
    // A new type word on every tuplet note, rest and bracket (0xFFFF: only re-lays).
    void UpdateTupletType(unsigned short wType);
    // Before a note or rest (or chord) goes: its brackets pass to the notes that stay
    // (a part of the deletion's undo step).
    void TupletMsgDelProc(CQNMsg* pNote);

    // ---- note entry (editing/NoteEntry.cpp) --------------------------------------------
    // A note or rest at a page point of the current line, in its current measure (the
    // host's hit test made it current): y snapped to half line spacings within eight
    // line spacings of the staff, gaps in quarter line spacings. One undo step of the
    // measure; the caret moves behind the new symbol (to the next measure or
    // page when the voice is full). The new symbol, or null with the modified flag as
    // it was.
    CQNMsg* InsertNewNoteMsg(tagPOINT pt, short nKind, WORD wHeadType, WORD wLengthAndDots, BYTE byVoice, short nTuplet,
                             DWORD dwColor, LONG lStem, WORD wRatio, int nTempGap, LONG lConnect, int bRespace,
                             int bAutoBeam, int bThird, int nRightPos);
    // Puts a copy of the prototype into a measure of the score system at the x it
    // carries, re-times the voice and moves the caret x behind it; a full voice moves
    // the caret on (its move's result in *pCaretResult). No undo backup: the caller
    // owns the step. Null for a bad staff or measure, a multi-measure rest, or a refused
    // insertion.
    CQNMsg* InsertNewNoteMsg(short nStaff, LONG nMeas, CQNMsg* pProto, short nTuplet, int bAutoBeam, int bRespace,
                             int bThird, int* pCaretResult, int bRetime);
    // The same into the current measure, as one undo step of that measure; with
    // bAdvance the caret moves as for a click. Null when there is no current measure or
    // memory is short.
    CQNMsg* InsertNoteMsgInCurrentMeas(CQNMsg* pProto, short nTuplet, int bAutoBeam, int bRespace, int bThird,
                                       int bAdvance, int* pCaretResult);
    // A centred whole rest in measures first..end-1 of every staff; nothing for divisor
    // 0. The stream keeps no other length for a whole rest, so the rest lasts the whole
    // note as a read times it, whatever the divisor. No undo step: a pending one of
    // single objects goes.
    void InsertRestToMeas(short nFirst, short nEnd, BYTE byDivisor);
    // A plain copy of the prototype into a measure of the score system; null as above.
    // No undo backup: the caller owns the step.
    CQNMsg* InsertNewMsg(short nStaff, LONG nMeas, CQNMsg* pProto);
    // The MIDI program of voice index 0..7 of a staff; nothing for a bad index. No undo
    // step: a pending one of single objects goes.
    void SetTimbre(short nStaff, BYTE byVoice, BYTE byProgram);

    // ---- note marks (editing/NoteMarks.cpp) ----------------------------------------------
    // The width of a note head in pixels at the document's staff height: 614, 412 and
    // 300 per mille of it for a breve, a whole note and anything shorter; the line
    // spacing for a symbol that is not a note (and for null).
    int GetHeadWidth(CQNMsg* pMsg);
    int GetHeadWidth(int nLengthCode);
    // Toggles a mark (kind 8, mark index 1..48) or a slide (kinds 55..58) on the
    // selected notes of a voice (0: any), above or below, as one undo step: a note that
    // has it loses it, the others get it at its default place; a selected chord gets one
    // mark, on its first selected note, clear of the whole chord. With every page
    // selected the whole score is marked. A mark index outside 1..48 changes nothing.
    // 1, or 0 when nothing could be done or a mark could not be added (memory; the walk
    // stops there, what it did before has its undo).
    int AddNoteMarkOnSelNote(BYTE byVoice, int bBelow, int nKind, WORD wMark);
    // The default place of a mark (its index in its head style) or slide on a note,
    // clear of the hit chord (m_pPointedChord) when there is one: 1 placed, 0 when the
    // note (the chord's notes) had an equal mark or any slide, which went instead, or
    // for a mark index or slide kind the glyph-size table has no row for. Parts of the
    // mark command: they join the pending undo step.
    int SetDefaultPosOfNoteMark(unsigned int bBelow, CQNMsg* pNote, CQNMsg* pMark);
    int SetDefaultPosOfSlide(int bHeadSide, CQNMsg* pNote, CQNMsg* pSlide);

    // ---- ties, slurs and symbol relations (editing/TieSlurRelations.cpp) -----------------
    // Curve values in sixteenths: arch (curve height), inset (x adjust), rise (y adjust);
    // side 0 automatic, 1 above, 2 below.
    // The first and last member of every beam of the score's staves (a chord: its first
    // note) are tied, an existing tie between them taken off instead, or else slurred;
    // each measure is backed up before its first such beam, as one undo step. Nothing
    // when memory is short.
    void AutoTieSlur(int nArch, int nInset, int nRise, int nSide);
    // Lays a tie or slur out again with the settings' curve values on the other side:
    // below when its curve height is negative, else above. No backup of its own: the
    // host takes the step first.
    void ChangeTieSlurDir(CQNMsg* pMsg);
    // A free slur (kind 46) in the start note's measure drawn as the note slur was last
    // drawn, as one undo step; the note slur stays. The free slur, or null for anything
    // but a slur whose notes resolve, or when it cannot be stored.
    CQNMsg* MakeGraphSlurFromNoteSlur(CQNMsg* pSlur);
    // Every measure of the score's staves and ossia staves hangs its chord symbols
    // under notes (CQNMeas::BelongChordSymbolToNote). No undo step: a pending one of
    // single objects goes once a symbol is hung.
    void BelongChordSymbolToNote();
    // How many measures of its normal line an octave or trill line reaches: -1 for
    // another kind or a line not shown in a normal line. nEndX gets the end's x (1/256
    // of that measure, 2.5 spaces past the line's end) when it ends in the line, 255
    // when it runs past the line's last measure.
    short GetMeasActedBy8va(CQNMsg* pMsg, short& nEndX);
    // Spreads the measures of every normal line evenly; the whole document is the undo
    // step when it can be taken (the pending one goes in any case).
    void UniformMeasWidth();
    // One-shot conversions of a score read from an older version, each to be run once
    // after loading (a second run converts again): the adjusts and curve heights of every
    // tie and slur from pixels to sixteenths of a line spacing; text boxes (kinds 4, 6,
    // unless their head style's high byte is 1) 7 pixels wider on every side, and mark 16
    // 3 pixels higher. No undo step (a pending one of single objects goes once a symbol
    // is converted), no modified flag.
    void ChangeTieSlurInfo();
    void ChangeMsgInfos();

    // ---- colour and line thickness of the selection (editing/SelectionPaint.cpp) ---------
    // Each is one undo step over the measures under the selection (nothing changes when
    // it cannot be taken), with the first page whose page-level symbols change backed up.
    // A symbol is covered when its first handle, at its place on the page, meets the
    // entry's area (any place of a measure, line staff or staff entry); page-level
    // symbols by any handle, under area entries only.
    // The colour of the covered symbols: notes, rests, octave lines and the members of
    // beams and chords of the voice (0: every voice), their beam or chord with them, and
    // what hangs on those notes (a lyric in its text record); other symbols of any voice.
    void SetColorOfSelElement(short nVoice, DWORD dwColor);
    // The line thickness (points) of the covered lines, hairpins, shapes and free slurs
    // (kinds 19, 24, 38 to 41, 43, 46, 68); a free slur keeps it in its length-code
    // field. Ossia lines test the first handle only.
    void SetThickOfSelGraph(short, short nThick);

    // ---- title texts (editing/TitleTexts.cpp) -------------------------------------------
    // The title: the first page's rich text of the largest size, as it stands. The
    // lyricist and composer follow the credit words of those texts (code page 932 bytes
    // 8D EC 8E 8C and 8D EC 8B C8): the lyricist up to a comma or line break, without
    // spaces (the whole rest as it stands when there is neither), the composer without
    // spaces; one found alone stands for both. Both outs are written only when a credit
    // is found.
    CString GetTittle(CString& strLyricist, CString& strComposer);

    // ---- line drags carried on to the following lines (editing/LineDrags.cpp) ----------
    // A point that a line's 16-bit places cannot hold changes nothing and gives 0. With
    // bBackup the lines are backed up into the pending undo step (one it holds already
    // keeps its state of before the step); without, a drag's later moves join it.
    int SetStaffPosByDelta(short nStaff, POINT pt, CQNBlock* pBlock, int bBackup);
    int SetMeasPosByDelta(POINT pt, CQNBlock* pBlock, int bBackup);

    // ---- staff groups of a line (editing/ConnectQueries.cpp) ---------------------------
    // Whether the group of a mask bit that runs through staff i of the line ends there:
    // its end byte has the bit, no staff follows, or the next staff neither continues
    // nor ends it, or starts a group of its own.
    static int IsConnectStaffEnd(CQNBlock& block, int nStaff, BYTE byMask);
    // 1 when staff nTarget lies inside a group of that bit that began above it, else 0.
    static int IsConnectStaff(CQNBlock& block, int nTarget, BYTE byMask);

    // ---- measures (commands/MeasureCommands.cpp) ----------------------------------------
    // Structure commands work on the score system; measure indices are 0-based.
    // The score system (the first), null without one.
    CQNSystem* MainSystem() const;
    // Inserts count measures before index (flags bit 0: after it) on every staff whose
    // byte in pStaffFlags is 1; the other staves get count appended, so all stay equally
    // long. Lays the new measures out and moves the caret. With bBackup the whole
    // document is the undo step; without, there is none and a pending one of single
    // objects goes. 1; 0 for a wrong staff count, a count below 1 or a refused backup
    // (nothing changed).
    int InsertMeasures(int nIndex, int nCount, unsigned long dwFlags, int nStaffCount, unsigned char* pStaffFlags,
                       int bBackup);
    // Deletes measures first..last (cut to the staves) from every staff, trims or
    // removes the lines past the new end and the pages left empty (the last one stays
    // while measures do). No undo step: a pending one of single objects goes. The number
    // removed; -2, with nothing changed, when a staff cannot lose the range.
    int DeleteMeasure(int nFirst, int nLast, int);
    // Deletes measures first..last of one staff and appends as many fresh ones, so its
    // length stays; bar types follow the other staves. 1; 0 for a bad system or staff,
    // a range the staff refuses or no memory. The one staff of a system: DeleteMeasure.
    // No undo step, as DeleteMeasure.
    int DeleteMeasOnStaff(int nFirst, int nLast, int nStaff, int nSystem);
    // Measure deletions cannot be undone: 0.
    int IsUndoEnableMeasDel(int, int, int);
    // -1 when count more measures fit under the limit of 32000, else how many still fit.
    short InsertMeasEnble(short nCount);
    // -1 when a new score of staves x measures fits the limit of 32000, else 32000.
    short CreateNewScoreEnable(short nStaves, short nMeasures);
    // Measures of the first staff of the selected ossia line; -1 when none is selected.
    int GetMeasCountInOssia();
    // Measures covered by the selection (areas, staves of a line, whole staves; single
    // measures do not count); -1 for none.
    int GetSelMeasCount();
    // Index of the caret's measure; -1 without a current line.
    int GetCurrentMeasNum();
    // The measure range the selection covers: the index of its system, 0 for a single
    // measure or a whole staff, -1 for none (first and last then -1, or untouched for
    // an empty selection).
    int GetSelMeasNumRange(int& nFirst, int& nLast);
    int GetSelMeasNumRangeInOssia(int& nFirst, int& nLast);
    // Copies the value into the addressed measure: 1, 0 for a bad address. No undo
    // backup: the caller owns the step.
    int SetMeasure(int nMeas, const CQNMeas& value, int nStaff, int nSystem);

    // ---- staves (commands/StaffCommands.cpp) --------------------------------------------
    // Inserts staves of a type (1001 a brace pair per count, 1002 ordinary, 1003 one
    // line, 1004 and 1005 drum kits) into a system (negative: the current one) before
    // the staff of that index, or after it, and into every line showing them, the lines
    // below moving down. With bBackup the whole document is the undo step; without,
    // there is none and a pending one of single objects goes. 1, or 0 (nothing changed)
    // for a bad system or index or a refused backup.
    int InsertStaves(int nStaff, int nCount, int nSystem, unsigned long bAfter, int nType, int nValue1, int nValue2,
                     int bBackup = 1);
    // Retypes a staff of the score (1001 clef only, 1002 ordinary, 1003 one line, 1004
    // and 1005 drum kits, 1006 own line count and size) and applies its clef. No undo
    // step: a pending one of single objects goes.
    void ChangeStaffType(int nStaff, int nType, int nClef, int nLines, int nSizePercent);
    // Deletes staves first..last (cut to the staves) from the score and every line; a
    // line that showed only those staves shows the first staff that stays instead, and
    // goes when no staff stays. No undo step: a pending one of single objects goes. The
    // number deleted; -1 (nothing changed) for a bad system or range.
    int DeleteStaves(int nFirst, int nLast, int nSystem);
    // Swaps staves a and b in the score and in every line showing both: 1, 0 for a bad
    // index. No undo step: a pending one of single objects goes.
    int MoveStaff(int a, int b, unsigned long);
    // Staff deletions cannot be undone: 0.
    int IsUndoEnableStaffDel(int, int, int);
    // Fills the program-wide selected-staves list (a staff once per page it is selected
    // on): the count, -1 for none or a bad system.
    int GetSelStavesCount(int nSystem);
    // Score index of entry i of that list; -1 for a bad i or a staff gone since.
    int GetSelStaffNum(int i);
    // The first and last selected staff positions within a line: 0, or -1 (both -1).
    int GetSelStaffNumRange(int& nFirst, int& nLast);
    // Score index of the caret's staff; 0 without one or on an ossia line.
    int GetCurrentStaffNum();
    // Whether staff i of the score is selected; 0 for a bad index.
    int GetStaffSelStatus(int nStaff, int);
    // Copies the value's settings into the addressed staff (negative system: the current
    // one), and its measures' settings into the staff's measures, which stay with their
    // symbols: 1, 0 for a bad address. No undo step of its own: the host takes it first.
    int SetStaff(int nStaff, const CQNStaff& value, int nSystem);
    // The name of staff i of the score; empty for a bad index.
    CString GetStaffName(int nStaff, int);

    // ---- pages (commands/PageCommands.cpp) ----------------------------------------------
    // Inserts count pages before page a (flags bit 0: after it): empty ones (bit 1), or
    // pages laid out like the nearest page with lines at or before a, with new measures
    // on every staff. No undo step: a pending one of single objects goes. 1; 0 for a bad
    // page or no memory.
    int InsertPage(int a, int nCount, unsigned long dwFlags);
    // A new page at nIndex (appended past the end) with count measures from first laid
    // out on it, more pages in front of it as it fills; 1, 0 when memory runs out. A
    // layout part of InsertPage: it joins the pending undo step.
    int InsertMakeEndPage(short nIndex, CQNSystem* pSystem, LONG nFirst, LONG nCount);
    // -1 when the insertion fits the measure limit (always for empty pages), else how
    // many such pages still fit.
    short InsertPageEnable(int a, int nCount, unsigned long dwFlags);
    // Deletes pages start..end with their measures; the first page always stays. No
    // undo step: a pending one of single objects goes. end - start after the
    // adjustments; -1 for a start past the last page.
    int DeletePages(int nStart, int nEnd);
    // Page deletions cannot be undone: 0.
    int IsUndoEnablePageDel(int, int);
    // Re-flows every measure into lines and pages: each existing page takes the first
    // page's former line count (with bAllPagesFull the page setup's), new pages the page
    // setup's; pages left over go. The caret goes to the first measure. No undo step: a
    // pending one of single objects goes.
    void UpdatePage(int bAllPagesFull);
    // The page at the current page index (null past the end), and the index clamped to
    // the last page.
    CQNPage* GetCurrentPage();
    int GetCurrentPageNum();

    // ---- staff-name points (commands/StaffNamePoints.cpp) -------------------------------
    // With Alt held: the current page's first line when a name handle there holds the
    // point (its staff position into *pIndex, -1 otherwise); else null.
    CQNBlock* GetCtrlStaffName(POINT pt, short* pIndex);
    // Refreshes the name points of every page's first line, a layout part of other
    // commands. No undo step of its own: once it gives or takes a point, a pending step
    // of single objects goes (a whole-document step stays).
    void MakeAllPageStaffName();

    // ---- drum notes (notation/DrumKit.cpp) ----------------------------------------------
    // The drum connection value into the low word of every note of the current system.
    // No undo step: a pending one of single objects goes.
    void SetDrumNoteConnect(unsigned short wValue);

    // ---- staff split (notation/StaffSplit.cpp) ------------------------------------------
    // Inserts a staff below the given one and moves notes into it: by voice (mode 1,
    // the voices of the mask) or at and below the split key; the other staff gets rests
    // in their place (a note left as a rest loses its ties and slurs). A piano pair gets
    // the bass clef and a brace. Nothing changes when the staff cannot be inserted. The
    // staff insertion's whole-document backup is the undo step.
    void SplitStaff(int nStaff, int nMode, unsigned char bySplitKey, unsigned char byClef, unsigned long dwVoiceMask,
                    int bPianoPair, int bKeepOld, void*);

    // ---- time signatures of a column (notation/TimeSigWrite.cpp) ------------------------
    // Writes a time signature (display kind 3: its text, up to 15 characters) into
    // measure nMeas of every staff, or of a selected ossia line's staves; with bRetime
    // voices 1 to 8 are re-timed first; either way each measure is then timed as a read
    // of the score times it. 1; -1 for an empty text; 0 without a score. No undo step: a
    // pending one of single objects goes once there is a measure to write.
    int SetPakToMeas(LONG nMeas, unsigned char byKind, unsigned char byNumerator, unsigned char byDenominator,
                     char* pszText, char*, int bShown, int bPickUp, int bRetime);
    // Tempo, length and time signature as given, into measure nMeas of every staff,
    // its notes timed as a read of the score times them, no undo step (as above). 1; 0
    // without a score.
    int SetPakToMeas(LONG nMeas, short nTempo, short nWholeCount, unsigned char byKind, unsigned char byNumerator,
                     unsigned char byDenominator, char* pszText, char*);

    // ---- measure columns (commands/MeasureColumn.cpp) -----------------------------------
    // A copy of the symbol into measure nMeas of staff nStaff of the score, with the
    // rules of the general AddMsg; no undo step of its own (any backups join the pending
    // one). 1, or 0 for a staff or measure that is not there or a refused insertion.
    [[nodiscard]] int AddMsg(short nStaff, LONG nMeas, CQNMsg* pMsg);
    // numerator/denominator into measure nMeas of every staff of the score (no undo
    // step: a pending one of single objects goes), or, with an ossia line selected, of
    // its staves only (each measure backed up into the pending step); display kind 0,
    // shown or marked hidden, the pick-up mark, with bRetime voices 1 to 8 re-timed
    // first; each measure is then timed as a read times it. Shown on the score's staves, the signature is shown again on the next measure.
    // Staves stop at the first that lacks the measure. 1; 0 when memory is short, there
    // is no score or the signature has no length (nothing changed).
    int SetPakToMeas(LONG nMeas, unsigned char byNumerator, unsigned char byDenominator, int bShow, int bPickUp,
                     int bRetime);
    // The clef byte of one measure of the score, nothing else; 1, 0 for a bad address.
    // No undo step: a pending one of single objects goes.
    int SetClefToMeas(short nStaff, LONG nMeas, unsigned char byClef);

    // ---- endings and bar types (commands/Endings.cpp) -----------------------------------
    // An ending over measures first..last of the selected ossia line's first staff, else
    // of the current staff, as one undo step of those measures and of the neighbours
    // whose brackets it cuts (the walk stops at a missing measure): flag
    // byte = low byte of the flags, place 1 first, 3 middle, 2 last (4 alone), value
    // byte = low byte of the value, the text's first 15 characters. Flags bit 0x4000
    // removes the ending instead. An ending the run cuts into keeps its measures
    // outside the run as brackets of their own. 1; 0 when memory is short or there is
    // no staff.
    int SetEndingRepeat(int nFirst, int nLast, unsigned long dwFlags, CString strText, unsigned long dwValue);
    // The start (bStart) or end bar type of measures a..b (either order) of every staff,
    // as one undo step of those measures; missing measures are skipped. 1; 0 when
    // memory is short.
    int SetMeasBarTypeEx(int a, int b, int nType, int bStart, int nSystem);

    // ---- multi-measure rests (commands/RestCompression.cpp) -----------------------------
    // None of these takes an undo step: a pending one of single objects goes.
    // Compresses the runs of empty measures (one time signature and key count on the
    // first staff) of the selection (mode 1, at least two measures) or of the whole
    // score (mode 2): 1, else 0 with nothing changed.
    int CompressRestMeas(int nPercent, LOGFONTA font, unsigned long dwMode);
    // The same over measures first..last; the multi-measure rests there take the new
    // width percent and font first.
    void CompressRestMeas(LONG nFirst, LONG nLast, int nPercent, LOGFONTA font);
    // Replaces measures first..first+count-1 of every staff by one measure holding a
    // multi-measure rest of their summed count (a rest there counts its own), its bar
    // over the width percent (held to 0..100) of the measure, centred. Nothing for a
    // count below 2. The replaced measures are deleted.
    void CompressRest(LONG nFirst, short nCount, int nPercent, LOGFONTA font);

    // ---- voice colours (notation/VoiceColor.cpp) ----------------------------------------
    // Colour pColors[v] for the notes, rests, beams, chords and multi-measure rests of
    // each voice v whose pEnabled[v - 1] is 1. No undo step: a pending one of single
    // objects goes.
    void SetVoiceColor(unsigned long* pColors, int* pEnabled);

    // ---- page flow (commands/PageFlow.cpp) ---------------------------------------------
    // Measures per line: every line gets n (stored as the page setup's measures per
    // line), the caret's line, or one addressed line; the lines after it take the
    // measures that moved, lines and pages at the end are added or deleted. 1; 0 for n
    // below 1, a missing line or (the addressed form) a page or line index out of range.
    // These and the line counts below take no undo step: a pending one of single
    // objects goes.
    int SetAllBlockMeasCount(short n);
    int SetSelBlockMeasCount(short n);
    int SetAnyBlockMeasCount(short nPage, short nLine, short n);
    // Redistributes every line over the pages, n to a page (stored as the page setup's
    // lines per page); 1, 0 for n below 1 or when a page cannot be allocated. A score
    // with measures but no line left keeps one page.
    int SetAllPageBlockCount(short n);
    // The current page gets n lines, the pages after it keep their line counts; an
    // emptied page that still holds an ossia line or a page-level symbol stays, and so
    // does the last page of a score with measures. 1; 0 for n below 1, no current
    // page, or a page that cannot be allocated.
    int SetSelPageBlockCount(short n);
    // Line count of the current page, measure count of the current line (0 without
    // them), and measure count of the first line the selection touches (the page
    // setup's measures per line when none).
    short GetBlockCountOnCurrentPage();
    short GetMeasCountOnCurrentBlock();
    short GetMeasCountOnSelBlock();
    // With 1, the index of the first page that holds lines (0 when none); with any
    // other argument 0.
    short GetFirstPageIndex(int bWithBlocks);

    // ---- line geometry (commands/LineGeometry.cpp) -------------------------------------
    // A left indent for every line of the chosen pages: 0 all, 1 even indices, 2 odd
    // indices, -1 the current page; sets the modified flag. No undo step: a pending one
    // of single objects goes.
    void UpdateStaffLeftIndent(int nPages, int nIndent);
    // Stores the first line's top and the indent in the page setup; moves nothing.
    void UpdateIndent(short nTop, short nIndent);
    // CQNPage::BlockCenterFit on the current page or a given one, one undo step of its
    // lines (of the page for mode 1): 1; 0 without a system, for a page not in the list,
    // or when memory is short.
    int ScoreOrder(short nMode);
    int ScoreOrderPage(short nMode, short nPage);
    // Width w for measures first..last in every line, as one undo step of the lines
    // that change (all backed up before the first changes); nothing when memory is
    // short.
    void SetMeasWidth(short nWidth, short nFirst, short nLast);
    // Width of that measure's rectangle on the score's first staff; 0 for a bad index.
    short GetMeasWidth(short nMeas);
    // Page point of lyric line nLine (0 to 7) at a symbol, x further right; the line's
    // height comes from the current measure's head block (0 when it holds none).
    POINT GetRealRectOfLyrics(CQNMsg* pMsg, short x, short nLine);

    // ---- staff hiding (commands/StaffHiding.cpp) ----------------------------------------
    // Mode 1: hides every staff of the system whose byte in pFlags is 1 in every line of
    // every page. Other modes: hides the selected staves (without a selection the
    // current staff) in the lines of the current page. A line keeps its last staff; the
    // lines below move up by what a line lost. Sets the modified flag. Neither this nor
    // the next takes an undo step: a pending one of single objects goes.
    void StaffHide(int nSystem, int nMode, unsigned char* pFlags);
    // Shows again, in system order, the hidden staves of the current page's lines that
    // the selection touches (without a selection, of the current line), each pushing
    // the staves below it down by the line gap; the lines below move down.
    void StaffVisible(int nSystem, int, unsigned char*);
    // 1 when a line the selection touches (without one, the current line) hides a staff.
    int IsStaffVisible();

    // ---- ossia lines (commands/Ossia.cpp) ----------------------------------------------
    // 1 when the current page has a selected ossia line (the caret's line counts when it
    // is one of the page's ossia lines).
    int IsOssiaSelected();
    // Copies measures first..last (1-based) of a staff into a new ossia staff of size
    // nSizePercent and shows it in a new ossia line at pt on the current page, the caret
    // in it: 1, 0 without a current page or when the staff or line cannot be made.
    // This and the next two take no undo step: a pending one of single objects goes.
    int InsertOssia(POINT pt, int nSystem, int nStaff, int nFirst, int nLast, unsigned char byViewAttr,
                    unsigned long, int nSizePercent);
    // The selected ossia staff's view byte becomes bits 24-31: 1, 0 without a selected ossia.
    int SetSelOssiaAttr(unsigned long dwAttr);
    // n measures before (flags bit 0: after) measure index of the selected ossia: 1, 0.
    // No undo step: a pending one of single objects goes once the measures are made.
    int InsertMeasuresInOssia(int nIndex, int nCount, unsigned long dwFlags);
    // Removes measures a..b (either order) of the selected ossia; its line goes when no
    // measure is left (the staff stays): 1, 0 without a selected ossia. No undo step,
    // and the pending one goes.
    int DeleteMeasuresInOssia(short a, int b);
    // Deletes every selected ossia line of the current page and its staves; no undo
    // step, and the pending one goes.
    void DeleteOssia();
    // The staff whose left edge (20 units wide) is under pt on the current page, lines
    // first, then ossia lines; the line it is in goes to pLine. Null (and null) for none.
    CQNStaff* GetSelStaff(POINT pt, CQNBlock*& pLine);

    // ---- view attributes (commands/ViewAttributes.cpp) ---------------------------------
    // Staff addresses: a negative index names the first staff of the selected ossia
    // line, any other staff nStaff of the score system. Flags carry, per element k
    // (clef, key, time, left line), the value bit 1 << k and the mark bit 0x10 << k.
    // One undo step of the measures first..last (backed up before the first changes).
    void SetMeasViewAttr(short nStaff, short nFirst, short nLast, unsigned char byFlags);
    // 0 for a staff address or measure that is not there.
    unsigned char GetMeasViewAttr(short nStaff, short nMeas);
    // No undo step: a pending one of single objects goes.
    void SetStaffViewAttr(short nStaff, unsigned char byFlags, unsigned long, int nSizePercent);
    // The staff's view byte (0 for no staff); an ossia staff also gives its size percent.
    unsigned char GetStaffViewAttr(short nStaff, int& nSizePercent);

    // ---- column moves (commands/ColumnMoves.cpp) ---------------------------------------
    // Moves a note or rest to newX (1/256 of the measure) and re-spaces its measure
    // column on every staff of the current line's system (of the line, for an ossia), as
    // one undo step.
    void ChangeXByTime(CQNMsg* pMsg, short nNewX, int bByTime);

    // ---- tempo (commands/Tempo.cpp) ----------------------------------------------------
    // The tempo of measures first..last (either order) of every staff, as one undo step
    // of those measures:
    // mode 0 the value, 1 a straight ramp from the value at first to the end value at
    // last, 2 the value in percent of the tempo, 3 the value added (held to 0..400). An
    // unset tempo reads as 120 first; the result is held to 0..400, a negative one
    // becomes 120. Nothing when memory is short.
    void SetTempo(int nFirst, int nLast, int nValue, int nEndValue, int nMode);
    // Fills a metronome mark in the newer layout: first note value (and dot) from the
    // note-value type t1, the tempo as microseconds per quarter for bpm, second note
    // value from t2 or (flag 8) the number t2; flag 2 shows the notes, flag 4 adds
    // parentheses; the head block becomes a copy of the bytes (the text part). 1; 0 with
    // the mark untouched for bpm 0 or below or bytes that are not there. No undo backup:
    // the caller owns the step.
    int SetTempoSign(CQNMsg* pMark, int nType1, int nBpm, int nType2, unsigned char* pBytes, int nLength,
                     unsigned long dwFlags);

    // ---- the selection as symbols (commands/SelectionQueries.cpp) ----------------------
    // Fills m_arrSelKey with the keys of the selected symbols: the count, -1 for none.
    // In select-all mode the list holds every symbol of the score (measure by measure, a
    // beam or chord before its members) and the result is the score map's slot count.
    int GetSelMsgCount();
    // The same for one selection entry (notes, rests, beams and chords only); 0 for a
    // bad index.
    int GetSelMsgCount(short nIndex);
    // The symbol of key list entry i in that system; null for a bad index or stale key.
    CQNMsg* GetSelNote(int i, int nSystem);
    // 1 and the first selected note (rest, beam) of the voice (0: any) that belongs to
    // system nSystem, else 0; the key list is refilled first.
    int IsNoteOnSel(int nSystem, int nVoice, CQNMsg** ppMsg);
    int IsRestOnSel(int nSystem, int nVoice, CQNMsg** ppMsg);
    int IsBeamOnSel(int nSystem, int nVoice, CQNMsg** ppMsg);
    // Select-all mode: the commands on the selection act on the whole score.
    void SelectAllPages();
    int IsSelectAllPages();
    // The selection becomes the whole sheet of the current page; select-all ends.
    void SelectCurrentPage();

    // ---- ties and slurs over the selection (commands/SelectionTies.cpp) ----------------
    // Curve values: arch height, inset, rise (vertical offset), side (0 automatic, 1
    // above, 2 below). The three selection commands are each one undo step of the
    // selected measures (of the whole document with every page selected; BindByTie1
    // adds the measure after each selected note).
    // Ties every selected note of the voice to the first later selected
    // note it may be tied to (an existing tie goes instead); chords get their lower
    // half of ties below, the rest above. 0.
    int BindByTie(int nVoice, int nArch, int nInset, int nRise, int nSide);
    // Ties every selected note to the next note of its voice (BindByTieInTool). 0.
    int BindByTie1(int nVoice, int nArch, int nInset, int nRise, int nSide);
    // One slur per staff and selection entry from the top note of the first selected
    // column to the top note of the last. 1.
    int BindBySlur(int nVoice, int nArch, int nInset, int nRise, int nSide);
    // Ties the note to the next note of its voice at its place (this measure's next
    // column or the next measure's first): 1 tied or untied, 0 refused. One undo step
    // while undo is on.
    int BindByTieInTool(CQNMsg* pNote, int nArch, int nInset, int nRise, int bApply, int bAllowKeyDiff);
    // The ties and slurs starting at the selected notes go below (bAbove 0) or above, as
    // one undo step.
    void SelNoteChangeTieSlurDir(short nVoice, int bAbove);
    // Every curve of the score becomes a tie or a slur by its notes, optionally with
    // the given inset (bX), offset (bY) and height (bHeight); the note marks follow. No
    // undo step: a pending one of single objects goes.
    void UpdateTieSlurType(int bX, int nInset, int bY, int nRise, int bHeight, int nArch, int);

    // ---- note commands on the selection (commands/NoteCommands.cpp) --------------------
    // Nudges the selected symbols of the voice (0: any): 1 left, 2 right, 3 up, else
    // down, as one undo step. 1; 0 when the measure backup fails.
    int DetailMsgMove(int nVoice, int nDirection);
    // The vertical nudge (3 up, else down) without a backup of its own: it joins the
    // pending undo step; 1.
    int DetailMsgMoveUpDown(int nVoice, int nDirection);
    // A tablature note to the next line or space up or down; on a line its fret keeps
    // the pitch. Nothing on other staves. A part of the moves: it joins the pending step.
    void SetTabNoteParamsAfterMove(CQNMsg* pNote, int bUp);
    // Toggles the selected notes, beams and chords between grace and normal size, as one
    // undo step of the selected measures (of the whole document with every page
    // selected).
    void ChangeToGrace(int nVoice);
    // The selected notes of the voice (exactly; 0 selects nothing) become one chord
    // per measure, as one undo step of the selected measures (also with every page
    // selected).
    void MakeChord(int nVoice);
    // Respells the selected notes: 1 flat to the sharp below, 2 sharp to the flat
    // above, 3 the other spelling; one undo step, as the next.
    void ChangeAccidental(int nVoice, short nCode);
    void ChangeAccidentalFlat(int nVoice);
    void ChangeAccidentalSharp(int nVoice);
    void ChangeAccidentalEnharmonic(int nVoice);
    // The selected notes lose their marks: everything they hold but ties, slurs,
    // tuplets, lyrics and chord symbols; one undo step, as above.
    void SelNoteDelNoteMark(short nVoice);

    // ---- commands on the selected notes (editing/SelectedNoteCommands.cpp) -------------
    // Each is one undo step (the measures the selection touches, or the whole document
    // with every page selected) and sets the modified flag, also when no symbol matched;
    // when the backup cannot be taken nothing changes, the modified flag included. A
    // voice filter of 0 selects every voice, any other value the voice in its low byte.
    // Attributes by mask: 0x01 stem length (its sign kept, up for 0), 0x02 mark gap,
    // 0x04 head style and 0x10 rest head style (both also give notes the stem-connection
    // mode), 0x08 beam thickness, 0x40 / 0x80 tail bit on / off, 0x100 size word 0.
    void ChangeNoteAttr(int nVoice, unsigned long dwMask, int nStem, int nGap, int nHeadType, int nThick,
                        int nRestType, int nConnect);
    // Length code (negative: keep length and dots), dots and the MIDI duration as a
    // percent of the play time (negative: the play time). 1; 0 when the backup fails.
    int ChangeDurationSelNote(int nVoice, int nLengthCode, int bSetLength, unsigned long dwDots, int nPercent, int);
    // Moves the selected symbols of one voice (0: every voice) to another.
    void ChangeVoice(int nOldVoice, int nNewVoice);
    // Stem direction: 1 up, 2 down, 3 (and 0) the voice's default; grace notes too.
    void ChangeNoteDirection(int nVoice, int nMode);
    // Automatic stems and standard heads; selected beams are dissolved.
    void ChangeToRaw(int nVoice);
    // How many octaves the selected notes may move up and down (both 9 first, 10 when
    // no note matches): 1; -1 for an empty selection. No undo step.
    short GetEnableOctaveOnSelNote(int nVoice, short& nUp, short& nDown);
    // Transposes the selected notes by an interval (quality, diatonic steps, octaves).
    // With every page selected it transposes nothing: the pending undo step goes and
    // the modified flag is set.
    void ChangePitchSelNote(int nVoice, int bUp, int nQuality, int nSteps, int nOctaves);
    // The leftmost selected note, rest or chord of the first measure met takes y and the
    // accidental (a rest or chord becomes a note): that note; null when nothing changed.
    CQNMsg* ChangeSelNoteOfY(int nVoice, short nY, short nAccidental);
    // Selected notes become rests and rests notes (at the pitch they had as notes);
    // chords become rests.
    void ChangeSelNoteToRest(unsigned char byVoice);
    // The size word of the selected notes (16 full size).
    void SetNoteSize(short nVoice, short nSize);

    // ---- key, tempo and bar commands (editing/KeyTempoBarCommands.cpp) -----------------
    // The tempo of the current measure column on every staff (normal lines only); no
    // undo step (a pending one of single objects goes); the modified flag in every case.
    void ChangeTempo(int nTempo, int);
    // A key over measures first..last of a staff (of the selected ossia line instead
    // when one is selected); system index negative: the current one. Flags: 0x01 move
    // the notes into the key (0x20 upward), 0x04 bar lines follow key changes, 0x08
    // only when the staff is selected, 0x10 the key hidden. No undo step: a pending one
    // of single objects goes. Nothing, the modified flag untouched, for a bad system or
    // staff or an unselected staff (0x08).
    void ChangeKeySignature(int nFirst, int nLast, int nStaff, BYTE byKind, int nCount, unsigned long dwFlags,
                            int nSystem);
    // A copy of the key-signature symbol into each measure of the range: 1; 0 when
    // refused (as above) or when memory ran out on the way. No undo step, as above.
    int ChangeCustomKeySign(int nFirst, int nLast, int nStaff, CQNMsg& keySign, unsigned long dwFlags, int nSystem);
    // Start bar of the first and end bar of the last measure of the range (-1: leave)
    // on every staff (of the selected ossia line instead); the measure backups join the
    // pending undo step. 1; 0 when memory is short.
    int SetMeasBarType(int nFirst, int nLast, int nStartBar, int nEndBar, int nSystem);
    // Removes the user-made key signatures (kind 21) of measures first..last of a staff
    // of the current system; the modified flag is set. No undo step: a pending one of
    // single objects goes once a signature is removed.
    void ResetKeySign(int nStaff, int nFirst, int nLast, unsigned long);

    // ---- velocities and multi-measure rests (editing/VelocityCommands.cpp) -------------
    // The velocity of the selected notes, per staff: 1 set to v1, 2 a ramp from v1
    // towards v2, 3 v1 percent, 4 plus v1; always within 0..127. Both are one undo step.
    void SetVelocitySelNote(int nVoice, short v1, short v2, short nMode);
    // The selected notes of the voice (0: every voice) back to velocity 100.
    void ResetVelocity(int nVoice);
    // 1 when a measure of the range (every measure with bAll, else the selected range)
    // holds a compressed multi-measure rest.
    int IsRestComp(int bAll, int);
    // Expands the compressed rests of the selected range (mode 1) or of the whole score
    // into as many ordinary measures. No undo step: a pending one of single objects goes.
    void UnCompressRestMeas(short nMode);

    // ---- staff hiding and score-wide commands (editing/ScoreWideCommands.cpp) ---------
    // Hides the selected staves (every staff with every page selected) from every line
    // of every page, the lines below moving up; a line keeps the last staff it shows.
    // No undo step: a pending one of single objects goes once a staff is hidden.
    void StaffHide();
    // Lays the pages out again, which shows every staff; no undo step, as UpdatePage.
    void StaffVisible();
    // 1 when a selected staff shown in a line of the current page can be hidden there.
    int IsEnableStaffHide();
    // Fills a metronome mark from the tempo dialog (glyph codes 0..4 plain, 5..8 dotted;
    // options 0x1 link, 0x2 second glyph, 0x4 parentheses). 1. No undo backup: the
    // caller owns the step.
    int SetBaseTempo(CQNMsg* pMark, int nGlyph1, int nTempo, int nGlyph2, tagLYRICSUNIT unit, unsigned long dwOptions);
    // The drum kit of every drum staff: 1 its name, 2 the notes from the table, 3 both,
    // 4 kit 0 with both; other modes the index only. No undo step: a pending one of
    // single objects goes, as with the next.
    void ChangeDrumTable(short nKit, int nMode);
    // The colour of every chord symbol of the score.
    void UpdateColorChordText(unsigned long dwColor);
    // The selected notes of a voice (0: every voice) shown on the staff above (bUp) or
    // below, or brought home from the other side; one undo step, as the commands on the
    // selected notes.
    void ViewNoteByWhichStaff(short nVoice, int bUp);
    // Moves the items at a note's x to a new x in its measure column (an ossia staff's
    // measure alone) and re-spaces the rest by the mode (1 both sides, 2 before, 3
    // after), as one undo step.
    void SetPakPosByNote(short nMode, CQNMsg* pMsg, short nNewX, int);

    // ---- beams over the selection (commands/BeamCommands.cpp) ---------------------------
    // Per selection entry and measure, the range from the first to the last selected
    // note or rest of the voice (exactly; 0 does nothing) is beamed as one group with
    // the stem mode, or freed of beams once a selected beam of the voice was met in the
    // entry. No undo step (a pending one of single objects goes once a range is met);
    // sets the modified flag.
    void BindByBeamGroup(int nVoice, int nStemMode);
    // The same re-beamed by beats (the range from the first selected note to the last)
    // with the entry's tuplets rebuilt, or freed of beams.
    void BindByBeamBeat(int nVoice, int nStemMode, int);
    // The same ranges freed of beams.
    void DisAssembleBeam(int nVoice);
    // The same, for a command that has taken its own undo step: that step stays.
    // Whether a range was met.
    bool DissolveSelectedBeams(int nVoice);
    // Breaks the secondary beams before and after the selected run inside each beam of
    // the voice (0: voices 1 to 8) that an area of the current page meets; one undo
    // step of the selected measures.
    void MakeSubBeam(short nVoice);
    // A beam whose notes and chords mix grace and ordinary ones (or that is marked
    // grace over ordinary members) loses the grace mark on every part of it. No undo
    // step: a pending one of single objects goes once a beam changes.
    void UpdateBeamOfGraceNote();

    // ---- layout passes (commands/LayoutPasses.cpp) ---------------------------------------
    // Re-times the voice (0: all) and places its symbols by time in every measure the
    // selection covers (each backed up into the pending undo step), or without a
    // selection in the current measure's column on every staff (only the current
    // measure on an ossia line); every measure walked re-applies its clef. Nothing when
    // memory is short.
    void NoteSpaceOrder(unsigned char byVoice);
    // New accidental and dot distances (quarter line spacings) for every note and rest,
    // the process-wide dot distance and the document's accidental column width; chords
    // re-place their dots and accidentals. Neither this nor the next takes an undo step:
    // a pending one of single objects goes.
    void UpdateNoteMarkPos(int nAccidental, int nDot);
    // The stem mode pModes[voice - 1] (low 4 bits; voices 1 to 8) for every note, beam
    // and chord of the voice on every staff and ossia staff; their tuplets are laid out
    // again. Nothing for another voice or a null table.
    void UpdateNoteDirection(int nVoice, unsigned char* pModes);

    // ---- deleting at the caret (commands/CaretDelete.cpp) -------------------------------
    // Deletes the first note, rest or chord of the voice (exactly; 0 matches nothing)
    // within half a line spacing of the caret x in the current measure, also from a beam
    // (edge rests then leave the beam, a beam of one gives its member back), as one undo
    // step of the measure; re-times and re-places the voice and sets the repaint
    // rectangle around the measure. 1 deleted, 0 nothing there or no current measure,
    // -1 when memory is short.
    int DeleteMsgOnCaret(short nVoice, short, int, int);

    // ---- ties and slurs (notation/TiesSlurs.cpp) ---------------------------------------
    // 1 when a and b may be tied: one voice and place, the same key (one semitone apart
    // with bAllowKeyDiff, an existing tie's end notes then take a's key), and no other
    // note of the voice at another place between them; across a bar line a must be the
    // last and b the first of the voice.
    int IsEnableBindByTie(CQNMsg* a, CQNMsg* b, int bAllowKeyDiff);
    // The tie and slur primitives take no undo step of their own: they join the pending
    // one, which the caller takes.
    // Ties a and b (removing the tie a already has to b; with bRemoveOnly only that);
    // with bApply 0 the curve takes the given values as they stand. 1 done, 0 refused.
    int BindNoteByTie(CQNMsg* a, CQNMsg* b, int nArch, int nInset, int nRise, int bApply, int bRemoveOnly, int nSide);
    // Joins two notes of one voice and staff by a slur: 1 done, 0 refused.
    int BindNoteBySlur(CQNMsg* a, CQNMsg* b, int nArch, int nInset, int nRise, int nSide);
    // Sets (or toggles off) the accidental of the note under a page point, and of every
    // note tied to it, as one undo step. 1 done, 0 nothing hit or no memory.
    int SetSymbol(short nVoice, tagPOINT pt, unsigned char byAccidental, int nFlags, int nGap);
    // Takes every tie and slur of the note off both of its notes.
    void TieSlurMsgDelProc(CQNMsg* pNote);
    // Graphic symbols of an imported score: absolute x to measure x (a part of the
    // import).
    void UpdateMsgXPos(CEncDoc* pEncDoc);

    // ---- cross-staff view commands (notation/CrossStaff.cpp) ---------------------------
    // The selected notes and rests of a voice (0: all) are shown on the staff above
    // (below), or brought home when they are shown on the other side; one undo step.
    void SetMsgUpStaffView(short nVoice);
    void SetMsgDownStaffView(short nVoice);

    // ---- editing state and hit tests (editing/HitTests.cpp) ------------------------------
    // Points are page points of the current page (its lines' frame); a measure-relative
    // point has x from the measure's left edge and y from its staff's bottom line. Every
    // test takes the current page afresh from the current page index, which no hit test
    // changes; out-parameters are written only on a hit unless said otherwise.
    // The line under the point becomes the current line (null when none) and its
    // system the current system, which is returned.
    CQNSystem* GetPointedSystem(tagPOINT pt);
    // As GetPointedSystem, then the measure of the current line whose rectangle holds
    // the point, and its staff, become current; that staff, or null.
    CQNStaff* GetPointedStaff(tagPOINT pt);
    // The measure nearest the point: of the nearest ossia line whose span holds x and
    // the nearest line (distance to the nearer edge; the first wins a tie; the ossia
    // line wins an equal distance), the nearest staff and measure. With bMakeCurrent
    // the measure, line, staff, system, their indices and the caret measure number
    // (first measure of the line + offset + 1) become current.
    CQNMeas* GetPointedNearMeas(tagPOINT pt, tagPOINT* pRelative, int bMakeCurrent, CQNBlock** ppBlock);
    CQNMeas* GetPointedMeas(tagPOINT pt, tagPOINT* pRelative, int bMakeCurrent, CQNBlock** ppBlock);
    // The note or rest of the voice (0: any) whose head is under the point: normal lines
    // first, then ossia lines. Its measure, line, staff and caret measure number become
    // current; on a normal line its enclosing beam and chord become the hit beam and hit
    // chord. Null when nothing is hit.
    CQNMsg* GetPointedNoteMsg(tagPOINT pt, unsigned char byVoice);
    // The symbol with a handle under the point, in the measures of the page's lines, else
    // among its page-level symbols; pt2 goes to the shape tests unchanged. With
    // bMakeCurrent a symbol of a measure makes its place current as GetPointedNoteMsg.
    CQNMsg* GetCtrlPointedMsg(tagPOINT pt, unsigned char byVoice, int bMakeCurrent, tagPOINT pt2);
    // The line whose staff handle (bar-line handle) is under the point, with the staff
    // (bar line) index, else null and -1. With bMakeCurrent the line becomes current.
    CQNBlock* GetCtrlPointedStaff(tagPOINT pt, short* pStaff, int bMakeCurrent);
    CQNBlock* GetCtrlPointedMeas(tagPOINT pt, short* pBar, int bMakeCurrent, short* pStaff);
    // The measure of a normal line whose ending handle (only its first with bFirstOnly)
    // is under the point; the part is the handle's index, 3 for the measure that closes
    // the ending.
    CQNMeas* GetCtrlPointedEnding(tagPOINT pt, short* pPart, int bFirstOnly);
    // The measure of a normal line whose rectangle holds the point.
    CQNMeas* GetPointMyMeas(tagPOINT pt, tagPOINT* pRelative);
    // The MIDI pitch of a note put at the point; 0 outside the measures and in a
    // measure's head (clef and key signature).
    BYTE GetMidiKey(tagPOINT pt);
    // The first normal line, in page order, whose range holds the measure; null.
    CQNBlock* GetBlockByMeas(CQNMeas* pMeas);

    // ---- "Ancore" import: structure (import/EncStructure.cpp) ---------------------------
    // The first conversion pass into this fresh document: settings, the one system of
    // every track's staves, the file's pages and lines with their geometry, staff and
    // measure attributes and key signatures. 1 when built; 0 for a document that is not
    // fresh (a score or pages already), a file whose records disagree (line staff
    // records against the staves, line ranges past the measure list, more measures
    // than the list or the score's limit), a file without pages, or a failure, and
    // then the document is as it was before the call. maxRight and
    // maxBottom get the largest right and bottom edge of the lines made.
    int FirstConvertEncToQnc(CDialog* pProgress, CEncDoc* pEnc, long& maxRight, long& maxBottom);
    // The settings the file carries (measure-head gaps, measure numbers, playback
    // levels, the empty-measure rest flag).
    void EncToQNC_Settings(CEncDoc* pEnc);

    // ---- "Ancore" import: titles and page texts (import/EncTitles.cpp) -----------------
    // Rich-text bytes of nCount consecutive records into pOut (room for 29 + 64 bytes a
    // sub-title, 29 + 128 a copyright record): the bytes written, 0 when every text is
    // empty; both outs become 0.
    int EncToQNC_MakeText(CEncDoc* pEnc, ENC_SUBTITTLE* pFirst, int nCount, char* pOut, int* pWidth, int* pHeight);
    int EncToQNC_MakeText(CEncDoc* pEnc, ENC_COPYRIGHT* pFirst, int nCount, char* pOut, int* pWidth, int* pHeight);
    // Each 1, or 0 when memory runs out (a text would be left out).
    // The title, left and right texts on the first page.
    [[nodiscard]] int EncToQNC_Title(CDialog* pProgress, CEncDoc* pEnc);
    // The head blocks of the document's header and footer messages.
    [[nodiscard]] int EncToQNC_Header(CDialog* pProgress, CEncDoc* pEnc);
    [[nodiscard]] int EncToQNC_Footer(CDialog* pProgress, CEncDoc* pEnc);
    // The copyright text on every page from its first page by its step.
    [[nodiscard]] int EncToQNC_Copyright(CDialog* pProgress, CEncDoc* pEnc);

    // ---- "Ancore" import: notes and rests (import/EncNotes.cpp) -------------------------
    // A note or rest symbol of the file's measure record into the target measure, in
    // voice byVoice (0-based; above 7 skipped). 1 when done or skipped (a note the
    // measure refuses is dropped), 0 when a mark or a multi-measure rest was refused.
    int EncToQNC_Note(CEncDoc* pEnc, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Rest(CEncDoc* pEnc, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);

    // Ties continued into a later measure (type-3 symbols whose data carry their
    // measure number), after every measure is converted: a tie from the note found at
    // the tie's start, else a free slur on into the next measure; a start with no note
    // at all makes nothing. 1, 0 when a free slur was refused.
    int EncToQNC_NoneProcTie(CEncDoc* pEnc, CPtrArray& arrTies, BYTE);

    // ---- "Ancore" import: single marks (import/EncMarks.cpp) ---------------------------
    // Each turns one type-5 symbol into one message of the measure: 1, or 0 when the
    // document refused it.
    int EncToQNC_Dynamic1(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Dynamic2(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Cesura(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Breath(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Pedal(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Flower(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Slide1(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Slide2(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Slide3(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Slide4(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_MarkUp(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_MarkDown(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_MarkBigDown(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_Segno(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_DalSegno(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    int EncToQNC_RepeatMeas(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);

    // ---- "Ancore" import: the symbol pass (import/EncSymbols.cpp) -----------------------
    // The second conversion pass, after the structure pass and the layout of every
    // line: staff connections, then per measure clefs, notes and rests, beams with
    // their secondary segments and tuplets, ties and slurs, every other symbol, single
    // tuplets; then continued ties, octave lines, lyric lines and staff names. Clears
    // g_bImportPlacement and returns 1, or 0 (switch cleared) once a symbol is refused.
    int SecondConvertEncToQnc(CDialog* pProgress, CEncDoc* pEnc);

    // ---- "Ancore" import: lines and shapes (import/EncLines.cpp) -----------------------
    // Each turns one type-5 symbol into its messages of the measure: 1 done or skipped,
    // 0 when a message was refused. m is the symbol's measure number.
    int EncToQNC_TwoLines(CEncDoc* pEnc, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice,
                          int m);
    int EncToQNC_PageSlur(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                          CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_MidiMsg(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                         CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_Crescendo(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                           CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_InversN(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                         CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_InversM(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                         CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_Alpegio(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                         CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_Trill(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget,
                       BYTE byVoice, int m);
    int EncToQNC_PolyLine(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                          CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_Graphic(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                         CQNMeas* pTarget, BYTE byVoice, int m);

    // ---- "Ancore" import: texts, tempo marks, lyrics, chords (import/EncTexts.cpp) -----
    // 1 done or skipped, 0 when memory ran out or a message was refused.
    int EncToQNC_MeasText(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                          CQNMeas* pTarget, BYTE byVoice, int m);
    int EncToQNC_Metronome(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                           CQNMeas* pTarget, BYTE byVoice, int m);
    // A syllable becomes a child of the nearest note; its verse is the voice nibble.
    int EncToQNC_Lyric(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget,
                       BYTE byVoice);
    int EncToQNC_ChordSymbol(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                             CQNMeas* pTarget, BYTE byVoice);

    // ---- "Ancore" import: octave lines and staff names (import/EncOctave.cpp) ----------
    // The octave-line marks of every staff as kind-16 messages, a line running over the
    // end of a laid-out line split into one message per line.
    void EncToQNC_8vab(CDialog* pProgress, CEncDoc* pEnc);
    // The staff name of every track of several staves, centred between its first and
    // last staff on the first line of the score.
    void EncToQNC_StaffNamePos_Correction(CEncDoc* pEnc);
    // ---- Varnok import: structure (import/VarnokStructure.cpp) --------------------------
    // The first pass into this empty document (no system, no page): the page parses
    // the buffer (left unchanged), then one system of one staff, one page, one line per
    // staff line with its measures from its bar lines, and per measure its key, end bar,
    // time signature and lyric-line places. 1 when built; 0 for a document that is not
    // empty, a buffer whose frame does not fit it, a page without staff lines or with
    // more measures than the score's limit (the document then unchanged), or no memory.
    int FirstConvertVarnokToQnc(CDialog* pDialog, const BYTE* pBuffer, DWORD dwLength, CUPage* pPage);

    // ---- Varnok import: notes, beams and lyrics (import/VarnokNotes.cpp) --------------
    // The second pass, after the first on the same page: clefs, notes and rests, beams
    // and lyrics into the measures of each line. 1, or 0 when memory ran out and a slide
    // mark or syllable would be left out.
    int SecondConvertVarnokToQnc(CDialog* pDialog, CUPage* pPage);
    // The note's chord members into the measure at x (from the measure's left) in voice
    // index byVoice (above 7 nothing), with its slide and syllables. 1, or 0 when a
    // slide mark or syllable could not be added (memory).
    int VarnokToQNC_Note(CUNote* pNote, CQNMeas* pMeas, BYTE byVoice, short x);
    // The beams of a measure's notes (x order) by their beam numbers; nLeft is the
    // line's rounded left, nMeasLeft the measure's left in the line. 1.
    int VarnokToQNC_BEAM(CQNMeas* pMeas, CPtrArray& arrNotes, short nLeft, short nMeasLeft);
    // The note's syllables (verses 1 to 8) under the first message made for it: 1, 0
    // when one could not be made or added.
    int VarnokToQNC_Lyrics(CUNote* pNote, CQNMsg* pFirst);

    // ---- adding and deleting symbols (editing/SymbolAddDelete.cpp) ---------------------
    // These take no undo step of their own (but for the page form with bBackup, and a
    // clef DeleteMsg hands to UpdateDelClefType, which takes the whole document): the
    // caller takes the step over what they change, and the measure backups they make
    // join it.
    // A copy of the prototype under a measure, staff or symbol (a CChordSymbol for kind
    // 69); the prototype gets the target's system and the target as parent, and the
    // copy's key. A measure-repeat sign replaces the one of its length code (placed at
    // the bar line or mid-measure with bPlace); a coda or metronome mark leaves no other
    // in its measure column (each measure backed up). Null, with nothing kept, when
    // memory is short or the target refuses.
    [[nodiscard]] CQNMsg* AddMsg(CQNObject* pTarget, CQNMsg* pMsg, int bOwned, int bPlace);
    // A page-level copy of the symbol on the page, with its handles; the caller keeps
    // its symbol, untouched. Null when memory runs out. With bBackup the pending undo
    // step is discarded and the page backed up first: one undo step.
    [[nodiscard]] CQNMsg* AddMsg(CQNPage* pPage, CQNMsg* pMsg, int, int bBackup);
    // Removes a symbol and deletes it, with the repairs it leaves behind: a tie or slur
    // leaves both notes and their flags; a note or rest takes its ties and slurs along,
    // and the chord or beam that held it (m_pPointedChord, m_pPointedBeam) shrinks,
    // gives way to a last member or goes; the voice is re-timed and, with bRespace,
    // re-placed; a tuplet bracket takes the ratio off its notes, which are re-timed.
    // Sets the modified flag in every case. 1 when removed; 0 when not found where the
    // hit fields say.
    int DeleteMsg(CQNMsg* pMsg, int bRespace);

    // ---- the caret and the mouse cursor (editing/Caret.cpp) ---------------------------
    // Moves return 0 within the measure, 1 to a measure of the same page, 2 to another
    // page, -1 when the move cannot be made (nothing changed), -2 refused in an ossia
    // line. The caret x is in 1/256 of the measure's content width.
    // The caret to a page point (its nearest measure).
    void SetEditStatus(tagPOINT pt);
    // The first line of a page (clamped to the pages there are); the selection stays. On
    // a page without lines the caret keeps no line, unless it is in one of the page's
    // ossia lines.
    void JumpToPage(int nPage);
    // The caret to x 0 of a 1-based measure number; a page change empties the selection.
    short JumpToMeas(int n);
    // 1 the previous, 2 the next measure.
    short OneStepMeas(int nCode);
    // 1 up, 2 down (staff, line, page), 3 left, 4 right (symbol positions, measures).
    short OneStep(int nCode);
    short CaretMoveUpDown(int bUp);
    // The caret point in view coordinates, on the current staff's bottom line; repairs
    // the current indices on the way. (0, 0) without a place for it.
    CPoint GetCaretXY();
    // The caret point and its height (four line spacings at the staff's size).
    CPoint GetCaretPos(int& nHeight);
    short GetCaretOnMeas();
    // The caret's measure.
    CQNMeas* GetCusorMeas();
    // Records the measure, x and snapped y under the mouse; the caret stays.
    void SetCusorInfo(tagPOINT pt);
    // The beat (1..beats) and the ticks into it under the caret or the mouse; 0 without
    // a measure or a time signature with beats.
    short GetCusorPak(int bUseMouse);
    short GetCusorTicks(int bUseMouse);
    // The x of the first note, rest, chord or beam on a beat (0-based) of a measure in
    // any staff, else beat * 256 / beats.
    short GetBeatCaretPos(int nBeat, int nBeats, int nMeas);
    // The playback caret at a beat of a measure: its point and height.
    int GetPlayCaretPos(int nMeas, int nBeats, int nBeat, CPoint& pt);
    // Eighths of a line spacing in pixels.
    int LPtoDP_YA(int nValue);

    // ---- the selection list (editing/Selection.cpp) -----------------------------------
    // Adds an entry (1 area, 2 measure of a line, 3 staff of a line, 4 whole staff)
    // unless a wider one covers it; a wider one removes the narrower of its staff. An
    // area puts the caret at its top-left corner.
    void AddSelRect(short nKind, RECT* pRect, CQNMeas* pMeas, CQNStaff* pStaff, CQNBlock* pBlock);
    // Empties the list (unless bKeepList); bClearAll clears the select-all flag too.
    void RemoveAllSelRect(int bClearAll, int bKeepList);
    // 1 when the selection differs from the one the previous call saw (0 on the first).
    int IsSelChanged();
    // A page, line, staff or measure of this document is being deleted: the selection
    // entries and the snapshot's entries naming it go, and the caret, the mouse cursor
    // and the pointed beam and chord (held by a measure that goes) let go of it. The
    // objects' destructors call it, so that whatever deletes one leaves nothing naming it.
    void ForgetDeleted(const CQNPage* pPage);
    void ForgetDeleted(const CQNBlock* pBlock);
    void ForgetDeleted(const CQNStaff* pStaff);
    void ForgetDeleted(const CQNMeas* pMeas);
    // 1 when staff n of the score is selected by an area or a staff entry.
    int IsStaffSelected(short nStaff);
    int IsSelected();

    // ---- moving the selection (editing/SelectionDrag.cpp) -----------------------------
    // Copies what the first selection entry covers into the drag blob (with bMove the
    // symbols leave the score once the blob is made): 1, 0 nothing made, -1 out of
    // memory. The pending undo step goes; with bMove the cut is an undo step of its own.
    int SelRectMouseDrag(BYTE byVoice, int bMove);
    // Pastes the drag blob at the caret and moves the caret behind it; the blob is
    // consumed. 1, or 0 without a blob or for one that cannot be read or does not fit
    // the score (the score unchanged). The measures it pastes into join the pending undo
    // step, the one the drag left: drag and drop are one step.
    int SelRectMouseDrop(BYTE byVoice, int nOption1, int nOption2);
    void FreeDragBlob();

    // ---- redraw rectangles and document queries (editing/RedrawQueries.cpp) -----------
    // The current measure's column, from the staff above to the staff below (the line
    // above to the line below for an outer staff), widened two line spacings each side,
    // in view coordinates, becomes the invalid rectangle (a whole ossia line for an
    // ossia line); the flag is set.
    void GetReDrawRect();
    // Copies the invalid rectangle (nothing for null).
    void GetInvalidateRect(RECT* pRect);
    // The current page's size as drawn: the printable area united with its lines, plus
    // the margins.
    CSize GetScreenSize();
    // Adds an estimate of the document's footprint in bytes.
    void GetMemorySize(DWORD& nTotal);
    // The next measure, at or after the previous finding (staff, measure; -1, -1 to
    // start), whose longest voice is shorter (-1) or longer (-2) than its time
    // signature; 0 and (-1, -1) when none. Empty measures, and measures whose length
    // cannot be known, pass.
    int FindError(int& nStaff, int& nMeas, int nFirst, int nLast);
    // The time signature of a measure of the score's first staff: 1 when both numbers
    // are above 0 (a text signature has numerator -1), 0 also for a bad index. The text
    // form gives the signature as written; 1, 0 for a bad index.
    int GetMeasPak(LONG nMeas, short& nNumerator, short& nDenominator);
    int GetMeasPak(LONG nMeas, CString& strText, CString&);

    // ---- fields, in declared order ------------------------------------------------------------
    short m_nStaffPoint;   // staff height in points
    short m_nStaffHeight;  // staff height in device pixels, a multiple of 8, at least 8
    short m_nLineSpace;    // line spacing in pixels, a quarter of the staff height
    short m_nFontSize;     // music-font size, 28/32 of the staff height
    CQNCtrlTool m_CtrlTool;
    CFontDatas m_FontDatas;
    CQNFileInfo m_FileInfo;
    CScoreView m_View;
    CQNFileInfo m_FileInfoBackup;
    CQNCtrlTool* m_pHostCtrlTool;
    CQNCtrlTool* m_pHostCtrlToolTemp;
    short m_nCurPage;
    short m_nCurBlock;
    short m_nCurSystem;
    short m_nCurStaff;
    short m_nCurMeas;
    CQNSystem* m_pCurSystem;
    CQNPage* m_pCurPage;
    CQNBlock* m_pCurBlock;
    CQNStaff* m_pCurStaff;
    CQNMeas* m_pCurMeas;
    CTypedPtrArray<CPtrArray, CQNSystem*> m_arrSystem;
    CTypedPtrArray<CPtrArray, CQNPage*> m_arrPage;
    CTypedPtrArray<CPtrArray, tagSelRect*> m_arrSelRect;
    CTypedPtrArray<CPtrArray, tagSelRectSaved*> m_arrSelRectBackup;
    CTypedPtrArray<CPtrArray, UndoRecord*> m_arrBackup;
    LONG m_bBackupTaken;
    LONG m_bHostFlag1;
    LONG m_bHasSelection;
    LONG m_bSelectAllPages;
    CDWordArray m_arrSelKey;
    RECT m_rcInvalid;
    LONG m_bInvalid;
    // Every change sets it; saving and loading clear it. It counts its settings too, so
    // that a copy drawn for a pass at another resolution knows the score changed since.
    ChangeFlag m_bModified;
    LONG m_bSpaceDone;
    LONG m_bHostFlag2;
    LONG m_bUndoEnabled;
    CQNAutoCodeName m_AutoCodeName;
    CQNMsg* m_pPointedBeam;
    CQNMsg* m_pPointedChord;
    POINT m_ptCaret;
    short m_nCaretMeasNo;
    short m_nCaretX;
    BYTE* m_pDragBlob;
    CQNMsg m_FooterMsg;
    CQNMsg m_HeaderMsg;
    CQNMsg m_TitleMsg;
    HANDLE m_hBackupFile;
    char m_szBackupFile[MAX_PATH];
    POINT m_ptLastHit;
    LONG m_lLoadSize;
    LONG m_lLoadPos;
    HWND m_hProgressWnd;
    SIZE m_sizeGlyph[kGlyphEntries];
    tagCURSORINFO m_CursorInfo;
    CTypedPtrArray<CPtrArray, tagSelRect*> m_arrSelRectSnap;
    LONG m_bSelSnapshotTaken = 0;  // IsSelChanged has taken a snapshot
    DWORD m_dwDragBlobSize = 0;    // bytes held at m_pDragBlob
    // Kept by the drawing passes of every view (render/ViewOpen.cpp): the staff height
    // the last pass opened the document at (-1 before any).
    short m_nOpenedStaffHeight = -1;
    // The modified flag's stamp and the line spacing of the score when a pass last settled
    // what its pages share (render/PagesShare.cpp): the passes after it find it done.
    uint64_t m_nPagesSettledStamp = 0;
    short m_nPagesSettledSpace = 0;
    // The screen's resolution (ScreenResolution); what BackupPoisition set aside beyond
    // the symbols' own saved fields (model/PositionBackup.cpp); the copy passes at
    // another resolution draw from, with what it was made of (model/PassDocument.cpp),
    // and whether this document is one.
    POINT m_ptScreenDpi{0, 0};
    std::unique_ptr<ScreenAside> m_pScreenAside;
    std::shared_ptr<PassCopy> m_pPassCopy;
    bool m_bPassCopy = false;
    // The width of one accidental column of this document's chords in device units, as
    // its last accidental command gave it (SetSymbol, UpdateNoteMarkPos, an Ancore
    // import); 0 until then, when the columns stand one line spacing apart. Kept with the
    // document, and not saved: a width one document sets never lays out another's chords.
    short m_nAccidentalWidth = 0;
    // Where a loaded score's symbols live; given back in one go when the document goes
    // (see BlockArena.h).
    DocArena m_Arena;
    // The other side of a pending whole-document step once it has been undone: the
    // score the undo replaced, held for redo (and after a redo the one it replaced),
    // with its pages, metrics, document symbols and caret (model/Undo.cpp). Goes with
    // the step.
    std::unique_ptr<CQNDoc> m_pWholeOther;
    // The resolution the work file's score was written at, which its first undo reads
    // it at before bringing it to the document's.
    POINT m_ptWorkFileDpi{0, 0};
    // A step ResetBackup set aside instead of freeing, when the score's symbol map is so
    // full that the next command's copies might find no keys: it comes back if they do
    // not, and goes once a copy has been made, at the next ResetBackup or with the
    // backup data (model/Undo.cpp).
    struct RetiredStep;
    RetiredStep* m_pRetiredStep = nullptr;

private:
    // ResetBackup; without bReclaimKeys the keys of the symbols that went stay out of use
    // (the document goes, and a walk of its score to find them would be wasted).
    void LetGoOfStep(bool bReclaimKeys);
    // import/EncTitles.cpp: the header or footer block from records first and first + 1.
    int EncToQNC_HeaderFooter(CEncDoc* pEnc, int nFirst, CQNMsg& msg);
    // import/EncStructure.cpp: the pass's steps once the file is found sound; the
    // staves and measures; a line's hidden staves; a first-staff measure's endings and
    // navigation text.
    int FirstConvertEncToQncSteps(CDialog* pProgress, CEncDoc* pEnc, int nStaves, LONG nMeasures, long& maxRight,
                                  long& maxBottom);
    int EncToQNC_Staves(CDialog* pProgress, CEncDoc* pEnc, CQNSystem* pSystem);
    void EncToQNC_HideStaves(const CEncSystem* pLine, int nPage, short nBlock, CQNBlock* pBlock);
    int EncToQNC_MeasHeadMarks(const BYTE* pRecord, CQNMeas* pMeas, short nLineSpace, short nHalf);
    // import/EncSymbols.cpp: the staff connection bytes from the tracks; one measure
    // column of a line; one symbol of a measure's other list.
    void EncToQNC_StaffConnections(CEncDoc* pEnc);
    int EncToQNC_Measure(CEncDoc* pEnc, CEncSystem* pLine, int m, CPtrArray& arrTies);
    int EncToQNC_Beams(CEncDoc* pEnc, CEncMeas* pRecord, int m);
    int EncToQNC_Ties(CEncDoc* pEnc, CEncMeas* pRecord, int m, CPtrArray& arrTies);
    int EncToQNC_Other(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol, CQNMeas* pTarget,
                       int m);
    // 1, or 0 when a measure's lyric lines cannot be stored (memory).
    int EncToQNC_LyricLines();
    // import/EncMarks.cpp: one single mark by its table row.
    int EncToQNC_SingleMark(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice);
    // The staff a view-attribute command addresses, null when there is none.
    CQNStaff* GetViewAttrStaff(short nStaff);
    // The first staff of the selected ossia line of the current page, null for none.
    CQNStaff* SelectedOssiaStaff();
    // Takes an ossia line about to be deleted off every page that lists it.
    void ForgetLine(CQNBlock* pBlock);
    // model/QNDoc.cpp
    // A new page of this document with its rectangle from the page setup, appended;
    // null after the out-of-memory message.
    CQNPage* NewPage();
    void OpenBackupFile();
    void CloseBackupFile();
    void FreeSelection();
    void DeleteSystemsAndPages();
    // The document goes: its arena closes and its marked symbols are deleted.
    void CloseArena();

    // commands/MeasureCommands.cpp
    int SelMeasNumRange(int& nFirst, int& nLast, bool bOssia);
    // commands/PageCommands.cpp
    // The nearest page with lines at or before page a, null when none.
    CQNPage* TemplatePage(int a) const;
    // Every line's first measure from where the previous one ends, in page order.
    void RenumberLines();
    // A new page from the page setup at an index (appended past the end); null after
    // the out-of-memory message.
    CQNPage* NewPageAt(int nIndex);
    // commands/PageFlow.cpp
    // The re-flow walk of measures over lines from a page on: every line (null target)
    // or the target line gets n measures, the last line of the last page its nominal
    // count, the others theirs; the lines and pages past the score's end go and the
    // measures past the last line are laid out after it. No caret repair.
    void FlowMeasuresOverLines(short nStartPage, const CQNBlock* pTarget, short n);
    // The measures-per-line walk with the caret brought onto what is left: 1, 0 for n
    // below 1.
    int SetMeasCountOfLines(short nStartPage, const CQNBlock* pTarget, short n);
    // Lines over pages from a page on, k per page (bEvery) or k for that page and the
    // former counts for the later ones.
    int FlowLinesOverPages(short nStartPage, short k, bool bEvery);
    // commands/CaretJumps.cpp
    // Brings every caret index inside what exists and takes the pointers afresh.
    void RepairCaret();
    // Drops the selection entries whose objects no longer belong together: a line no
    // longer on the entry's page, a measure its line no longer shows, an object no
    // longer in the document (one that was deleted is forgotten as it goes).
    void PruneSelection();
    // editing/KeyTempoBarCommands.cpp
    // The staff a key command works on; null when it is refused.
    CQNStaff* KeyCommandStaff(int nStaff, unsigned long dwFlags, int nSystem);
    // editing/NoteEntry.cpp
    // The caret behind a symbol just entered; see the .cpp.
    short AdvanceCaret(CQNMsg& entered, int bLimitInside, int bMoveOn);
};

// The line spacing of the document last created, loaded or rescaled, and the one it
// had before the last change of resolution.
extern short g_nLineSpacing;
extern short g_nPrevLineSpacing;

// The gap right of a note head for note marks, in quarter line spacings, for the whole
// process; SetNoteMarkRightPos stores it and returns it.
extern short g_nNoteMarkRightPos;

// The distance of a note's dots right of its head in device units for the whole
// process, set with a document's accidental column width by CQNDoc::UpdateNoteMarkPos.
extern short g_nDotDistance;
short SetNoteMarkRightPos(int nValue);

// The page point snapped to the nearest measure of the document's current line: x from
// the measure's left edge, y to half line spacings. 1, or 0 without a line or measure.
int MousePosQuotize(CQNDoc* pDoc, tagPOINT pt, tagPOINT& out);

// Staff height in pixels for a size in points at a vertical resolution: the nearest
// multiple of 8 (halves up), never below 8.
short StaffPixels(short nPoints, LONG lDpiY);

template <class Measure>
void CQNDoc::FillSymbolSize(Measure measure, bool bViewRecords) {
    // The glyphs measured, table by table. Tables 1 and 2 take the mark and clef records
    // from record 0 or, for the view, from record 1.
    const int nFirst = bViewRecords ? 1 : 0;
    const BYTE kTable4[11] = {codeCesura,  codeBreath,     codeSlid[0],  codeSlid[1],  codeSlid[2],
                              codeSlid[3], codeFlowerMark, codePedal[3], codeCircleUp, codeCircleDown,
                              codeBigCircleDown};
    const BYTE kTable9[2] = {codeMeasOneRepeat, codeMeasRepeat};
    auto set = [this](int t, int k, LONG cx, LONG cy) {
        GlyphSize(t, k).cx = cx;
        GlyphSize(t, k).cy = cy;
    };
    for (int k = 0; k < 48; ++k) {
        LONG w = measure(MarkTB[nFirst + k].byCode);
        if (bViewRecords && k == 13) w *= 2;
        LONG h = w;
        if (k >= 28 && k <= 34) h = w >> 1;
        if (k >= 40 && k <= 45) h = w + (w >> 1);
        set(1, k, w, h);
    }
    for (int k = 0; k < 8; ++k) {
        const LONG w = measure(ClefTB[nFirst + k].byCode);
        set(2, k, w * 3 / 4, w * 5 / 4);
    }
    for (int k = 0; k < 13; ++k) {
        const LONG w = measure(CodeDyn[1 + k]);
        LONG h = w >> 1;
        if (k == 1 || k == 3) h = MulDiv(w, 2, 3);
        if (k == 2 || k == 5) h = w;
        set(3, k, w, h);
    }
    for (int k = 0; k < 11; ++k) {
        const LONG w = measure(kTable4[k]);
        LONG h = w;
        if (k >= 2 && k <= 5) h = w + (k - 2) * (w >> 2);
        if (k == 10) h = w * 5 / 2;
        set(4, k, w, h);
    }
    for (int k = 0; k < 2; ++k) {
        const LONG w = measure(codePedal[1 + k]);
        set(5, k, w, w);
    }
    for (int k = 0; k < 9; ++k) {
        const LONG w = measure(codeStdHead[k]);
        set(6, k, w, k == 0 ? (w >> 1) : w);
    }
    for (int k = 0; k < 9; ++k) {
        const LONG w = measure(codeRest[k]);
        LONG h = w;
        if (k == 3) h = 3 * w;
        if (k >= 6) h = 2 * w;
        set(7, k, w, h);
    }
    for (int k = 0; k < 5; ++k) {  // entry 5 keeps its value
        const LONG w = measure(codeAcci[1 + k]);
        set(8, k, w, w);
    }
    for (int k = 0; k < 2; ++k) {
        const LONG w = measure(kTable9[k]);
        set(9, k, w, w * 3 / 4);
    }
}
