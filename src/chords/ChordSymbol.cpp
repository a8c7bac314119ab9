#include "chords/ChordSymbol.h"

#include <algorithm>
#include <cstring>

#include "Kernel.h"
#include "chords/ChordRootBass.h"
#include "chords/MemRecord.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/SharedHelpers.h"

char szCurDirectory[MAX_PATH] = "";
short nChordFretPtSize = 240;

namespace {

// The suffix a chord without one is given, and the catalogue entry whose intervals an
// unknown suffix borrows.
constexpr const char* kMajorFullName = " (major)";
constexpr const char* kMajorShortName = "(major)";
// Intervals of a major triad, as base-36 characters.
constexpr const char* kMajorInfo = "43";
// Conversion-file values are read into this many bytes, terminator included.
constexpr int kConvValueBuffer = 100;
// An old chord's text never held more than this.
constexpr int kMaxOldChordText = 255;
// A shown fret board of an imported chord pushes the name up by this much.
constexpr short kEncFretLift = 24;

// The old fret board (kind 22) keeps its fingering in its own fields: behind the name
// in the head block one byte of dots per fret row (bit i a dot on string i, the lowest
// string first) and one barre byte per row (first string in the low nibble, last in the
// high one); in the length code the base fret less one (high byte) and the barre drawn
// above the grid (low byte); in the 16-bit value two bits per string, 2 open, 3 muted.
constexpr BYTE kOldDotStrings = 0x3F;
constexpr WORD kOldStringMarks = 0xFFF;
constexpr int kOldMarkOpen = 2;
constexpr int kOldMarkMuted = 3;

// A barre byte of an old board: only a span over real strings was ever drawn. (The
// length code's low byte of a board the host makes holds the root letter, never a span.)
bool OldBarre(BYTE value, BYTE& from, BYTE& to) {
    from = value & 0x0F;
    to = value >> 4;
    return from < to && to < kFretStrings;
}

// The old board's fingering as a pattern of the chord symbol's diagram: 1 when it
// carries any dot, barre or open or muted string, else 0.
int OldBoardFingering(const CQNMsg& board, CFretInfo& pattern) {
    pattern.SetFretEmpty();
    const int len = board.m_pHead ? board.m_wHeadLen : 0;
    const int name = static_cast<int>(std::clamp<LONG>(board.m_lValue, 0, len));
    // Rows the block does not hold are empty.
    auto row = [&](int at) -> BYTE { return at < len ? board.m_pHead[at] : 0; };
    int carries = 0;
    // A string sounds at the highest fret that stops it.
    for (int j = 0; j < kFretRows; ++j) {
        const BYTE dots = row(name + j) & kOldDotStrings;
        for (int i = 0; i < kFretStrings; ++i)
            if (dots & (1 << i)) pattern.m_byFret[i] = static_cast<signed char>(j + 1);
        if (dots) carries = 1;
    }
    WORD marks = static_cast<WORD>(board.m_nValue) & kOldStringMarks;
    for (int i = 0; i < kFretStrings; ++i, marks >>= 2) {
        const int mark = marks & 3;
        if (mark != kOldMarkOpen && mark != kOldMarkMuted) continue;
        carries = 1;
        if (pattern.m_byFret[i] == kFretUnset) pattern.m_byFret[i] = mark == kOldMarkOpen ? kFretOpen : kFretMuted;
    }
    // The diagram draws barre slot k over fret row k, slot 0 above the grid: the old
    // board's barre above the grid takes slot 0 and its row barres the slots of their
    // rows.
    BYTE from = 0, to = 0;
    if (OldBarre(static_cast<BYTE>(board.m_wLengthCode & 0xFF), from, to)) {
        pattern.m_byBarre[0][0] = from;
        pattern.m_byBarre[0][1] = to;
        carries = 1;
    }
    for (int j = 0; j < kFretRows; ++j) {
        if (!OldBarre(row(name + kFretRows + j), from, to)) continue;
        carries = 1;
        const int fret = j + 1;
        if (fret < kFretBarres) {
            pattern.m_byBarre[fret][0] = from;
            pattern.m_byBarre[fret][1] = to;
            continue;
        }
        // No slot reaches the last row: the strings the barre stops keep its fret.
        for (int i = from; i <= to; ++i)
            if (pattern.m_byFret[i] != kFretMuted) pattern.m_byFret[i] = static_cast<signed char>(fret);
    }
    pattern.m_nBaseFret = static_cast<short>(board.m_wLengthCode >> 8);
    return carries;
}

CString ReadConvValue(const char* pszSection, const CString& strKey, const CString& strDefault) {
    char buf[kConvValueBuffer] = {};
    GetPrivateProfileStringA(pszSection, strKey, strDefault, buf, kConvValueBuffer,
                             GetChordConvFilePath(IDS_CONV_FILE));
    return CString(buf);
}

}  // namespace

CString GetChordConvFilePath(UINT nFileStringId) {
    CString folder, file;
    folder.LoadString(IDS_CONV_FOLDER);
    file.LoadString(nFileStringId);
    return CString(szCurDirectory) + "\\" + folder + "\\" + file;
}

// ---- construction and copies ---------------------------------------------------------------

CChordSymbol::CChordSymbol()
    : m_nRoot(0), m_nBass(0), m_FretBoard(240, kFretFace), m_bShowName(1), m_bShowFret(0), m_pRhythm(nullptr) {
    m_byKind = QNMSG_CHORDSYMBOL;
    m_dwKey = 0;
    m_FretBoard.m_nPointSize = nChordFretPtSize;
    m_FretBoard.SetFace(kFretFace);
}

CChordSymbol::~CChordSymbol() {
    delete m_pRhythm;
    m_pRhythm = nullptr;
}

int CChordSymbol::CopyChordPart(const CChordSymbol& other) {
    m_nRoot = other.m_nRoot;
    m_nBass = other.m_nBass;
    m_Surfix = other.m_Surfix;
    m_FretBoard = other.m_FretBoard;
    m_bShowName = other.m_bShowName;
    m_bShowFret = other.m_bShowFret;
    if (!other.m_pRhythm) {
        delete m_pRhythm;
        m_pRhythm = nullptr;
        return 1;
    }
    if (!m_pRhythm) {
        m_pRhythm = new (std::nothrow) CRhythm;
        if (!m_pRhythm) {
            ShowErrorMessage(1);
            return 0;
        }
    }
    if (!m_pRhythm->CopyFrom(*other.m_pRhythm)) {
        // A chord symbol with part of a pattern would play it wrong: it keeps none.
        delete m_pRhythm;
        m_pRhythm = nullptr;
        return 0;
    }
    return 1;
}

CChordSymbol& CChordSymbol::operator=(const CChordSymbol& other) {
    if (this == &other) return *this;
    CQNMsg::operator=(other);
    // An assignment has no result to give; a copy short of memory has been reported
    // and keeps no pattern rather than part of one.
    (void)CopyChordPart(other);
    return *this;
}

int CChordSymbol::CreateFrom(CQNMsg* pSource) {
    auto* pChord = dynamic_cast<CChordSymbol*>(pSource);
    if (!pChord) return 0;
    if (pChord == this) return 1;
    return CopyChordPart(*pChord);
}

void CChordSymbol::Initialize(CChordSymbol* pSource) {
    if (!pSource || pSource == this) return;
    // Only a drag temporary's preview is made this way; short of memory it shows the
    // chord without its pattern (reported).
    (void)CopyChordPart(*pSource);
    m_FretBoard.m_dwColor = pSource->m_dwColor;
    m_nX = pSource->m_nX;
    m_nY = pSource->m_nY;
    // The drawing origin the last Draw recorded.
    m_nAcciGap = pSource->m_nAcciGap;
    m_nStemDraw = pSource->m_nStemDraw;
}

void CChordSymbol::SetColor(COLORREF color) {
    m_dwColor = color;
    m_FretBoard.m_dwColor = color;
}

int CChordSymbol::ReadFretInfo(const CString& strProfile) {
    CString name = m_Surfix.GetShortName();
    return m_FretBoard.m_FretInfo.ReadInfoFromProfile(m_nRoot, m_nBass, name, strProfile);
}

void CChordSymbol::CorrectSufixInfo() {
    CString name = m_Surfix.GetRealName();
    if (name.IsEmpty()) name = kMajorFullName;
    m_Surfix.SetRealName(name);
    POSITION pos = procChordSurfix.FindSurfixShortName(m_Surfix.GetShortName());
    if (pos) {
        const CChordSurfix* pEntry = procChordSurfix.GetNextSurfix(pos);
        m_Surfix.SetRealName(pEntry->GetRealName());
        m_Surfix.SetInfo(pEntry->GetInfo());
        return;
    }
    pos = procChordSurfix.FindSurfixRealName(name);
    if (pos) m_Surfix.SetInfo(procChordSurfix.GetNextSurfix(pos)->GetInfo());
}

void CChordSymbol::TakeCatalogueInfo() {
    POSITION pos = procChordSurfix.FindSurfixRealName(m_Surfix.GetRealName());
    if (!pos) return;
    if (const CChordSurfix* pEntry = procChordSurfix.GetNextSurfix(pos)) m_Surfix.SetInfo(pEntry->GetInfo());
}

// ---- record ---------------------------------------------------------------------------------

void CChordSymbol::PackValues() {
    m_lValue = static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(m_nRoot)) |
                                 (static_cast<DWORD>(static_cast<WORD>(m_nBass)) << 16));
    m_nValue = static_cast<short>((static_cast<BYTE>(m_bShowName) << 8) | static_cast<BYTE>(m_bShowFret));
}

void CChordSymbol::UnpackValues() {
    const DWORD v = static_cast<DWORD>(m_lValue);
    m_nRoot = static_cast<short>(v & 0xFFFF);
    m_nBass = static_cast<short>(v >> 16);
    const WORD flags = static_cast<WORD>(m_nValue);
    m_bShowFret = (flags & 0xFF) != 0 ? 1 : 0;
    m_bShowName = (flags >> 8) != 0 ? 1 : 0;
}

int CChordSymbol::WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!m_Surfix.WriteToMem(pBuffer, pUsed, pCapacity)) return 0;
    if (!m_FretBoard.WriteToMem(pBuffer, pUsed, pCapacity)) return 0;
    if (!GrowChordRecordBuffer(pBuffer, pUsed, pCapacity, 2)) return 0;
    PutLE16(pBuffer + *pUsed, m_pRhythm ? 1 : 0);
    *pUsed += 2;
    if (m_pRhythm) return m_pRhythm->WriteToMem(pBuffer, pUsed, pCapacity);
    return 1;
}

int CChordSymbol::ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    UnpackValues();
    delete m_pRhythm;
    m_pRhythm = nullptr;
    m_Surfix.ResetInfo();
    if (!m_Surfix.ReadFromMem(pBuffer, pPos, pEnd)) return 0;
    if (!m_FretBoard.ReadFromMem(pBuffer, pPos, pEnd)) return 0;
    if (BytesLeft(pPos, pEnd) < 2) return 0;
    const WORD flag = GetLE16(pBuffer + *pPos);
    *pPos += 2;
    if (flag == 0) return 1;
    m_pRhythm = new (std::nothrow) CRhythm;
    if (!m_pRhythm) {
        ShowErrorMessage(1);
        return 0;
    }
    // A damaged rhythm record leaves the position somewhere inside it: nothing after it
    // can be read, so the chord record fails.
    if (!m_pRhythm->ReadFromMem(pBuffer, pPos, pEnd)) {
        delete m_pRhythm;
        m_pRhythm = nullptr;
        return 0;
    }
    return 1;
}

// ---- older and imported forms ------------------------------------------------------------------

short CChordSymbol::RootNoFromOldVersion(short nLetter, short nAcci) {
    static constexpr short kNatural[7] = {0, 3, 6, 7, 10, 13, 16};
    if (nLetter < 0 || nLetter > 6) return 0;
    int root = kNatural[nLetter];
    if (nAcci == 1) ++root;
    else if (nAcci == 2) --root;
    if (root > 16) root -= 17;
    else if (root < 0) root += 17;
    return static_cast<short>(root);
}

int CChordSymbol::ConvertSurfixFromOld(CString& strText) {
    const CString value = ReadConvValue(kOldSurfixSection, strText, "");
    if (value.IsEmpty()) return 0;
    strText = value;
    return 1;
}

void CChordSymbol::AnalyzeOldSurfixName(CString& strText) {
    m_Surfix.ResetNames();
    CString rest(strText);
    CString tension, raised, base;
    CString group;
    while (GetStringInBracket(group, rest)) {
        if (group == "(major)" || group == "(Major)") {
            m_Surfix.ResetNames();
            rest.Empty();
            break;
        }
        const CString inner = group.Mid(1);
        if (tension.IsEmpty() && inner.FindOneOf("#b$") >= 0)
            tension = group;
        else if (inner.FindOneOf("+-") >= 0)
            raised += group;
        else
            base += group;
    }
    CString full = rest + base;
    if (!tension.IsEmpty()) full += "~" + tension;
    if (!raised.IsEmpty()) full += "~" + raised;
    m_Surfix.SetRealName(full);
}

void CChordSymbol::TakeMajorInfo() {
    POSITION pos = procChordSurfix.FindSurfixShortName(kMajorShortName);
    if (pos) m_Surfix.SetInfo(procChordSurfix.GetNextSurfix(pos)->GetInfo());
}

int CChordSymbol::MakeFromOldChordSymbol() {
    const BYTE kind = m_byKind;
    CFretInfo ownFingering;
    const int bOwnFingering = kind == QNMSG_OLDFRET ? OldBoardFingering(*this, ownFingering) : 0;
    m_nRoot = RootNoFromOldVersion(static_cast<short>(m_wLengthCode), m_nValue);

    // The old text: the leading text, then the further pieces, each behind its length
    // byte; the bass letter of a chord text follows. Every piece is bounded by the head.
    const DWORD headLen = m_pHead ? m_wHeadLen : 0;
    DWORD at = 0;
    std::string text;
    const DWORD lead = std::min<DWORD>(static_cast<DWORD>(std::max<LONG>(m_lValue, 0)), headLen);
    text.append(reinterpret_cast<const char*>(m_pHead), lead);
    at = lead;
    for (int i = 0; i < m_nCy && at < headLen; ++i) {
        const DWORD n = std::min<DWORD>(m_pHead[at], headLen - at - 1);
        text.append(reinterpret_cast<const char*>(m_pHead + at + 1), n);
        at += 1 + n;
    }
    const int bassLetter = at < headLen ? m_pHead[at] : -1;
    if (text.size() > static_cast<size_t>(kMaxOldChordText)) text.resize(kMaxOldChordText);
    // The text ends at a zero byte, as the old form kept it.
    CString strText(text.c_str());

    if (kind == QNMSG_OLDFRET && !strText.IsEmpty()) {
        m_nRoot = procChordRtBsInfo.GetRootNoFromStr(strText);
        m_nBass = 0;
        int slash = -1;
        for (int i = 1; i + 1 < strText.GetLength() && slash < 0; ++i)
            if (strText[i] == '/' && static_cast<unsigned char>(strText[i + 1]) >= 'A') slash = i;
        if (slash > 0) {
            CString bass = strText.Mid(slash + 1);
            m_nBass = procChordRtBsInfo.GetBaseNoFromStr(bass);
            strText = strText.Left(slash);
        }
    }
    if (strText.IsEmpty()) strText = kMajorFullName;
    m_Surfix.SetRealName(strText);

    POSITION pos = procChordSurfix.FindSurfixShortName(strText);
    if (pos) {
        const CChordSurfix* pEntry = procChordSurfix.GetNextSurfix(pos);
        m_Surfix.SetRealName(pEntry->GetRealName());
        m_Surfix.SetInfo(pEntry->GetInfo());
    } else if (ConvertSurfixFromOld(strText)) {
        m_Surfix.SetRealName(strText);
        pos = procChordSurfix.FindSurfixRealName(strText);
        if (pos)
            m_Surfix.SetInfo(procChordSurfix.GetNextSurfix(pos)->GetInfo());
        else
            TakeMajorInfo();
    } else {
        AnalyzeOldSurfixName(strText);
        TakeMajorInfo();
    }

    if (kind == QNMSG_OLDCHORD) {
        // A negative bass accidental, or no bass byte at all, means no bass.
        if (m_nCx < 0 || bassLetter < 0)
            m_nBass = 0;
        else
            m_nBass = static_cast<short>(RootNoFromOldVersion(static_cast<short>(bassLetter), m_nCx) + 1);
    }
    if (m_nBass == m_nRoot + 1) m_nBass = 0;
    m_bShowName = 1;
    m_bShowFret = kind == QNMSG_OLDFRET ? 1 : 0;
    // A board's own fingering is the user's: the profile's pattern serves only a board
    // that carries none (and a chord text, which has no board).
    if (bOwnFingering)
        m_FretBoard.m_FretInfo = ownFingering;
    else
        ReadFretInfo(GetChordConvFilePath(IDS_CONV_FRET_PROFILE));
    delete m_pRhythm;
    m_pRhythm = nullptr;
    m_byKind = QNMSG_CHORDSYMBOL;
    return 1;
}

void CChordSymbol::ConvertOldForm() {
    MakeFromOldChordSymbol();
    // The old form's single handle list would be reused as it is.
    DeleteAllCtrlPoints();
    MakeMsgCtrlPoint();
}

int CChordSymbol::MakeFromEncChordSymbol(const CString& strEncName) {
    // The importer has put the root and bass letter codes into the root and bass, their
    // accidental codes into the two extents, and 1 into the head type to show the
    // fret board.
    m_nRoot = RootNoFromOldVersion(m_nRoot, m_nCx);
    const CString value = ReadConvValue(kEncSurfixSection, strEncName, strEncName);
    CString name = value;
    CString info = kMajorInfo;
    const int backslash = value.Find('\\');
    if (backslash >= 0) {
        name = value.Left(backslash);
        info = value.Mid(backslash + 1);
    }
    if (name.IsEmpty()) {
        name = kMajorShortName;
        info = kMajorInfo;
    } else if (info.IsEmpty()) {
        info = kMajorInfo;
    }
    m_Surfix.SetRealName(name);
    m_Surfix.InfoFromString(info);
    m_nBass = m_nBass < 0 ? 0 : static_cast<short>(RootNoFromOldVersion(m_nBass, m_nCy) + 1);
    if (m_nBass == m_nRoot + 1) m_nBass = 0;
    m_bShowName = 1;
    m_bShowFret = m_nHeadType == 1 ? 1 : 0;
    ReadFretInfo(GetChordConvFilePath(IDS_CONV_FRET_PROFILE));
    if (m_bShowFret) m_nY = static_cast<short>(m_nY - kEncFretLift);
    delete m_pRhythm;
    m_pRhythm = nullptr;
    m_byKind = QNMSG_CHORDSYMBOL;
    return 1;
}
