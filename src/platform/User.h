// What the library asks of the user through the host: message boxes, beeps, key state,
// the cursor and the font dialog. Everything goes through platform::Host(), whose
// default records the event and answers without anyone being asked (OK, or No to a
// Yes/No question).
#pragma once

#include "String.h"
#include "Window.h"
#include "wintypes.h"

class CDC;

// Owner window and caption are accepted; a null caption reads "Error".
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The prompt is host string nIDPrompt (empty when the host has none); the recorded
// event carries the number, so tests need not know the host's wording.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
BOOL MessageBeep(UINT uType);
// Bit 15: the key is down; bit 0: the key is toggled.
SHORT GetKeyState(int nVirtKey);
// Nothing is shown; the display counter is kept as the platform keeps it.
int ShowCursor(BOOL bShow);

struct CHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTA lpLogFont;
    INT iPointSize;  // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin;
    INT nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTA;

// The host's font dialog, preset from a LOGFONT. On OK the chosen font is in m_lf (and
// m_cf.lpLogFont points at it) with its size in tenths of a point; on Cancel nothing
// changes. Height and size are kept consistent at the display's resolution.
class CFontDialog : public CDialog {
public:
    explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;

    void GetCurrentFont(LPLOGFONTA lplf) const;
    CString GetFaceName() const;
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }

    CHOOSEFONTA m_cf;
    LOGFONTA m_lf;
};
