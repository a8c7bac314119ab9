#include "chords/ChordRootBass.h"

#include "Controls.h"

CChordRtBsInfoProc procChordRtBsInfo;

namespace {

// Host string: the bass list's label for "no bass".
constexpr UINT IDS_NO_BASS = 62114;

constexpr tagROOTBASSENTRY kTable[kRootBassEntries] = {
    {-1, 'X', 0}, {0, 'C', 0},  {1, 'C', 1},  {1, 'D', 2},  {2, 'D', 0},  {3, 'D', 1},  {3, 'E', 2},
    {4, 'E', 0},  {5, 'F', 0},  {6, 'F', 1},  {6, 'G', 2},  {7, 'G', 0},  {8, 'G', 1},  {8, 'A', 2},
    {9, 'A', 0},  {10, 'A', 1}, {10, 'B', 2}, {11, 'B', 0}, {11, 'C', 2},
};

template <class BOX>
void FillRoots(const CChordRtBsInfoProc& proc, BOX& box) {
    box.ResetContent();
    for (short r = 0; r < kRootCount; ++r) box.AddString(proc.GetRootName(r));
}

template <class BOX>
void FillBasses(const CChordRtBsInfoProc& proc, BOX& box) {
    box.ResetContent();
    CString label;
    label.LoadString(IDS_NO_BASS);
    box.AddString(label);
    // Cb (18) is not offered: B is the same note.
    for (short b = 1; b < kRootBassEntries - 1; ++b) box.AddString(proc.GetBaseName(b));
}

}  // namespace

CChordRtBsInfoProc::CChordRtBsInfoProc() {
    for (int i = 0; i < kRootBassEntries; ++i) m_entry[i] = kTable[i];
}

const tagROOTBASSENTRY& CChordRtBsInfoProc::Entry(int nIndex) const {
    if (nIndex < 0 || nIndex >= kRootBassEntries) return m_entry[0];
    return m_entry[nIndex];
}

CString CChordRtBsInfoProc::EntryName(int nIndex) const {
    const tagROOTBASSENTRY& e = Entry(nIndex);
    CString s(e.chLetter);
    if (e.nAcci == 1) s += '#';
    if (e.nAcci == 2) s += 'b';
    return s;
}

int CChordRtBsInfoProc::RealIndex(int nIndex) const {
    if (nIndex > 1 && nIndex < kRootBassEntries && Entry(nIndex).nAcci == 2 && Entry(nIndex - 1).nAcci == 1)
        return nIndex - 1;
    return nIndex;
}

CString CChordRtBsInfoProc::GetRootName(short nRoot) const { return EntryName(nRoot + 1); }

CString CChordRtBsInfoProc::GetBaseName(short nBass) const {
    if (nBass == 0) return CString();
    return GetRootName(static_cast<short>(nBass - 1));
}

CString CChordRtBsInfoProc::GetRealRootName(short nRoot) const { return EntryName(RealIndex(nRoot + 1)); }

CString CChordRtBsInfoProc::GetRealBaseName(short nBass) const {
    if (nBass == 0) return CString();
    return GetBaseName(static_cast<short>(RealIndex(nBass)));
}

char CChordRtBsInfoProc::GetRootTemp(short nRoot) const { return GetBaseTemp(static_cast<short>(nRoot + 1)); }

char CChordRtBsInfoProc::GetBaseTemp(short nBass) const {
    switch (Entry(nBass).nAcci) {
        case 1: return '#';
        case 2: return 'b';
        default: return 0;
    }
}

short CChordRtBsInfoProc::GetRootMidiKey(short nRoot) const { return Entry(nRoot + 1).nSemitone; }

short CChordRtBsInfoProc::GetBaseMidiKey(short nBass) const { return Entry(nBass).nSemitone; }

short CChordRtBsInfoProc::GetBaseNoFromStr(CString& strText) const {
    if (strText.IsEmpty()) return 0;
    int found = -1;
    for (int i = 0; i < kRootBassEntries - 1 && found < 0; ++i)
        if (m_entry[i].chLetter == strText[0] && m_entry[i].nAcci == 0) found = i;
    if (found < 0) return 0;
    int result = found;
    strText.Delete(0);
    bool accidental = false;
    if (!strText.IsEmpty() && strText[0] == '#') {
        ++result;
        accidental = true;
        strText.Delete(0);
    } else if (!strText.IsEmpty() && strText[0] == 'b') {
        --result;
        accidental = true;
        strText.Delete(0);
    }
    // An 'X' without accidental is the none entry (the wrap below would make it Cb).
    if (found == 0 && !accidental) return 0;
    if (result < 1) result = 18;
    else if (result > 17) result = 1;
    return static_cast<short>(result);
}

short CChordRtBsInfoProc::GetRootNoFromStr(CString& strText) const {
    const short n = GetBaseNoFromStr(strText);
    return n != 0 ? static_cast<short>(n - 1) : 0;
}

void CChordRtBsInfoProc::SetRootNamesToCombo(CComboBox& box) const { FillRoots(*this, box); }
void CChordRtBsInfoProc::SetRootNamesToList(CListBox& box) const { FillRoots(*this, box); }
void CChordRtBsInfoProc::SetBaseNamesToCombo(CComboBox& box) const { FillBasses(*this, box); }
void CChordRtBsInfoProc::SetBaseNamesToList(CListBox& box) const { FillBasses(*this, box); }
