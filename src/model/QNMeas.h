// A measure of a staff: its settings from its start (tempo, time signature and length
// in ticks, clef, key, bar lines, ending bracket, display switches), its geometry in the
// line that shows it, and its symbols as keys into the system's message map.
//
// A symbol's x is kept in 1/256 of the measure's content width, so that notes keep
// their musical place when the measure is widened or narrowed.
#pragma once

#include <atomic>

#include "LiveTally.h"
#include "QNObject.h"
#include "RecordLayout.h"

class CQNMsg;
class CQNStaff;

// The head block of a measure: one vertical offset per lyric verse.
constexpr int kLyricVerses = 8;
// A lyric offset that has not been set.
constexpr short kLyricYUnset = static_cast<short>(0x8000);
// Size of the old measure record that follows the old object record.
constexpr int kOldMeasRecordSize = MeasSettingsLayout::kRecordSize;

// Bits of a measure's flag word (m_nValue).
enum : short {
    QNMEAS_PICKUP = 0x0001,       // may be shorter than its time signature
    QNMEAS_ENDING_LAID = 0x0002,  // the ending bracket's geometry is initialised
};

// A measure's place in its ending's bracket (m_byEndingPos).
enum EndingPlace : BYTE { kEndingNone = 0, kEndingStart = 1, kEndingEnd = 2, kEndingMiddle = 3, kEndingSingle = 4 };

class CQNMeas : public CQNObject {
public:
    // ---- the measure, its settings and coordinates (model/QNMeas.cpp) ------------------
    CQNMeas();
    ~CQNMeas() override;

    // Binds the measure to its system and computes its length.
    void Initialize(CQNSystem* pSystem, short nType) override;
    using CQNObject::AddMsg;
    // Adds an owned or referenced child with the measure as parent: 1 done, 0 refused
    // (the measure holds a multi-measure rest) or failed.
    [[nodiscard]] virtual short AddMsg(CQNMsg* pMsg, unsigned char byOwned);

    // Settings and geometry; not the content start, ending, view switches, key lists,
    // shadow nor lyric offsets.
    CQNMeas& operator=(const CQNMeas& other);
    // The settings of another measure with its object part; no children. Clears the
    // shadow copy and recomputes the length.
    void Copy(CQNMeas& other);
    // Frees the child entry at an index; the symbol stays alive.
    void RemoveAt(short nIndex);

    // Device x from the measure's left edge -> x in 1/256 of the content width.
    short AbsXToMeasX(short x) const;
    short MeasXToAbsX(short x) const;
    short GetRealPosX(const CQNMsg* pMsg) const;
    // Keeps the graphic symbols in place before the content start and width change.
    void MsgPosCorrect(short nNewLeft, short nNewWidth);

    // Measures the multi-measure rest held stands for, else 0; a copy goes to pOut.
    WORD IsRestCompMeas(CQNMsg* pOut);
    void DeleteEnding();
    DWORD GetEndingType();
    BYTE GetEndingPos();
    BYTE GetClefType();
    BYTE GetLastClefType();
    short GetStaffIndex() const;
    // The staff the measure belongs to, null when its parent is not a staff.
    CQNStaff* GetParentStaff() const;
    void GetMemorySize(DWORD& n);

    // Stores a new key signature and shows or hides it (flag 0x10 hides it).
    void ChangeKeySignature(BYTE byKind, int nCount, DWORD dwFlags);

    // The old file record, kept for the host.
    short Save(CFile* pFile);
    short Load(CFile* pFile);
    short CopyToBuff(unsigned char* pBuff);

    // ---- measure operations (model/MeasureOperations.cpp) ------------------------------
    // Stems of notes, chords and beams that coincide in x: up, down, up...
    void AutoUpDownNoteDir();
    // Stem direction dir (a mode of ChangeNoteDirection) for a voice (0: all)
    // from x on.
    void ChangeNoteDir(BYTE byVoice, short nDir, short x);
    // The ties of each chord of a voice: the lower half curve down, the rest up.
    void TieDirUpdate(short nVoice, short nY);
    // Every note moved by steps (half line spacings) and its key by semitones.
    void TransposeInDiatonicScale(int bUp, short nSteps, short nSemitones);
    // Moves the column at old x (strictly inside the measure) to new x and re-spaces
    // the left side (mode 1, 2), the right side (mode 1, 3); beams follow.
    void SetPakPosByNote(short nMode, short nOldX, short nNewX, int bSort);
    // What a pick-up measure (only a marked one with bOnlyMarked) lacks of its length.
    long GetPeakUpMeasTime(int bOnlyMarked);
    // Hangs the measure's loose chord symbols on the nearest note without one; whether
    // one was hung.
    bool BelongChordSymbolToNote();
    // Moves the voice's notes between x0 and x1 into the same measure of the staff above
    // (bUp) or below, shown there in place.
    void NoteBelongToUpDownStaffForCrossBeam(int bUp, BYTE byVoice, short x0, short x1, CQNMeas* pTarget);
    // Deletes the MIDI events from x up to the next note (the measure's end).
    void RemoveMidiMsgFromXToNextNote(short x);
    // Deletes the voice's notes, rests and chords starting in [t0, t1) (t1 -1: the
    // measure's end); beams lose their members in [t0, t1].
    void DeleteTimeRange(BYTE byVoice, short t0, short t1);
    // Play time of a voice's symbols lying left of x by more than a line spacing.
    short GetTimeFromPos(BYTE byVoice, short x);
    // The caret's next position left (right) of x: a symbol's, else a beat away; -1.
    short GetMsgOfLeftPos(short x);
    short GetMsgOfRightPos(short x);

    // ---- score stream record (model/MeasStaffRecords.cpp) ------------------------------
    // Appends the measure record (object record with the content start packed into its
    // value, then the 96 settings bytes): 1, or 0.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Reads a measure record into this measure, whose system and parent the caller has
    // set; keeps only the symbols it owns and recomputes their times. 1, or 0.
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);

    // ---- deep copies (model/DeepCopy.cpp) -----------------------------------------------
    // Settings, geometry and the object part of the source; its notes re-parented here.
    [[nodiscard]] int CreateFrom(CQNMeas* pSource);

    // ---- column moves (commands/ColumnMoves.cpp) -------------------------------------------
    // Moves every note, rest, beam and chord of the measure for a column drag.
    void ChangeX(short nOldX, short nNewX, int bByTime, short nTime);

    // ---- undo backups (model/ObjectBackup.cpp) -------------------------------------------
    // Takes the measure's undo backup, widened to its staff when a tie or slur leaves
    // the measure and to the whole column when it holds cross-staff notes. 0 only when
    // memory runs out or the measure is not in its staff.
    [[nodiscard]] int ObjectBackup();
    // Puts the shadow in the measure's place (undo and redo alike).
    void ObjectFeedback();
    int GetMeasMemSize();

    // ---- time in ticks (notation/TimeModel.cpp) ----------------------------------------
    // Length and beat groups from the time signature; a signature that cannot be
    // timed (see IsValidTimeSignature) leaves both as they were.
    void CalcWholeCount();
    // Takes the next term off an additive time-signature text such as "3+2+2".
    static short StringToI(CString* pText);
    // The sum of all terms; consumes the text.
    static short GetStringValue(CString* pText);
    void UpdateStartTime(unsigned char byVoice, int, int, int bKeepOffset);
    void UpdateStartTimeOnMove(unsigned char byVoice);
    void UpdatePlayTime(unsigned char byVoice);
    void UpdateMsgTime(unsigned char byVoice);
    // Index of the first child at or right of the symbol's x; the child count if none.
    short GetSortedIndex(CQNMsg* pMsg);
    short GetLeftNoteIndex(short nIndex, CQNMsg* pMsg);
    // Ticks of a time signature; 0 for one that cannot be timed.
    short GetPakTime(short nDenominator, short nNumerator);
    // Summed play time of a voice's children that take time (grace notes not), those
    // at or left of x when x is not negative; and the longest voice of 1 to 8.
    short GetCurWholeCount(BYTE byVoice, short nX);
    short GetCurWholeCount();

    // ---- time order (notation/TimeOrder.cpp) -------------------------------------------
    // Rebuilds NextMsgArray; returns its length.
    int ResetGetNextMsg(int nMode, int bSort, int bCross);
    CQNMsg* GetNextMsg(short& nCursor);
    void RemainNoteRest();

    // ---- spacing (notation/Spacing.cpp) ------------------------------------------------
    // Re-times the voice (0: every voice) and places its symbols by time.
    void NoteSpaceOrder(unsigned char byVoice, int nMode, int bKeepOffset);
    // Builds this measure's time slots and merges them into the column's.
    void GetNotePosByStartTime();
    // Places every note, rest and chord from the column's slots; nothing without slots.
    void SetNotePosByStartTime();

    // ---- clipboard blobs (model/Clipboard.cpp) ---------------------------------------------
    // Fills a clipboard measure with copies of this measure's selected symbols (all of
    // the voice with bRect 0, else those meeting rc), shifted to start at x 0: 1, or -1
    // when the undo step of a cut or a copy ran out of memory (what was not copied
    // is not cut).
    [[nodiscard]] short CopyToSelRect(CQNMeas* pTarget, int bRect, CRect rc, BYTE byVoice, int bCut);
    // Copies the children with from <= x <= to into the staff's own list: 1, -1.
    [[nodiscard]] short CopyToStaff(CQNStaff* pStaff, WORD wFrom, WORD wTo);

    // ---- staff paste (commands/StaffPaste.cpp) ---------------------------------------------
    // Copies the source measure's content in at x, pushing what stands there right; null.
    // g_lLastPasteMeas and g_nLastPasteX (below the class) tell what it reached.
    CQNMsg* CopyMsg(short x, BYTE byVoice, CQNMeas* pSource, int bFit, int bRebeam);
    // CopyMsg with its outcome: 1, or -1 when a symbol could not be copied (memory, a
    // full list or map).
    [[nodiscard]] short CopyMsgFrom(short x, BYTE byVoice, CQNMeas* pSource, int bFit, int bRebeam);
    // A copy of the symbol added when it fits (or fitting is not asked for); else null.
    CQNMsg* InsertMsgByLeftShift(short& x, CQNMsg* pMsg, int bFit);
    // Moves the notes, rests, chords and beams of the voice from x on right by dx.
    void OffsetX(BYTE byVoice, short nFrom, short dx);
    // Deletes the notes, rests, chords and beams from x on.
    void DeleteMsg(short nFrom);
    // Deletes what overflows the measure length in the voice (0: all).
    void DeleteMsgByTime(BYTE byVoice);

    // ---- cross-staff notes (notation/CrossStaff.cpp) -----------------------------------
    CQNMeas* GetUpMeas() const;
    CQNMeas* GetDownMeas() const;
    // Takes every note of the chosen lists back to this measure's own staff.
    void DeleteAllUpDownMsg(int bUp, int bDown);
    // Lists a note or rest shown on the staff above (UpMsgArray) or below
    // (DownMsgArray); a beam or chord lists its members. A key is listed once.
    void AddUpDownMsgArray(CQNMsg* pMsg);
    // Takes one symbol back to its own staff and out of the lists.
    void DeleteUpDownMsgArray(CQNMsg* pMsg);
    // Re-places the listed symbols after the staves moved; stale keys leave the lists.
    void SetPosByUpDownStaff(int bUp, int bDown, int bChord);

    // ---- pitch and MIDI keys (notation/Pitch.cpp) --------------------------------------
    // The pitch a note without accidental at (x, y) of this measure would have.
    short GetMidiKeyFromPosY(short x, short y);

    // ---- key signatures and accidentals (notation/Accidentals.cpp) ---------------------
    // Repairs every note against its stored key and decides the accidentals shown;
    // re-lays chord accidentals (direct chords only with bChord).
    void UpdateNoteKeySignature(int bNormalise, int bMove, int bChord, short);
    // Re-derives positions from stored keys where they disagree, then decides the
    // accidentals shown. Always 1.
    short SetParamFromMidiKey();
    // Drops accidentals the context makes redundant; adds naturals where it alters.
    void RegulAccidants();
    // Tidies every chord and beam of the measure.
    void UpdateChord();
    // Percussion staff: each note's head and place from its stored key (mode 0).
    short SetParamFromDrumTable(int nMode);

    // ---- percussion staves (notation/DrumKit.cpp) ---------------------------------------
    // Head type of a note at y by the staff's kit; 2 without a kit or off its columns.
    WORD GetDrumHeadType(int y);
    // Head type of a MIDI key by the staff's kit, its place to y (with bFlag only where
    // the kit asks for it); 2 and y untouched without a kit.
    WORD GetDrumHeadAndPosByMidi(int bFlag, int nKey, int& y);

    // ---- chord layout (notation/ChordLayout.cpp) ---------------------------------------
    // Highest point of a voice's notes, chords and beams between x0 and x1: 1 when any.
    int MaxTopPoint(unsigned char byVoice, short x0, short x1, short& x, short& top, short& nBeamSlope,
                    int& bBeamFound);

    // ---- hit tests (editing/NoteHits.cpp) ----------------------------------------------
    // pt in the measure's frame: x from its left edge, y staff-relative.
    using CQNObject::GetCtrlPointedMsg;
    using CQNObject::GetPointedNoteMsg;
    // The first child symbol (or member) with a handle under pt; voice 0 tests every
    // voice the settings show.
    CQNMsg* GetCtrlPointedMsg(tagPOINT pt, BYTE byVoice, int bRhythmicOnly, tagPOINT pt2);
    // A note or rest hit on its head handle, else null.
    CQNMsg* GetPointedNoteMsg(tagPOINT pt, BYTE byVoice);

    // ---- note entry (editing/NoteEntry.cpp) --------------------------------------------
    // A copy of the prototype as a new owned child under a fresh key; null when the
    // measure holds a multi-measure rest or the copy cannot be made or added. Neither
    // re-times nor re-places the voice.
    CQNMsg* InsertNewMsg(CQNMsg& prototype);

    // ---- note insertion (notation/NoteInsert.cpp) --------------------------------------
    // Inserts a copy of the prototype: alone, into the chord or beam at its x, or not at
    // all (null, the measure as it was). With bFit the voice may not overfill and the
    // symbols after it are respaced; with bAutoBeam the voice is beamed again.
    CQNMsg* InsertNewNoteMsg(CQNMsg& proto, short, int bFit, int bAutoBeam, int, int bImport, int);
    // 1 when InsertNewNoteMsg would refuse the prototype (short of memory aside): a
    // multi-measure rest, a symbol that overfills its voice with fit set and joins no
    // chord or beam, a note on the place of a note of its y (or any note of a one-line
    // staff). Changes nothing but the prototype's play time; a refused insertion
    // leaves the measure as it was.
    int RefusesNewNote(CQNMsg& proto, int bFit);
    // Joins a new symbol to what stands at its x: 1 joined or refused (nRefuse -1), 0
    // when the caller adds it to the measure.
    int ProcInRect(CQNMsg* pNew, short& nRefuse, int bAllowBeam);
    // 1 when the measure holds no note, beam, chord or multi-measure rest.
    int IsOnlyRest();
    void DelRestMsg();
    void SingleStaffProc(short);
    // The foreign-score importer's insertion: as InsertNewNoteMsg, continuing the beam
    // the importer keeps open; the document's hit pointers are kept.
    CQNMsg* InsertNoteMsg(CQNMsg& proto, int bFit, int bAutoBeam);
    // The nearest note or chord (or rest too without bNotesOnly) of a voice (0: any) at
    // or right of x, or the last one left of it; a chord stands for its highest note.
    CQNMsg* GetNearestRightOfX(unsigned char byVoice, short x, int bNotesOnly, int bChordWhole);
    CQNMsg* GetNearestLeftOfX(unsigned char byVoice, short x, int bNotesOnly, int bChordWhole);

    // ---- rests for performed timings (notation/RestGuess.cpp) ---------------------------
    // Fills the guessing table from the ticks of a quarter.
    static void PrepGuess(unsigned long dwBase);
    // Rests on a beat grid (2^(code-1) to a whole note; 0 means 5) in the silences of a
    // voice: 1 done, 0 for an empty measure, no time signature or no memory.
    [[nodiscard]] short MakeRests(unsigned char byVoice, unsigned long dwBase, short nGridCode);

    // ---- chords and beams (notation/ChordsBeams.cpp) -----------------------------------
    // Dissolves the chord or beam at an index (its members go back to the measure), the
    // beam given, or every beam (chord) of a voice (0: all voices).
    void DisAssembleBeam(short nIndex);
    void DisAssembleBeam(CQNMsg* pBeam);
    void DisAssembleBeam(unsigned char byVoice);
    void DisAssembleChord(unsigned char byVoice);
    // Splits the beam at an index; the part kept (left / right of x) is returned, not
    // yet in the measure: a beam, its one member, or null.
    CQNMsg* DisAssembleBeamLeft(short nIndex, short x);
    CQNMsg* DisAssembleBeamRight(short nIndex, short x);
    // Frees x1..x2 of a voice from beams (chords): 1 when something changed.
    int DisAssembleBeam(unsigned char byVoice, short x1, short x2, int bNonGraceOnly);
    int DisAssembleChord(unsigned char byVoice, short x1, short x2);
    // A new note made from a chord's first note (placed nowhere).
    CQNMsg* UpdateChordToNote(CQNMsg* pChord);
    void AutoBindByChord(unsigned char byVoice);
    void MakeChord(unsigned char byVoice, short x1, short x2);
    CQNMsg* BindGroupByBeam(unsigned char byVoice, short x1, short x2, int nMode);

    // ---- automatic beaming (notation/AutoBeam.cpp) -------------------------------------
    void AutoBindByBeam(unsigned char byVoice, int bFromTime);
    void AutoBindByBeam(unsigned char byVoice, short x1, short x2, int, int bFromTime);
    CQNMsg* BindByBeam(unsigned char byVoice, short t0, short nLength, int bFromTime);
    void BindByBeam(unsigned char byVoice, short x1, short x2, int bFromTime, int);

    // ---- tuplets (notation/Tuplets.cpp) ------------------------------------------------
    // Gives the voice's notes, rests and chords in x1..x2 (beam members too) the ratio
    // and type, and re-times the voice; ByMenu also rebuilds the brackets there.
    void SetTuplet(short x1, short x2, unsigned char byVoice, unsigned short wRatio, unsigned short wType, int);
    void SetTupletByMenu(short x1, short x2, unsigned char byVoice, unsigned short wRatio, unsigned short wType,
                         int nFlag);
    // Rebuilds the voice's brackets from time: a run of equal ratio closes when it
    // covers m times its shortest value; with bReBeam each bracket is beamed.
    void MakeTupletMsg(unsigned char byVoice, short nMode, int bReBeam);
    // Rebuilds the voice's brackets over x1..x2: m members a bracket; ByMenu and the
    // importer's form make one per run of equal ratio (the importer's never beams).
    void MakeRangeTupletMsg(unsigned char byVoice, short x1, short x2);
    void MakeRangeTupletMsgByMenu(unsigned char byVoice, short x1, short x2);
    void EncMakeRangeTupletMsg(unsigned char byVoice, short x1, short x2);

    // ---- placement from time (notation/Placement.cpp) ----------------------------------
    void UpdatePos(unsigned char byVoice, short nMode, int bFromTime, short nFromX);

    // ---- trees of notes, rests, chords and beams (commands/MessageTree.cpp) ------------
    // Takes a note, rest, beam or chord out of the measure wherever it is nested; a
    // chord or beam left empty goes too. With bDelete the symbol is destroyed, else it
    // only leaves the tree. 1 found, 0 not.
    int DeleteMsg(CQNMsg* pMsg, int bDelete);

    // ---- commands on the selected notes (editing/SelectedNoteCommands.cpp) -------------
    // Index of the symbol in the child list; -1 when the measure does not list it.
    short GetMsgIndex(CQNMsg* pMsg);

    // ---- measure extent (commands/MeasureExtent.cpp) -----------------------------------
    // The measure's rectangle (line frame) grown for its symbols' extent and for
    // selection tests.
    CRect GetRealMeasRect(int bSkipBeamEnds);

    short m_nTempo;
    short WholeCount;
    short m_nNumerator;
    short m_nDenominator;
    char TimeSigText[16];
    short m_nMeasX;
    short m_nStaffY;
    RECT m_rcMeas;
    short m_nSaveMeasX;
    short m_nSaveStaffY;
    RECT m_rcSaveMeas;
    short m_nSaveContentX;
    short m_nSaveWidth;
    short m_nWidth;
    BYTE m_byStartBar;
    BYTE m_byEndBar;
    BYTE m_byClef;
    BYTE m_byKeyKind;
    BYTE m_byKeyCount;
    BYTE m_byNaturalCount;
    BYTE m_byKeyGap;
    BYTE m_byTimeSigKind;
    short m_nContentX;
    BYTE m_bySpare;
    BYTE m_byEndingType;
    BYTE m_byEndingPos;  // kEndingNone .. kEndingSingle (EndingPlace, above)
    BYTE m_byEndingStyle;
    short m_nEndingOffset;
    BYTE m_byEndingHeight;
    short m_nEndingTextX;
    short m_nEndingTextY;
    char m_szEndingText[16];
    BYTE m_byViewAttr;
    CQNMeas* m_pShadow;
    CDWordArray UpMsgArray;
    CDWordArray DownMsgArray;
    CDWordArray NextMsgArray;
    CWordArray BeamGroupUnits;
    short m_nLyricY[kLyricVerses];
    int m_bLyricY;
    int m_bNoAutoRest;
    // Counts the measures alive (LiveTally<CQNMeas>::Alive()).
    [[no_unique_address]] LiveTally<CQNMeas> m_live;
    // Where CQNStaff::GetMeasIndex last found the measure in its staff's list: looked at
    // first, so that a long staff is searched only after its measures moved. A guess,
    // never trusted without the list confirming it, and never copied. Atomic: passes
    // drawing other pages on other threads look the measure up (and may renew the guess)
    // at once.
    mutable std::atomic<int> m_nStaffIndexHint{-1};

private:
    // notation/NoteInsert.cpp
    CQNMsg* NearestOfX(unsigned char byVoice, short x, int bNotesOnly, int bChordWhole, bool bRight);
    // notation/ChordsBeams.cpp
    CQNMsg* DisAssembleBeamSide(short nIndex, short nLimit, bool bKeepRight);
    // notation/AutoBeam.cpp
    int AutoBeamGetNotesNum(int nMode, int t);
    int AutoBeamGetNotesNumInCustomMeas(int nMode, int t);
    int AutoBeamGetDur(int nMode, int t);
    int GetNoteKind(unsigned char byVoice, short t, short d);
    // model/MeasureOperations.cpp
    // Transposes the notes from an old key to the stored one (flag 0x20 upward).
    void MoveNotesToKey(BYTE byOldKind, int nOldCount, DWORD dwFlags);
    // model/QNMeas.cpp
    // The time-signature fields and the lengths, shared by operator= and Copy.
    void CopySettings(const CQNMeas& other);
    // notation/TimeModel.cpp
    // The length of one tick unit: the system's, 240 without a system.
    LONG TimeBase() const;
};

// What the last measure copy (CQNMeas::CopyMsg) reached: the destination measure's index
// in its staff, and the x (1/256) where the copied voice's content now ends (voice 1 when
// every voice was copied). The drag-move of the selection reads them.
extern LONG g_lLastPasteMeas;
extern short g_nLastPasteX;
