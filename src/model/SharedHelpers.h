// Free helpers the library shares with the host: length-prefixed strings in memory
// records, base-36 digits and chord accidentals, font building, file-name pieces, and
// small list-box, combo-box and window helpers for the host's dialogs.
//
// File names use the engine's '\' separator; '/' is taken as a separator too, since
// the host's own paths on this system use it.
#pragma once

#include <algorithm>
#include <climits>

#include "../platform/String.h"
#include "../platform/wintypes.h"

class CDC;
class CWnd;
class CListBox;
class CComboBox;

// ---- page coordinates -------------------------------------------------------------------
// A sum or difference of page coordinates, taken in 64 bits and held to the 32-bit
// range: a point far off the page stays far off instead of wrapping round to a near one.
inline LONG ClampToLong(long long v) {
    constexpr long long lo = -2147483647LL - 1, hi = 2147483647LL;
    return static_cast<LONG>(v < lo ? lo : v > hi ? hi : v);
}

// A point moved by (dx, dy), held to the 32-bit range in the same way.
inline POINT MovedPoint(POINT pt, long long dx, long long dy) {
    return POINT{ClampToLong(pt.x + dx), ClampToLong(pt.y + dy)};
}

// A point relative to an origin (x0, y0), held in the same way.
inline POINT RelativeTo(POINT pt, long long x0, long long y0) { return MovedPoint(pt, -x0, -y0); }

// How far from a page's origin anything of a score can lie: its places are 16-bit, and
// lines and pages add only a few such offsets. A point farther off lies on nothing;
// held at this reach it stays as far off, and the few sums and scalings an editing
// step makes of it fit 32 bits.
constexpr LONG kPointReach = 1 << 20;

inline bool WithinReach(POINT pt) {
    return pt.x >= -kPointReach && pt.x <= kPointReach && pt.y >= -kPointReach && pt.y <= kPointReach;
}

inline POINT HeldInReach(POINT pt) {
    return POINT{std::clamp(pt.x, -kPointReach, kPointReach), std::clamp(pt.y, -kPointReach, kPointReach)};
}

// Whether a symbol's 16-bit place can hold the point.
inline bool FitsInShorts(POINT pt) {
    return pt.x >= SHRT_MIN && pt.x <= SHRT_MAX && pt.y >= SHRT_MIN && pt.y <= SHRT_MAX;
}

// ---- strings in memory records ---------------------------------------------------------
// Longest string ReadCStringFromMem gives back; longer stored strings are cut to it.
constexpr int kMaxMemString = 98;

// Writes the string's length n as 16-bit little-endian at *pOffset, then its n bytes,
// and advances *pOffset by n + 2; returns 1. Returns 0 and writes nothing when the
// string is longer than a 16-bit length holds or, with pCapacity given, when n + 2
// bytes do not fit below *pCapacity.
[[nodiscard]] int WriteCStringToMem(BYTE* pBuffer, DWORD* pOffset, DWORD* pCapacity, const CString& str);
// Reads a 16-bit little-endian length n at *pOffset and n bytes after it into str (at
// most kMaxMemString of them), and advances *pOffset by n + 2; returns 1. With pEnd
// given (the offset just past the valid bytes), a length word or string that runs
// past it returns 0 and changes nothing.
[[nodiscard]] int ReadCStringFromMem(BYTE* pBuffer, DWORD* pOffset, DWORD* pEnd, CString& str);

// ---- characters and digits ---------------------------------------------------------------
// One base-36 digit: '0'-'9' 0-9, 'A'-'Z' (or 'a'-'z') 10-35, anything else 255.
unsigned char AsciiToBYTE(char c);
// 0-9 '0'-'9', 10-35 'A'-'Z', above 35 '*'.
char BYTEToAscii(BYTE value);
// '#', 'b' and '$' become the music font's chord sharp, flat and natural (chordAcci 1,
// 2, 3); any other character comes back unchanged.
char AsciiToAcci(char c);
int IsUpperCase(char c);
int IsLowerCase(char c);

// ---- fonts --------------------------------------------------------------------------------
// Fills lf for a font of nSize tenths of a point on pDC (the screen when null): style
// bits 1 italic, 2 strike-out, 4 underline, 8 bold (weight 700, else 300). Returns 1.
int GetDefaultLogFont(LOGFONTA& lf, short nSize, const char* pszFace, short nStyle, CDC* pDC);
// Completes lf with the music face "ZelkovaA" as the device (the screen when pDC is
// null) reports it, keeping lf's height and setting width 0. Without that face lf
// keeps its other fields. Returns 1.
int ZelkovaLogFontProc(LOGFONTA& lf, CDC* pDC);
// Enumeration callback: copies the LOGFONT of the face "ZelkovaA" into the LOGFONTA
// lParam points to and stops (0); any other face goes on (1).
int GetLogFont(const LOGFONTA* lpelf, const TEXTMETRICA* lpntm, DWORD dwFontType, LPARAM lParam);
// The host's font dialog on screen fonts, preset from the arguments. On OK writes back
// size (tenths of a point), face (room for LF_FACESIZE bytes) and style bits, and
// returns 1; on Cancel returns 0 and changes nothing.
int SelectFont(short& nSize, char* pszFace, short& nStyle);
// Selects the font into the output device and, when the attribute device differs, into
// that too (its previous font goes to hOldAttribFont, else null). Returns the output
// device's previous font.
HFONT SelectFontObject(CDC* pDC, HFONT hFont, HFONT& hOldAttribFont);
HFONT SelectFontObject(CDC* pDC, HFONT hFont);
// Text output on the context's output device; what TextOutA answers.
int MyDrawTextOut(CDC* pDC, int x, int y, const CString& str);
int MyDrawTextOut(CDC* pDC, int x, int y, const char* pszText, int nCount);

// ---- file names -----------------------------------------------------------------------------
// Cuts the path at its first '.' and appends ".qnc"; a path starting with '.' becomes
// empty, an empty one stays empty.
void AddQncExtentionToFileName(CString& strPath);
// Returns the folder part up to and including the last separator and leaves the file
// name in strPath; without a separator returns "" and leaves strPath alone.
CString AnalyzeFileName(CString& strPath);
// Leaves in strPath the part after strFolder (compared without case) and returns 1;
// otherwise strPath becomes empty and 0 is returned.
int GetRelativeFileName(CString& strPath, CString strFolder);
// Moves the first "(...)" group of strText into strBracket; 0 and no change without a
// '(' followed by a ')'.
int GetStringInBracket(CString& strBracket, CString& strText);
// The first character of pszSet found in pszText at or after nPos; nPos is set to it.
// 0 (nPos unchanged) when nothing is found or the arguments make no sense.
char FindFirstMatchChar(const char* pszText, const char* pszSet, int& nPos);

// ---- lists, windows ------------------------------------------------------------------------------
// The first item after nStart (from the top when nStart < 0) equal to pszText with
// case; -1 when none.
int FindStringWithCase(CListBox* pList, int nStart, const char* pszText);
int FindStringWithCase(CComboBox* pCombo, int nStart, const char* pszText);
// As FindStringWithCase; a found item becomes the selection.
int SelectStringWithCase(CListBox* pList, int nStart, const char* pszText);
// The list box's own exact search (without case) after nStart; a found item becomes
// the selection. The index, or -1.
int SelectStringExact(CListBox* pList, int nStart, const char* pszText);
// 1 when the point (client coordinates of pWnd) lies in pControl's client area; the
// point is then converted to pControl's client coordinates. 0 otherwise (point kept).
int IsPtInControl(CWnd* pWnd, CWnd* pControl, POINT* pPoint);
// The cursor is the host's: nothing to do.
void MyShowCursor(int bShow);

// ---- tree ------------------------------------------------------------------------------------------
class CQNMsg;
class CQNStaff;
// The staff a symbol belongs to, through its parents: a symbol parent is followed on,
// a measure gives its staff, a staff or ossia staff is the answer; null otherwise.
CQNStaff* GetParentStaffOfMsg(CQNMsg* pMsg);
