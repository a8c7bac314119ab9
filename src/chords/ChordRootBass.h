// The fixed table of chord roots and bass notes that chord symbols refer to by number.
// A bass number is the table index (0 none, 1-18 C .. Cb); a root number is the index
// minus 1 (0 C .. 17 Cb).
#pragma once

#include "../platform/platform.h"

class CListBox;
class CComboBox;

constexpr int kRootBassEntries = 19;
constexpr short kRootCount = 18;

struct tagROOTBASSENTRY {
    short nSemitone;      // 0-11 above C; -1 for the none entry
    char chLetter;        // 'C'..'B', 'X' for none
    signed char nAcci;    // 0 natural, 1 sharp, 2 flat
};

class CChordRtBsInfoProc {
public:
    CChordRtBsInfoProc();
    CChordRtBsInfoProc(const CChordRtBsInfoProc& other) = default;
    CChordRtBsInfoProc& operator=(const CChordRtBsInfoProc& other) = default;
    virtual ~CChordRtBsInfoProc() = default;

    CString GetRootName(short nRoot) const;
    CString GetBaseName(short nBass) const;
    // Flats whose preceding entry is a sharp are spelled as that sharp (Db -> C#), so
    // enharmonic chords share a fret diagram.
    CString GetRealRootName(short nRoot) const;
    CString GetRealBaseName(short nBass) const;
    char GetRootTemp(short nRoot) const;
    char GetBaseTemp(short nBass) const;
    short GetRootMidiKey(short nRoot) const;
    short GetBaseMidiKey(short nBass) const;
    // The note at the start of the text, consumed: a bass number (0 when none).
    short GetBaseNoFromStr(CString& strText) const;
    short GetRootNoFromStr(CString& strText) const;

    void SetRootNamesToCombo(CComboBox& box) const;
    void SetRootNamesToList(CListBox& box) const;
    void SetBaseNamesToCombo(CComboBox& box) const;
    void SetBaseNamesToList(CListBox& box) const;

private:
    // The entry of a bass number; numbers outside the table give the none entry.
    const tagROOTBASSENTRY& Entry(int nIndex) const;
    CString EntryName(int nIndex) const;
    // The index spelled as the preceding sharp when it is a flat after a sharp.
    int RealIndex(int nIndex) const;

    tagROOTBASSENTRY m_entry[kRootBassEntries];
};

extern CChordRtBsInfoProc procChordRtBsInfo;
