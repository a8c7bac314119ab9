// A measure of a staff: its settings from its start (tempo, time signature and length
// in ticks, clef, key, bar lines, ending bracket, display switches), its geometry in the
// line that shows it, and its symbols as keys into the system's message map.
//
// A symbol's x is kept in 1/256 of the measure's content width, so that notes keep
// their musical place when the measure is widened or narrowed.
#pragma once

#include "model/QNObject.h"
#include "model/RecordLayout.h"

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
    virtual short AddMsg(CQNMsg* pMsg, unsigned char byOwned);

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

    // ---- score stream record (model/MeasStaffRecords.cpp) ------------------------------
    // Appends the measure record (object record with the content start packed into its
    // value, then the 96 settings bytes): 1, or 0.
    int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Reads a measure record into this measure, whose system and parent the caller has
    // set; keeps only the symbols it owns and recomputes their times. 1, or 0.
    int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);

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

    // ---- cross-staff notes (notation/CrossStaff.cpp) -----------------------------------
    CQNMeas* GetUpMeas() const;
    CQNMeas* GetDownMeas() const;
    // Takes every note of the chosen lists back to this measure's own staff.
    void DeleteAllUpDownMsg(int bUp, int bDown);
    // Lists a note or rest shown on the staff above (UpMsgArray) or below
    // (DownMsgArray); a beam or chord lists its members. A key is listed once.
    void AddUpDownMsgArray(CQNMsg* pMsg);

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

    // ---- trees of notes, rests, chords and beams (commands/MessageTree.cpp) ------------
    // Takes a note, rest, beam or chord out of the measure wherever it is nested; a
    // chord or beam left empty goes too. With bDelete the symbol is destroyed, else it
    // only leaves the tree. 1 found, 0 not.
    int DeleteMsg(CQNMsg* pMsg, int bDelete);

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
    BYTE m_byEndingPos;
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

private:
    // model/QNMeas.cpp
    // The time-signature fields and the lengths, shared by operator= and Copy.
    void CopySettings(const CQNMeas& other);
    // notation/TimeModel.cpp
    // The length of one tick unit: the system's, 240 without a system.
    LONG TimeBase() const;
};
