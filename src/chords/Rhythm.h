// Accompaniment rhythm patterns: the pattern data (parts and events, time in 1/1024
// of a measure) and the rhythm symbol (kind 71) a chord symbol carries it in.
#pragma once

#include "../model/QNMsg.h"

class CChordSymbol;
class CDC;
class CQNDoc;
struct RHYTHM_INFO;

// Host strings: the pattern folder under the program directory, the score file that
// cannot be read, the score file of a newer version, and the face of rhythm names.
constexpr UINT IDS_RTM_PATTERN_FOLDER = 138;
constexpr UINT IDS_SCORE_FILE_UNREADABLE = 61921;
constexpr UINT IDS_SCORE_FILE_TOO_NEW = 61923;
constexpr UINT IDS_RTM_NAME_FACE = 62132;

// Time unit of pattern events: one measure, whatever its length in ticks.
constexpr int kRtmMeasureTime = 1024;
// Event times are signed 16-bit: a pattern holds at most this many measures.
constexpr int kRtmMaxMeasures = 32;

// One pattern or play event (16 bytes in the memory record, field by field).
struct RTM_EVENT {
    BYTE byReserved0 = 0;
    BYTE byKey = 0;        // MIDI key of a note, 0 for a MIDI message event
    BYTE byVelocity = 0;
    BYTE byPart = 0;       // index of the part, 0 to 15
    DWORD dwReserved = 0;
    DWORD dwValue = 0;     // note: duration; message event: the message, status lowest
    short nTime = 0;       // from the start of the pattern
    BYTE byValue2 = 64;    // third byte of the note's MIDI data
    BYTE byChannel = 0;

    static constexpr DWORD kSize = 16;
    void ToBytes(BYTE out[kSize]) const;
    static RTM_EVENT FromBytes(const BYTE in[kSize]);
};

// One part of a pattern: a staff of the pattern score (6 bytes in the record).
struct RTM_PART {
    BYTE byVolume = 0;
    BYTE byChannel = 0;
    BYTE byBank = 0;
    BYTE byProgram = 0;  // 1-based
    short nTranspose = 0;

    static constexpr DWORD kSize = 6;
    void ToBytes(BYTE out[kSize]) const;
    static RTM_PART FromBytes(const BYTE in[kSize]);
};

class CRtmData {
public:
    CRtmData() = default;
    CRtmData(const CRtmData&) = delete;
    virtual ~CRtmData();

    // Pattern events, parts, counts and the loaded flag; play events are not copied.
    CRtmData& operator=(const CRtmData& other);
    // As operator=: 1, or 0 after ShowErrorMessage(1) with the pattern left empty.
    [[nodiscard]] int CopyFrom(const CRtmData& other);
    void DeleteAllEvents();
    void ResetBuffer() { DeleteAllEvents(); }

    // "<program dir>\<pattern folder>\<the entry's file name>"; the string is not used.
    CString GetFullFileName(const CString& strUnused, const RHYTHM_INFO& info) const;
    // Loads the pattern from its score file (container, settings, page setup, score
    // stream) through a temporary document: 1, or 0 with the pattern empty (a message
    // of the host's strings 61921 or 61923 for a file that is not a usable score file).
    int ReadRtmData(const CString& strDir, const RHYTHM_INFO& info);

    // The pattern events of the window [from, to) re-keyed to the chord, as play
    // events with times relative to the window's start; offset > 0 moves the window
    // that many measures on. The number of play events; 0 for an empty pattern, an
    // empty window or no chord (the play events of an earlier call then stay).
    int ConvertToPlayData(CChordSymbol* pChord, int nFrom, int nTo, int nOffset);
    // A key of the pattern (written on C) moved onto the chord's tones.
    BYTE GetRealMidiKey(CChordSymbol* pChord, BYTE byKey) const;

    // Appends the record: 1, or 0 when the buffer cannot be grown (then unchanged).
    [[nodiscard]] int WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Reads the record: 1, or 0 when a count, element size or length does not fit the
    // bytes before *pEnd (the pattern is then empty and the position unchanged).
    [[nodiscard]] int ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    // Bytes WriteToMem appends.
    DWORD GetRecordSize() const;

    LONG m_bLoaded = 0;
    short m_nMeasCount = 0;
    CTypedPtrArray<CPtrArray, RTM_EVENT*> m_arrPlayEvent;
    CTypedPtrArray<CPtrArray, RTM_EVENT*> m_arrEvent;
    CTypedPtrArray<CPtrArray, RTM_PART*> m_arrPart;
    short m_nMeasLength = 0;
    CQNDoc* m_pDoc = nullptr;

private:
    // The parts and events of the score in m_pDoc: 1, or 0 when memory runs out.
    int BuildEvents();
};

// A pattern entry: the name shown and the pattern file (relative to the pattern folder).
struct RHYTHM_INFO {
    RHYTHM_INFO() = default;
    RHYTHM_INFO(const RHYTHM_INFO& other) = default;
    RHYTHM_INFO& operator=(const RHYTHM_INFO& other) = default;

    CString strName;
    CString strFileName;
};

class CRhythm : public CQNMsg {
public:
    CRhythm();
    ~CRhythm() override = default;
    CRhythm(const CRhythm&) = delete;
    // The message part, the names and the pattern data (not its play events).
    CRhythm& operator=(const CRhythm& other);
    // As operator=: 1, or 0 when the pattern data could not be copied (it is empty).
    [[nodiscard]] int CopyFrom(const CRhythm& other);

    CString GetRtmGrpName() const { return m_strGrpName; }
    CString GetRtmPatName() const { return m_RtmInfo.strName; }
    CString GetRtmFileName() const { return m_RtmInfo.strFileName; }

    // Draws the pattern name in the message's colour on a transparent background; the
    // rectangle of DrawFrame.
    virtual CRect Draw(CDC* pDC, short nZoom, DWORD x, DWORD y);
    // Draws the pattern name, bold at nZoom tenths of a point, at x plus the message's
    // x (unzoomed) and y plus its zoomed y; the rectangle from (0, 0) to the name's
    // extent (the chord symbol places it).
    virtual CRect DrawFrame(CDC* pDC, short nZoom, DWORD x, DWORD y);

    // The message record, the group, pattern and file names, then the pattern data.
    [[nodiscard]] virtual int ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    [[nodiscard]] virtual int WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);

    CString m_strGrpName;
    RHYTHM_INFO m_RtmInfo;
    CRtmData m_RtmData;
};
