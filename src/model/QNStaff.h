// A staff: a row of measures through the whole piece, with what holds for all of
// them: clef and line type, lines, names, the MIDI settings of each voice, shown
// header elements, size and grouping marks.
#pragma once

#include "LiveTally.h"
#include "QNObject.h"
#include "RecordLayout.h"

class CQNMeas;
class CQNMsg;

// Size of the old staff record that follows the old object record.
constexpr int kOldStaffRecordSize = StaffSettingsLayout::kRecordSize;
// A staff name holds at most this many characters.
constexpr int kMaxStaffName = 31;
// Voices of a staff.
constexpr int kStaffVoices = 8;

// Visibility bits (m_byVisible).
enum : BYTE {
    QNSTAFF_SHOW_CLEF = 1,
    QNSTAFF_SHOW_KEY = 2,
    QNSTAFF_SHOW_TIME = 4,
    QNSTAFF_SHOW_LEFT_LINE = 8,
};

// The brace among the grouping-mark bits.
constexpr BYTE kBraceBit = 4;

class CQNStaff : public CQNObject {
public:
    // ---- the staff, its measures and its names (model/QNStaff.cpp) ----------------------
    CQNStaff();
    ~CQNStaff() override;

    // Fills the new staff with measures of one clef and time signature: 1, 0 when
    // memory runs out or the signature cannot be timed.
    int Create(LONG nMeasures, unsigned char byClef, short nNumerator, short nDenominator);
    // Appends measures made from a template (the last measure when null); clef 255
    // keeps the template's. 1, 0 when memory runs out.
    short AddMeas(LONG nCount, CQNMeas* pTemplate, unsigned char byClef);
    short InsertMeas(LONG nIndex, LONG nCount, int);
    // The number removed, -1 when the index is past the end.
    short RemoveMeas(LONG nIndex, LONG nCount);

    LONG GetMeasNum() const { return m_arrMeas.GetSize(); }
    CQNMeas* GetMeas(LONG nIndex) const;
    short GetMeasIndex(const CQNMeas* pMeas) const;
    // Index in the system's staff list; -1 for an ossia staff or none.
    short GetSelfIndex() const;
    // The same, under the name the structure commands use.
    short GetIndexInSystem() const { return GetSelfIndex(); }

    void SetClefVisible(int bShow);
    void SetKeySignVisible(int bShow);
    void SetTimeVisible(int bShow);
    void SetLeftLineVisible(int bShow);
    int IsClefVisible() const { return m_byVisible & QNSTAFF_SHOW_CLEF; }
    int IsKeySignVisible() const { return m_byVisible & QNSTAFF_SHOW_KEY; }
    int IsTimeVisible() const { return m_byVisible & QNSTAFF_SHOW_TIME; }
    int IsLeftLineVisible() const { return m_byVisible & QNSTAFF_SHOW_LEFT_LINE; }

    void ChangeKeySignature(int nFirst, int nLast, unsigned char byKind, int nCount, DWORD dwFlags);
    int ChangeCustomKeySign(int nFirst, int nLast, CQNMsg* pKeySign, DWORD dwFlags);
    // Repairs the ending-bracket places of consecutive measures.
    void EndingCheck();
    // Takes over the other staff's measures; the other staff no longer lists them.
    void Import(CQNStaff* pOther);
    // Removes the symbols of one voice (0: all) from every measure.
    void DelMsg(short nVoice);

    // The four names (buffers of 32 bytes) and two display values of the staff-name
    // symbol; without one, name 1 is the staff's own name.
    void GetStaffNameFromMsg(char* pszName1, char* pszName2, char* pszName3, char* pszName4, int& nValue1,
                             int& nValue2);
    // 1, or 0 when memory runs out, the staff then unchanged.
    [[nodiscard]] int SetStaffNameToMsg(const char* pszName1, const char* pszName2, const char* pszName3,
                                        const char* pszName4, int nValue1, int nValue2);
    // The staff-name symbol, null when the staff has none.
    CQNMsg* GetStaffNameMsg();
    // A staff named only in its settings gets its name symbol, as a read gives it one;
    // *pMade (when given) tells whether one was made. 1, or 0 when memory runs out.
    [[nodiscard]] int GiveNameSymbol(bool* pMade = nullptr);

    void GetMemorySize(DWORD& n);
    CQNStaff& operator=(const CQNStaff& other);
    // The settings of another staff (clef, line type and count, group bytes, name) with
    // its object part; the measures stay.
    void Copy(CQNStaff& other);

    // The old file record, kept for the host.
    short Save(CFile* pFile);
    short Load(CFile* pFile);
    short CopyToBuff(unsigned char* pBuff);

    // ---- percussion staves (notation/DrumKit.cpp) ------------------------------------------
    // A new clef for the staff and all its measures; clef 8 makes it a drum staff of the
    // current kit (line type 2, every voice on the drum channel 9).
    void SetClefType(unsigned char byClef);

    // ---- staff paste (commands/StaffPaste.cpp) ---------------------------------------------
    // Copies the source staff's measures into this staff from measure nFirst on at x:
    // 1, -1 when nFirst is past the last measure or memory is short.
    [[nodiscard]] short Paste(CQNStaff* pSource, BYTE byVoice, short x, LONG nFirst, int bFit, int bRebeam, int bBackup);

    // ---- deep copies (model/DeepCopy.cpp) -------------------------------------------------
    // The staff's settings and a copy of every measure, links re-pointed to the copies.
    [[nodiscard]] int CreateFrom(CQNStaff* pSource);
    // Appends copies of the source's measures nFirst..nLast (stopping at a missing one);
    // links among the copies name the copies, links leaving the range keep their keys.
    // 1, or 0 when memory runs out.
    [[nodiscard]] int CopyMeasFrom(CQNStaff* pSource, LONG nFirst, LONG nLast);

    // ---- undo backups (model/ObjectBackup.cpp) ---------------------------------------------
    // Takes the staff's undo backup and those of the neighbours' measures that show
    // notes of it; 0 only when memory runs out.
    [[nodiscard]] int ObjectBackup();
    // Puts the shadow in the staff's place, in every line and in the selection.
    void ObjectFeedback();
    int GetStaffMemSize();

    // ---- score stream record (model/MeasStaffRecords.cpp) --------------------------------
    // Appends the staff record (object record, 112 settings bytes, measure records): 1, 0.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // The same bytes straight to the file, measure by measure through one reused buffer;
    // their number is added to dwTotal. 1, or 0 (also when the file refuses bytes).
    [[nodiscard]] int Write(CFile* pFile, DWORD& dwTotal);
    // Reads a staff record with its measures into this staff, whose system, type,
    // parent and parent type the caller has set: 1, or 0.
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);

    BYTE m_byClef;
    BYTE m_byLineType;
    short m_nKey;
    BYTE m_byChannel[kStaffVoices];
    BYTE m_byVolume[kStaffVoices];
    BYTE m_byInstrument[kStaffVoices];
    BYTE m_byVoiceReserved[kStaffVoices];
    BYTE m_byLines;
    BYTE m_byBracket[3];
    char m_szName[32];
    CTypedPtrArray<CPtrArray, CQNMeas*> m_arrMeas;
    CQNStaff* m_pShadow;
    BYTE m_byVisible;
    DWORD m_dwReserved1;
    DWORD m_dwReserved2;
    // Counts the staves alive (LiveTally<CQNStaff>::Alive()).
    [[no_unique_address]] LiveTally<CQNStaff> m_live;

private:
    // A new measure of this staff (bound, parented), or null after the error message.
    CQNMeas* NewMeas();
    void SetVisibleBit(BYTE bit, int bOn);
    // The end bar of measure i on this staff alone (an ossia staff) or on every staff.
    void SetColumnEndBar(LONG nIndex, BYTE byBar);
    void DeleteAllMeas();
    // Deletes nCount measures from nIndex on (a range within the list), the ties and slurs
    // that hang on them taken off the notes that stay first (TakeCurvesOffMeasures).
    void DeleteMeas(int nIndex, int nCount);
    // Whether the staff is one of its system's staves or ossia staves (not a copy an
    // undo step keeps).
    bool ListedInScore() const;
};
