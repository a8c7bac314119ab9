// Fret diagrams: the six-string fret pattern of a chord, its line form in the fret
// profile, and the fret-board symbol (kind 70) every chord symbol embeds.
#pragma once

#include "../model/QNMsg.h"

class CDC;

constexpr int kFretStrings = 6;
constexpr int kFretBarres = 4;
// A diagram shows this many frets, numbered from 1.
constexpr int kFretRows = 4;
// String values other than a fret.
constexpr signed char kFretUnset = -2;
constexpr signed char kFretMuted = -1;
constexpr signed char kFretOpen = 0;
// Bytes of a pattern's memory record.
constexpr DWORD kFretRecordSize = 16;

// The open strings' pitches in semitones above C, lowest string first (E A D G B E).
extern short nFretBase[kFretStrings];

class CFretInfo {
public:
    CFretInfo();
    // The text is not read: it builds the empty pattern too.
    explicit CFretInfo(CString strUnused);
    CFretInfo(const CFretInfo& other) = default;
    CFretInfo& operator=(const CFretInfo& other);
    virtual ~CFretInfo() = default;

    // Reads the 16-byte record: 1, or 0 when it runs past *pEnd (nothing taken).
    [[nodiscard]] virtual int ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    // Appends the 16-byte record: 1, or 0 when the buffer cannot be grown. Leaves more
    // than 300 bytes free behind the record.
    [[nodiscard]] virtual int WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);

    void SetFretEmpty();
    // 1 when every string is unset or muted and no barre is present.
    int IsFretEmpty() const;
    // The sounding key of a string (semitones above C), -1 when it is not fingered.
    short GetMidiKeyOfString(int nString) const;
    // The profile's line form "ffffff,bbbbbbbb,b": 1 when the pattern is not empty.
    int FretInfoToLineString(CString& strLine) const;
    // Parses the line form: 1 when all three fields are there.
    int LineStringToFretInfo(const CString& strLine);
    // The pattern stored for a chord in a fret profile: 1 when a non-empty one was read.
    int ReadInfoFromProfile(short nRoot, short nBass, CString& strSurfix, const CString& strProfile);
    // Stores the pattern (or removes it when empty): 1, or 0 for an empty suffix.
    [[nodiscard]] int WriteInfoToProfile(short nRoot, short nBass, CString& strSurfix, const CString& strProfile);

    signed char m_byFret[kFretStrings];  // -2 unset, -1 muted, 0 open, 1-4 fret in the diagram
    BYTE m_byBarre[kFretBarres][2];      // from and to string; equal means no barre
    short m_nBaseFret;                   // 0 at the nut, else the diagram starts at fret + 1

protected:
    // "~" and the upper-case mask of the first four characters before the name.
    int AddPrefixToSurfixName(CString& strName);

private:
    // Section and key of a chord in the fret profile; 0 when the suffix is blank.
    int ProfilePlace(short nRoot, short nBass, const CString& strSurfix, CString& strSection, CString& strKey);
};

// The chord face the diagrams are drawn in.
constexpr const char* kFretFace = "ZelkovaA";
constexpr int kFretFaceSize = 34;

class CFretBoard : public CQNMsg {
public:
    explicit CFretBoard(short nPointSize = 240, const char* pszFace = kFretFace);
    ~CFretBoard() override = default;
    CFretBoard(const CFretBoard&) = delete;
    // The message part, pattern, point size and face.
    CFretBoard& operator=(const CFretBoard& other);

    // Draws the diagram in the fret board's colour on a transparent background at the
    // owner's origin (x, y in device units); the rectangle is relative to the diagram's
    // origin.
    virtual CRect Draw(CDC* pDC, short nZoom, unsigned long x, unsigned long y);
    // The grid (with the nut at base fret 0, else with a "5fr." label up to base 12),
    // barre arcs, muted and open marks and finger dots, in music-font glyphs at the
    // zoom percent. The fret board's x offset is not zoomed, its y offset is. Returns
    // (0, 0, width with the label, grid height + a third).
    virtual CRect DrawFrame(CDC* pDC, short nZoom, unsigned long x, unsigned long y);

    // The message record (point size in its 16-bit value), then the pattern record:
    // 1, or 0 when either fails.
    [[nodiscard]] virtual int ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    [[nodiscard]] virtual int WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);

    void SetFace(const char* pszFace);

    CFretInfo m_FretInfo;
    short m_nPointSize;   // tenths of a point
    char m_szFace[kFretFaceSize];
};
