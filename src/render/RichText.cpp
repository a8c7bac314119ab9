// Rich-text blocks (title texts and text boxes): the tagged text of the head block laid
// out in lines with their alignment, line positions and leading, an optional frame,
// and the page, time and date macros.
#include <algorithm>
#include <cstdio>

#include "Afxgdi.h"
#include "Host.h"
#include "Kernel.h"
#include "User.h"
#include "model/ByteOrder.h"
#include "model/SharedHelpers.h"
#include "render/DrawAdapters.h"
#include "render/detail/TextFont.h"

namespace {

enum : BYTE {
    TAG_ALIGN = 1,
    TAG_FONT = 2,
    TAG_STYLE = 3,
    TAG_SIZE = 4,
    TAG_COLOUR = 5,
    TAG_RUN = 6,
    TAG_LINEPOS = 7,
    TAG_NOP = 8,
    TAG_LEADING = 9,
    TAG_BREAK = 10,
};

constexpr short kAlignLeft = -2;
constexpr short kAlignCentre = 1;
constexpr short kAlignRight = -1;
constexpr int kDefaultPoints = 13;
constexpr const char* kNoResource = "Error: There is no enough resource. \nRestart Notavia!";

// The font state met last by any text block's output on this thread (since the page
// being drawn began); a block that sets no font goes on with it.
struct RememberedFont {
    short nFont = -1;
    short nSize = -1;
    BYTE byStyle = 0xFF;
    COLORREF crColour = 0;
};
thread_local RememberedFont g_remembered;

const platform::ResetRegistration kResetRemembered([] { g_remembered = RememberedFont{}; });

// One item of the tagged text. Payloads are read only when they lie inside the bound;
// anything else ends the walk.
struct Item {
    BYTE tag = 0;
    int at = 0;         // offset of the tag byte
    int next = 0;       // offset of the next item
    const BYTE* payload = nullptr;
    short value = 0;    // the 16-bit payload of tags 1, 2, 4, 9; the run length of tag 6
    DWORD dword = 0;    // tag 5
};

int PayloadSize(BYTE tag) {
    switch (tag) {
        case TAG_ALIGN: case TAG_FONT: case TAG_SIZE: case TAG_LEADING: case TAG_RUN: return 2;
        case TAG_STYLE: return 1;
        case TAG_COLOUR: case TAG_LINEPOS: return 4;
        default: return 0;
    }
}

// Reads the item at `at` of p[0..bound): false when its payload (or a run's text) does
// not fit, or a run's length is negative.
bool ReadItem(const BYTE* p, int at, int bound, Item& item) {
    if (at < 0 || at >= bound) return false;
    item = Item{};
    item.tag = p[at];
    item.at = at;
    const int size = PayloadSize(item.tag);
    if (bound - (at + 1) < size) return false;
    item.payload = p + at + 1;
    item.next = at + 1 + size;
    switch (item.tag) {
        case TAG_ALIGN: case TAG_FONT: case TAG_SIZE: case TAG_LEADING:
            item.value = static_cast<short>(GetLE16(item.payload));
            break;
        case TAG_STYLE: item.value = item.payload[0]; break;
        case TAG_COLOUR: item.dword = GetLE32(item.payload); break;
        case TAG_LINEPOS: item.value = static_cast<short>(GetLE16(item.payload + 2)); break;
        case TAG_RUN:
            item.value = static_cast<short>(GetLE16(item.payload));
            if (item.value < 0 || bound - item.next < item.value) return false;
            item.next += item.value;
            break;
        default: break;
    }
    return true;
}

// Whether a run of text ends its line.
bool RunEndsLine(const BYTE* text, int n) {
    if (n <= 0) return false;
    if (text[n - 1] == '\r' || text[n - 1] == '\n') return true;
    return n >= 2 && text[n - 2] == '\r';
}

// The bytes of a run that are written: a trailing CR, or CR LF, ends the line and is not
// drawn, so it takes no room in the line either.
int WrittenLength(const char* text, int n) {
    if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') return n - 2;
    if (n >= 1 && text[n - 1] == '\r') return n - 1;
    return n;
}

LONG PointsToHeight(int nPoints, int nLogPixelsY) {
    if (nPoints < 1) nPoints = kDefaultPoints;
    return -MulDiv(nPoints, nLogPixelsY, 72);
}

// The display's vertical resolution, which line positions and leading are stored in.
int DisplayLogPixelsY() {
    CDC ic;
    if (!ic.CreateIC("DISPLAY", nullptr, nullptr, nullptr)) return 96;
    const int v = ic.GetDeviceCaps(LOGPIXELSY);
    ic.DeleteDC();
    return v > 0 ? v : 96;
}

}  // namespace

void CQNTextMsg::ResetRememberedFont() { g_remembered = RememberedFont{}; }

void CQNTextMsg::AnalizeText(CString& strText, int nPageNo) {
    char page[16], date[32], time[16];
    std::snprintf(page, sizeof page, "%d", nPageNo);
    // The local clock, as headers and footers use it: a text's time is the reader's.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::snprintf(date, sizeof date, "%d/%d/%d", now.wYear, now.wMonth, now.wDay);
    std::snprintf(time, sizeof time, "%d:%d", now.wHour, now.wMinute);
    strText = ReplaceTextMacros(strText, page, time, date);
}

short CQNTextMsg::RichTextLineOut(const CQNMsg& msg, CDC* pDC, POINT ptStart, const char* pBytes, long nCount,
                                  CFontDatas* pFonts, int nPageNo) {
    if (!pDC || !pBytes || !msg.m_pHead) return static_cast<short>(ptStart.x);
    // The line lies in the head block; a run may reach past the line's count but never
    // past the block.
    const BYTE* p = reinterpret_cast<const BYTE*>(pBytes);
    const int bound = static_cast<int>(msg.m_pHead + msg.m_wHeadLen - p);
    if (bound <= 0) return static_cast<short>(ptStart.x);
    const int count = static_cast<int>(std::min<long>(nCount, bound));
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);

    const COLORREF oldColour = pDC->GetTextColor();
    LOGFONTA lf = MakeTextLogFont(nullptr, 0, 0, 0);
    lf.lfWeight = 0;
    if (g_remembered.nFont != -1) {
        SetTextLogFontFace(lf, pFonts, g_remembered.nFont);
        SetTextLogFontStyle(lf, g_remembered.byStyle);
        lf.lfHeight = -MulDiv(g_remembered.nSize, dpiY, 72);
        pDC->SetTextColor(g_remembered.crColour);
    }

    int x = ptStart.x;
    for (int at = 0; at < count;) {
        Item item;
        if (!ReadItem(p, at, bound, item)) break;
        switch (item.tag) {
            case TAG_FONT:
                SetTextLogFontFace(lf, pFonts, item.value);
                g_remembered.nFont = item.value;
                break;
            case TAG_STYLE:
                SetTextLogFontStyle(lf, static_cast<BYTE>(item.value));
                g_remembered.byStyle = static_cast<BYTE>(item.value);
                break;
            case TAG_SIZE: {
                const short size = item.value < 1 ? static_cast<short>(kDefaultPoints) : item.value;
                lf.lfHeight = PointsToHeight(size, dpiY);
                g_remembered.nSize = size;
                break;
            }
            case TAG_COLOUR:
                pDC->SetTextColor(item.dword);
                g_remembered.crColour = item.dword;
                break;
            case TAG_RUN: {
                const char* text = reinterpret_cast<const char*>(item.payload + 2);
                const int n = WrittenLength(text, item.value);
                CFont font;
                font.CreateFontIndirect(&lf);
                CFont* pOld = font.GetSafeHandle() ? pDC->SelectObject(&font) : nullptr;
                CString str(text, n);
                AnalizeText(str, nPageNo);
                MyDrawTextOut(pDC, x, ptStart.y, str);
                x += pDC->GetTextExtent(str).cx;
                if (pOld) pDC->SelectObject(pOld);
                break;
            }
            default:
                // Alignment, line position and leading belong to the layout; a CR or LF
                // left behind a run, a break and unknown bytes are passed over alone.
                break;
        }
        at = item.next;
    }
    pDC->SetTextColor(oldColour);
    return static_cast<short>(x);
}

CSize CQNTextMsg::DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool*, CFontDatas* pFonts, short, int nPageNo, int) {
    return DrawRichText(*this, pDC, pRect, pFonts, nPageNo);
}

CSize CQNTextMsg::DrawRichText(const CQNMsg& msg, CDC* pDC, CRect* pRect, CFontDatas* pFonts, int nPageNo) {
    if (!pDC || !pRect) return CSize(0, 0);
    const int displayY = DisplayLogPixelsY();
    if (msg.m_nValue != 0) return CSize(0, 0);  // hidden

    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int mx = MulDiv(5, dpiX, 72), my = MulDiv(5, dpiY, 72);
    const WORD frame = static_cast<WORD>(msg.m_nHeadType);
    const bool bOutside = (frame >> 8) == 1;
    const bool bFramed = (frame & 0xFF) != 0;
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* pOldPen = pDC->SelectObject(&pen);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        if (bOutside) {
            if (bFramed)
                pDC->Rectangle(pRect->left - mx / 2, pRect->top - my / 2, pRect->right + mx / 2, pRect->bottom + my / 2);
        } else {
            if (bFramed)
                pDC->Rectangle(pRect->left + mx / 2, pRect->top + my / 2, pRect->right - mx / 2, pRect->bottom - my / 2);
            pRect->DeflateRect(mx, my);
        }
        if (pOldBrush) pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    }
    const CRect area = *pRect;

    int x = static_cast<short>(area.left);
    int y = static_cast<short>(area.top);
    short align = kAlignLeft;
    int leading = 0, gap = 0, lastPos = 0, lastLineHeight = 0;
    // The rightmost line end, an x like the area's: a box far left of the origin (a drag
    // sprite is measured there) must not count the distance to x = 0 as text.
    int lineWidth = 0, lineAscent = 0, lineDescent = 0, widest = area.left;
    LOGFONTA lf = MakeTextLogFont(nullptr, 0, 0, 0);
    lf.lfWeight = 0;

    const BYTE* p = msg.m_pHead;
    const int len = p ? msg.m_wHeadLen : 0;
    int lineStart = 0;
    auto alignX = [&]() {
        switch (align) {
            case kAlignLeft: x = area.left; break;
            case kAlignCentre: x = static_cast<short>((area.left + area.right - lineWidth) / 2); break;
            case kAlignRight: x = area.right - lineWidth; break;
            default: break;
        }
    };
    auto lineOut = [&](int from, int count) {
        const short end =
            RichTextLineOut(msg, pDC, POINT{x, y}, reinterpret_cast<const char*>(p + from), count, pFonts, nPageNo);
        widest = std::max<int>(widest, end);
    };
    auto resetLine = [&]() { lineWidth = lineAscent = lineDescent = 0; };

    int at = 0;
    while (at < len) {
        Item item;
        // A damaged item ends the text: what came before it is still laid out.
        if (!ReadItem(p, at, len, item)) break;
        switch (item.tag) {
            case TAG_ALIGN: align = item.value; break;
            case TAG_FONT: SetTextLogFontFace(lf, pFonts, item.value); break;
            case TAG_STYLE: SetTextLogFontStyle(lf, static_cast<BYTE>(item.value)); break;
            case TAG_SIZE: lf.lfHeight = PointsToHeight(item.value, dpiY); break;
            case TAG_LINEPOS: {
                const int v = MulDiv(item.value, dpiY, displayY);
                if (v != lastPos) {
                    gap = v - lastLineHeight - lastPos;
                    lastPos = v;
                }
                break;
            }
            case TAG_LEADING: leading = MulDiv(item.value, dpiY, displayY); break;
            case TAG_RUN: {
                const int n = item.value;
                const BYTE* text = item.payload + 2;
                CFont font;
                CFont* pOld = nullptr;
                TEXTMETRICA tm{};
                if (!font.CreateFontIndirect(&lf)) {
                    AfxMessageBox(kNoResource);
                } else if (!(pOld = pDC->SelectObject(&font))) {
                    AfxMessageBox(kNoResource);
                }
                if (!pDC->GetTextMetrics(&tm)) AfxMessageBox(kNoResource);
                const char* chars = reinterpret_cast<const char*>(text);
                CString str(chars, WrittenLength(chars, n));
                AnalizeText(str, nPageNo);
                lineWidth += pDC->GetTextExtent(str).cx;
                if (pOld) pDC->SelectObject(pOld);
                if (tm.tmAscent > lineAscent) lineAscent = tm.tmAscent + tm.tmDescent;
                lineDescent = std::max<int>(lineDescent, tm.tmDescent + tm.tmExternalLeading + leading);
                if (RunEndsLine(text, n)) {
                    y += lineAscent;
                    alignX();
                    if (gap != 0) y += gap;
                    lastLineHeight = lineDescent + lineAscent;
                    lineOut(lineStart, item.next - lineStart);
                    y += lineDescent;
                    resetLine();
                    lineStart = item.next;
                }
                break;
            }
            case TAG_BREAK:
                if (item.at > lineStart) {
                    y += lineAscent;
                    alignX();
                    if (lineAscent != 0 && gap != 0) {
                        lastLineHeight = lineDescent + lineAscent;
                        gap -= lastLineHeight;
                        lastLineHeight = 0;
                        if (gap > 0) y += gap;
                    } else {
                        lastLineHeight = lineDescent + lineAscent;
                        y += gap;
                        gap = 0;
                        leading = 0;
                    }
                    lineOut(lineStart, item.at + 1 - lineStart);
                    y += lineDescent;
                    resetLine();
                }
                lineStart = item.at + 1;
                break;
            default: break;  // tag 5 belongs to the output, 8 and unknown bytes do nothing
        }
        at = item.next > at ? item.next : at + 1;
    }
    if (len - lineStart > 1) {
        y += lineAscent;
        alignX();
        if (gap != 0) y += gap;
        lineOut(lineStart, len - lineStart - 1);
        y += lineDescent;
    }

    // Only a box shrunk for an inside frame is grown back: the caller's box comes back as
    // it was given, and the size is measured from its corner.
    if (!bOutside) pRect->InflateRect(mx, my);
    return CSize(widest - pRect->left, y - pRect->top);
}
