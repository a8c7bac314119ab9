#include "model/SharedHelpers.h"

#include "model/QNMsg.h"
#include "model/QNStaff.h"

#include <algorithm>
#include <cstring>

#include "Afxgdi.h"
#include "Controls.h"
#include "Font.h"
#include "Gdi.h"
#include "User.h"
#include "model/ByteOrder.h"
#include "render/GlyphTables.h"

// ---- strings in memory records ---------------------------------------------------------

int WriteCStringToMem(BYTE* pBuffer, DWORD* pOffset, DWORD* pCapacity, const CString& str) {
    if (!pBuffer || !pOffset) return 0;
    const int n = str.GetLength();
    if (n > 0xFFFF) return 0;
    const uint64_t end = static_cast<uint64_t>(*pOffset) + 2 + static_cast<uint64_t>(n);
    if (pCapacity && end > *pCapacity) return 0;
    PutLE16(pBuffer + *pOffset, static_cast<WORD>(n));
    if (n > 0) std::memcpy(pBuffer + *pOffset + 2, static_cast<LPCSTR>(str), static_cast<size_t>(n));
    *pOffset = static_cast<DWORD>(end);
    return 1;
}

int ReadCStringFromMem(BYTE* pBuffer, DWORD* pOffset, DWORD* pEnd, CString& str) {
    if (!pBuffer || !pOffset) return 0;
    const uint64_t at = *pOffset;
    if (pEnd && at + 2 > *pEnd) return 0;
    const WORD n = GetLE16(pBuffer + at);
    if (pEnd && at + 2 + n > *pEnd) return 0;
    // The text ends at its first zero byte, as it would in a terminated work buffer.
    const char* text = reinterpret_cast<const char*>(pBuffer + at + 2);
    const int kept = std::min<int>(n, kMaxMemString);
    str = CString(text, static_cast<int>(strnlen(text, static_cast<size_t>(kept))));
    *pOffset = static_cast<DWORD>(at + 2 + n);
    return 1;
}

// ---- characters and digits ---------------------------------------------------------------

unsigned char AsciiToBYTE(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 10);
    return 255;
}

char BYTEToAscii(BYTE value) {
    if (value <= 9) return static_cast<char>('0' + value);
    if (value <= 35) return static_cast<char>('A' + value - 10);
    return '*';
}

char AsciiToAcci(char c) {
    switch (c) {
        case '#': return static_cast<char>(chordAcci[1]);
        case 'b': return static_cast<char>(chordAcci[2]);
        case '$': return static_cast<char>(chordAcci[3]);
        default: return c;
    }
}

int IsUpperCase(char c) { return (c >= 'A' && c <= 'Z') ? 1 : 0; }
int IsLowerCase(char c) { return (c >= 'a' && c <= 'z') ? 1 : 0; }

// ---- fonts --------------------------------------------------------------------------------

int GetDefaultLogFont(LOGFONTA& lf, short nSize, const char* pszFace, short nStyle, CDC* pDC) {
    int dpiY = 0;
    if (pDC) {
        dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    } else {
        HDC hdc = GetDC(nullptr);
        dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
        ReleaseDC(nullptr, hdc);
    }
    lf = LOGFONTA{};
    const int height = MulDiv(nSize, dpiY, 720);
    lf.lfHeight = -(height < 0 ? -height : height);
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = (nStyle & 8) ? FW_BOLD : FW_LIGHT;
    lf.lfItalic = (nStyle & 1) ? 1 : 0;
    lf.lfStrikeOut = (nStyle & 2) ? 1 : 0;
    lf.lfUnderline = (nStyle & 4) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FF_ROMAN | DEFAULT_PITCH;
    if (pszFace) std::strncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    return 1;
}

int GetLogFont(const LOGFONTA* lpelf, const TEXTMETRICA* /*lpntm*/, DWORD /*dwFontType*/, LPARAM lParam) {
    auto* target = reinterpret_cast<LOGFONTA*>(lParam);
    if (!lpelf || !target) return 1;
    if (std::strncmp(lpelf->lfFaceName, "ZelkovaA", LF_FACESIZE) != 0) return 1;
    *target = *lpelf;
    return 0;
}

int ZelkovaLogFontProc(LOGFONTA& lf, CDC* pDC) {
    const LONG height = lf.lfHeight;
    if (pDC) {
        EnumFontFamiliesA(pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC, nullptr, GetLogFont,
                          reinterpret_cast<LPARAM>(&lf));
    } else {
        HDC hdc = GetDC(nullptr);
        EnumFontFamiliesA(hdc, nullptr, GetLogFont, reinterpret_cast<LPARAM>(&lf));
        ReleaseDC(nullptr, hdc);
    }
    lf.lfHeight = height;
    lf.lfWidth = 0;
    return 1;
}

int SelectFont(short& nSize, char* pszFace, short& nStyle) {
    LOGFONTA lf;
    GetDefaultLogFont(lf, nSize, pszFace, nStyle, nullptr);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS);
    dlg.m_cf.iPointSize = nSize;
    if (dlg.DoModal() != IDOK) return 0;
    nSize = static_cast<short>(dlg.GetSize());
    if (pszFace) {
        const CString face = dlg.GetFaceName();
        const int n = std::min(face.GetLength(), LF_FACESIZE - 1);
        std::memcpy(pszFace, static_cast<LPCSTR>(face), static_cast<size_t>(n));
        pszFace[n] = '\0';
    }
    short style = 0;
    if (dlg.m_lf.lfItalic) style |= 1;
    if (dlg.m_lf.lfStrikeOut) style |= 2;
    if (dlg.m_lf.lfUnderline) style |= 4;
    if (dlg.m_lf.lfWeight >= FW_BOLD) style |= 8;
    nStyle = style;
    return 1;
}

HFONT SelectFontObject(CDC* pDC, HFONT hFont, HFONT& hOldAttribFont) {
    hOldAttribFont = nullptr;
    if (!pDC) return nullptr;
    HFONT old = static_cast<HFONT>(::SelectObject(pDC->m_hDC, hFont));
    if (pDC->m_hAttribDC && pDC->m_hAttribDC != pDC->m_hDC)
        hOldAttribFont = static_cast<HFONT>(::SelectObject(pDC->m_hAttribDC, hFont));
    return old;
}

HFONT SelectFontObject(CDC* pDC, HFONT hFont) {
    HFONT hOldAttrib = nullptr;
    return SelectFontObject(pDC, hFont, hOldAttrib);
}

int MyDrawTextOut(CDC* pDC, int x, int y, const CString& str) {
    if (!pDC) return 0;
    return TextOutA(pDC->m_hDC, x, y, str, str.GetLength());
}

int MyDrawTextOut(CDC* pDC, int x, int y, const char* pszText, int nCount) {
    if (!pDC || !pszText) return 0;
    return TextOutA(pDC->m_hDC, x, y, pszText, nCount);
}

// ---- file names -----------------------------------------------------------------------------

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int LastSeparator(const CString& s) {
    for (int i = s.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(s[i])) return i;
    return -1;
}

// Upper case with one separator, for comparing paths.
CString ComparablePath(const CString& s) {
    CString out(s);
    out.MakeUpper();
    out.Replace('/', '\\');
    return out;
}
}  // namespace

void AddQncExtentionToFileName(CString& strPath) {
    if (strPath.IsEmpty()) return;
    const int dot = strPath.Find('.');
    if (dot == 0) {
        strPath.Empty();
        return;
    }
    if (dot > 0) strPath = strPath.Left(dot);
    strPath += ".qnc";
}

CString AnalyzeFileName(CString& strPath) {
    const int cut = LastSeparator(strPath);
    if (cut < 0) return CString();
    CString folder = strPath.Left(cut + 1);
    strPath = strPath.Mid(cut + 1);
    return folder;
}

int GetRelativeFileName(CString& strPath, CString strFolder) {
    if (!strFolder.IsEmpty() && !IsSeparator(strFolder[strFolder.GetLength() - 1])) strFolder += '\\';
    if (!strPath.IsEmpty() && !strFolder.IsEmpty() && strPath.GetLength() > strFolder.GetLength()) {
        const int at = ComparablePath(strPath).Find(ComparablePath(strFolder));
        if (at >= 0) {
            strPath.Delete(0, at + strFolder.GetLength());
            return 1;
        }
    }
    strPath.Empty();
    return 0;
}

int GetStringInBracket(CString& strBracket, CString& strText) {
    const int open = strText.Find('(');
    const int close = strText.Find(')');
    if (open < 0 || close < open) return 0;
    strBracket = strText.Mid(open, close - open + 1);
    strText.Delete(open, close - open + 1);
    return 1;
}

char FindFirstMatchChar(const char* pszText, const char* pszSet, int& nPos) {
    if (!pszText || !pszSet || !*pszText || !*pszSet || nPos < 0) return 0;
    const size_t len = std::strlen(pszText);
    if (static_cast<size_t>(nPos) >= len) return 0;
    const size_t at = std::strcspn(pszText + nPos, pszSet) + static_cast<size_t>(nPos);
    if (at >= len) return 0;
    nPos = static_cast<int>(at);
    return pszText[at];
}

// ---- lists, windows ------------------------------------------------------------------------------

namespace {
template <class Box, class GetItem>
int FindWithCase(Box* pBox, int nStart, const char* pszText, GetItem getItem) {
    if (!pBox || !pszText) return -1;
    CString item;
    for (int i = std::max(nStart + 1, 0); i < pBox->GetCount(); ++i) {
        getItem(pBox, i, item);
        if (item == pszText) return i;
    }
    return -1;
}
}  // namespace

int FindStringWithCase(CListBox* pList, int nStart, const char* pszText) {
    return FindWithCase(pList, nStart, pszText, [](CListBox* b, int i, CString& s) { b->GetText(i, s); });
}

int FindStringWithCase(CComboBox* pCombo, int nStart, const char* pszText) {
    return FindWithCase(pCombo, nStart, pszText, [](CComboBox* b, int i, CString& s) { b->GetLBText(i, s); });
}

int SelectStringWithCase(CListBox* pList, int nStart, const char* pszText) {
    const int found = FindStringWithCase(pList, nStart, pszText);
    if (found >= 0) pList->SetCurSel(found);
    return found;
}

int SelectStringExact(CListBox* pList, int nStart, const char* pszText) {
    if (!pList || !pszText) return -1;
    const int found = static_cast<int>(
        pList->SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pszText)));
    if (found < 0) return -1;
    pList->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return found;
}

int IsPtInControl(CWnd* pWnd, CWnd* pControl, POINT* pPoint) {
    if (!pWnd || !pControl || !pPoint) return 0;
    POINT pt = *pPoint;
    pWnd->ClientToScreen(&pt);
    RECT rc;
    pControl->GetClientRect(&rc);
    pControl->ClientToScreen(&rc);
    if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom) return 0;
    pControl->ScreenToClient(&pt);
    *pPoint = pt;
    return 1;
}

void MyShowCursor(int /*bShow*/) {}

CQNStaff* GetParentStaffOfMsg(CQNMsg* pMsg) {
    // A chain of symbols is short; the bound only guards against a cycle a broken
    // tree could hold.
    CQNObject* p = pMsg ? pMsg->m_pParent : nullptr;
    for (int depth = 0; p && depth < 64; ++depth, p = p->m_pParent) {
        switch (p->m_byObjectType) {
            case QNOBJ_MSG:
                continue;
            case QNOBJ_MEAS:
                return p->m_pParent && (p->m_pParent->m_byObjectType == QNOBJ_STAFF ||
                                        p->m_pParent->m_byObjectType == QNOBJ_OSSIA)
                           ? static_cast<CQNStaff*>(p->m_pParent)
                           : nullptr;
            case QNOBJ_STAFF:
            case QNOBJ_OSSIA:
                return static_cast<CQNStaff*>(p);
            default:
                return nullptr;
        }
    }
    return nullptr;
}
