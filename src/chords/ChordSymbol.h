// The chord symbol (kind 69): a chord named by root, suffix and optional bass, with an
// embedded fret-board diagram and an optional accompaniment rhythm pattern. The score
// stream stores it as a message record whose two kind-specific values carry root, bass
// and the shown flags, followed by the chord record of WriteToMem.
#pragma once

#include "ChordSuffixList.h"
#include "FretBoard.h"
#include "Rhythm.h"
#include "../model/QNMsg.h"

// The program directory, under which the conversion and fret files lie; set by the host.
extern char szCurDirectory[MAX_PATH];
// Point size (tenths) of the fret boards of new chord symbols; set by the host.
extern short nChordFretPtSize;

// Host strings naming the conversion files: their folder, the fret profile and the
// conversion file.
constexpr UINT IDS_CONV_FOLDER = 131;
constexpr UINT IDS_CONV_FRET_PROFILE = 127;
constexpr UINT IDS_CONV_FILE = 150;

// Conversion-file sections: old suffix texts, and suffix names of imported scores.
constexpr const char* kOldSurfixSection = "ChordConv2.0->2.2";
constexpr const char* kEncSurfixSection = "Enc4.1->Qnc2.2";

class CChordSymbol : public CQNMsg {
public:
    CChordSymbol();
    ~CChordSymbol() override;
    CChordSymbol(const CChordSymbol&) = delete;

    // The message part and the chord part.
    CChordSymbol& operator=(const CChordSymbol& other);
    // The chord part of another chord symbol (root, bass, suffix, fret board, shown
    // flags, rhythm); this symbol's message part stays. 1; 0 when the source is not a
    // chord symbol or memory runs out (the symbol then has no rhythm pattern).
    [[nodiscard]] int CreateFrom(CQNMsg* pSource);
    using CQNMsg::Initialize;
    // The chord part, the source's colour for the fret board, and the source's
    // position and drawing origin.
    void Initialize(CChordSymbol* pSource);

    void SetColor(COLORREF color);
    // The fret pattern of this chord from a fret profile.
    int ReadFretInfo(const CString& strProfile);
    // Re-binds the suffix to the catalogue entry of the same short (or full) name.
    void CorrectSufixInfo();
    // The suffix takes the intervals the catalogue gives its full name now, as a read of
    // the symbol gives them; a name the catalogue lacks keeps its own.
    void TakeCatalogueInfo();

    // Root, bass and shown flags into the message's two kind-specific values, as the
    // message record carries them (the stream writer calls it before writing).
    void PackValues();
    // The reverse, from the values the message record was read into.
    void UnpackValues();

    // The chord record that follows the message record: suffix record, fret-board
    // record, a 16-bit flag and, when it is 1, the rhythm record. 1, or 0 when a part
    // cannot be written.
    [[nodiscard]] int WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
    // Unpacks the kind-specific values, then reads the chord record: 1, or 0 when a part
    // of it is damaged or runs past *pEnd.
    [[nodiscard]] int ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);

    // Draws the name, the fret board and the rhythm name, each when shown, relative to
    // the origin (x, y) at nZoom percent; sets the three handles' rectangles and records
    // the origin. The result covers the drawing, in the symbol's own coordinates.
    virtual CRect Draw(CDC* pDC, LOGFONT* pFont, short nZoom, unsigned long x, unsigned long y);
    // Draws the name alone; its rectangle relative to the name's origin.
    virtual CRect DrawFrame(CDC* pDC, LOGFONT* pFont, short nZoom, unsigned long x, unsigned long y);

    // ---- older and imported forms ---------------------------------------------------------
    // Root number of an old letter code (C 0 .. B 6) and accidental code (1 sharp, 2 flat).
    static short RootNoFromOldVersion(short nLetter, short nAcci);
    // The current full name of an old suffix text from the conversion file: 1 when found.
    int ConvertSurfixFromOld(CString& strText);
    // Builds the full name from an old suffix text's bracketed groups.
    void AnalyzeOldSurfixName(CString& strText);
    // Turns a message read as an old chord with fret board (22) or chord text (23) into
    // a chord symbol; returns 1.
    int MakeFromOldChordSymbol();
    // The same for an old chord copied into this symbol as it enters a score (read, or
    // put in by a host), with the handles of a chord symbol made afresh.
    void ConvertOldForm();
    // Fills the chord from a chord of an imported score; returns 1.
    int MakeFromEncChordSymbol(const CString& strEncName);

    short m_nRoot;
    short m_nBass;
    CChordSurfix m_Surfix;
    CFretBoard m_FretBoard;
    int m_bShowName;
    int m_bShowFret;
    CRhythm* m_pRhythm;

private:
    // The chord part from another chord symbol; 0 when a rhythm cannot be made.
    [[nodiscard]] int CopyChordPart(const CChordSymbol& other);
    // Gives the suffix the intervals of the catalogue entry of short name "(major)".
    void TakeMajorInfo();
};

// The old chord forms (22 with fret board, 23 chord text): a score holds them only as
// chord symbols, converted as they enter one.
inline bool IsOldChordForm(BYTE kind) { return kind == QNMSG_OLDFRET || kind == QNMSG_OLDCHORD; }

// "<program dir>\<host string 131>\<host string n>".
CString GetChordConvFilePath(UINT nFileStringId);
