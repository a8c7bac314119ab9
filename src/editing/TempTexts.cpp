// The text box, dynamic and metronome temporaries: their anchors and grab, the preview,
// and the symbol each stores at the end of a drag.
#include "editing/TempTexts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "editing/TempFont.h"
#include "model/ByteOrder.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/SymbolData.h"

namespace {

constexpr UINT kBaselineLeft = TA_BASELINE | TA_LEFT;

// A new text box: the frame word (high byte 1: a frame outside the text, low byte 0:
// not drawn), its place before it is dragged and the box's size.
constexpr short kTextFrame = 256;
constexpr short kNewTextPos = -100;
constexpr short kNewTextBox = 20;

// The rich-text stream of a new text box, item by item: a tag byte and its payload.
enum : BYTE {
    kTagStart = 1,   // 16-bit -2
    kTagFont = 2,    // 16-bit font number
    kTagStyle = 3,   // style bits
    kTagColour = 5,  // COLORREF
    kTagTag7 = 7,    // four zero bytes
    kTagTag9 = 9,    // two zero bytes
};
// The items before the text, and the text item's tag and length.
constexpr int kStreamHeadBytes = 3 + 3 + 2 + 3 + 5 + 5 + 3;
constexpr int kTextItemBytes = 3;
// A head block's length is 16-bit signed: the longest text the stream can carry.
constexpr int kMaxNewText = 32767 - kStreamHeadBytes - kTextItemBytes;

// Writes one stream item after another.
class StreamWriter {
public:
    explicit StreamWriter(BYTE* p) : m_p(p) {}
    void Byte(BYTE b) { m_p[m_n++] = b; }
    void Word(WORD w) {
        PutLE16(m_p + m_n, w);
        m_n += 2;
    }
    void Dword(DWORD d) {
        PutLE32(m_p + m_n, d);
        m_n += 4;
    }
    void Bytes(const char* s, int n) {
        if (n > 0) std::memcpy(m_p + m_n, s, static_cast<size_t>(n));
        m_n += n;
    }
    int Used() const { return m_n; }

private:
    BYTE* m_p;
    int m_n = 0;
};

}  // namespace

// ---- text box ----------------------------------------------------------------------------------

CTempTextMsg::CTempTextMsg() = default;
CTempTextMsg::~CTempTextMsg() = default;

CTempTextMsg& CTempTextMsg::operator=(const CTempTextMsg& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempTextMsg::Initialize(const char* pszText, short nFont, short nSize, unsigned char byStyle) {
    m_byKind = QNMSG_RICHTEXT;
    m_byVoice = 1;
    m_nValue = 0;  // shown
    m_nHeadType = kTextFrame;
    m_wLengthCode = 0;
    m_nX = m_nY = kNewTextPos;
    m_nCx = m_nCy = kNewTextBox;
    m_bSpriteValid = 0;
    // A text longer than a head block can hold keeps its beginning.
    const int n = pszText ? static_cast<int>(std::min<size_t>(std::strlen(pszText), kMaxNewText)) : 0;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(n) + 256]);
    if (!buffer) return;
    StreamWriter w(buffer.get());
    w.Byte(kTagStart);
    w.Word(static_cast<WORD>(-2));
    w.Byte(kTagFont);
    w.Word(static_cast<WORD>(nFont));
    w.Byte(kTagStyle);
    w.Byte(byStyle);
    w.Byte(RICHTEXT_SIZE);
    w.Word(static_cast<WORD>(nSize));
    w.Byte(kTagColour);
    w.Dword(0);
    w.Byte(kTagTag7);
    w.Dword(0);
    w.Byte(kTagTag9);
    w.Word(0);
    w.Byte(RICHTEXT_TEXT);
    w.Word(static_cast<WORD>(n));
    w.Bytes(pszText, n);
    // Without room for the text the box starts empty rather than with an older text.
    if (SetHead(static_cast<short>(w.Used()), buffer.get()) == 0) ClearHead();
}

void CTempTextMsg::InitDragingParameter(CPoint point) {
    m_ptP = ViewPosOf(*this);
    m_ptQ = CPoint(m_ptP.x + m_nCx, m_ptP.y + m_nCy);
    m_ptR = CPoint(point.x - m_ptP.x, point.y - m_ptP.y);
    m_bSpriteValid = 0;
}

void CTempTextMsg::UpdateDragingParameter(CPoint point) {
    const LONG dx = point.x - m_ptP.x - m_ptR.x, dy = point.y - m_ptP.y - m_ptR.y;
    m_ptP.Offset(dx, dy);
    m_ptQ.Offset(dx, dy);
}

void CTempTextMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    const UINT nOldAlign = pDC->SetTextAlign(kBaselineLeft);
    CRect box(m_ptP, m_ptQ);
    const int nPage = m_pDoc ? m_pDoc->GetCurrentPageNum() + 1 : 1;
    const CSize drawn = CQNTextMsg::DrawMsg(pDC, &box, m_pCtrlTool, m_pFontDatas, m_nZoom, nPage, 0);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetROP2(nOldRop);
    if (!m_bSpriteValid) {
        m_rcBound = CRect(-10, -10, std::max<LONG>(drawn.cx, m_nCx) + 10, std::max<LONG>(drawn.cy, m_nCy) + 10);
        m_bSpriteValid = 1;
    }
}

void CTempTextMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2, m_byParentType == QNOBJ_MEAS);
    m_ptP = pts[0];
    m_ptQ = pts[1];
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, m_ptP.x);
    pMsg->m_nY = StoredY(pMeas, m_ptP.y);
    pMsg->m_nCx = static_cast<short>(m_ptQ.x - m_ptP.x);
    pMsg->m_nCy = static_cast<short>(m_ptQ.y - m_ptP.y);
    // A new box carries its own text: the stream, the frame word and the shown flag.
    if (!m_pEditMsg) {
        const short nHead = static_cast<short>(m_pHead ? m_wHeadLen : 0);
        // A box whose text cannot be stored is not made (a symbol of no kind adds nothing).
        if (pMsg->SetHead(nHead, m_pHead) != nHead) {
            pMsg->m_byKind = 0;
            return;
        }
        pMsg->m_nHeadType = m_nHeadType;
        pMsg->m_nValue = m_nValue;
    }
}

// ---- dynamic -----------------------------------------------------------------------------------

CTempDynamicMsg::CTempDynamicMsg() = default;
CTempDynamicMsg::~CTempDynamicMsg() = default;

CTempDynamicMsg& CTempDynamicMsg::operator=(const CTempDynamicMsg& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempDynamicMsg::InitDragingParameter(CPoint point) {
    m_ptP = ViewPosOf(*this);
    m_ptR = CPoint(point.x - m_ptP.x, point.y - m_ptP.y);
    m_bSpriteValid = 0;
}

void CTempDynamicMsg::UpdateDragingParameter(CPoint point) { m_ptP = CPoint(point.x - m_ptR.x, point.y - m_ptR.y); }

void CTempDynamicMsg::DrawDraging(CDC* pDC) {
    if (!pDC || !m_pDoc) return;
    CTempFont font(pDC, CTempFont::MusicLogFont(pDC, m_pDoc->m_nStaffPoint * 10), kBaselineLeft);
    const CSize ext = CQNDynamicMsg::DrawMsg(pDC, static_cast<short>(m_ptP.x), static_cast<short>(m_ptP.y));
    if (!m_bSpriteValid) {
        m_rcBound = CRect(-(ext.cx / 2), -(ext.cy / 2), ext.cx + ext.cx / 2, ext.cy / 2);
        m_bSpriteValid = 1;
    }
}

void CTempDynamicMsg::MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) {
    CPoint q(point.x - m_ptR.x, point.y - m_ptR.y);
    pMeas = StorePoints(&q, 1);
    pMsg->m_nX = StoredX(pMeas, q.x);
    pMsg->m_nY = StoredY(pMeas, q.y);
    pMsg->m_byKind = QNMSG_DYNAMIC;
    pMsg->m_wLengthCode = m_wLengthCode;
    pMsg->m_dwColor = m_dwColor;
}

// ---- metronome mark ----------------------------------------------------------------------------

CTempMetronomMsg::CTempMetronomMsg() = default;
CTempMetronomMsg::~CTempMetronomMsg() = default;

CTempMetronomMsg& CTempMetronomMsg::operator=(const CTempMetronomMsg& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempMetronomMsg::Initialize() {}

void CTempMetronomMsg::InitDragingParameter(CPoint point) {
    if (!m_pEditMsg) return;
    m_byKind = m_pEditMsg->m_byKind;
    m_ptP = EditedViewPos();
    m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y + m_pEditMsg->m_nCy);
    const CPoint from = m_nPart != 0 ? m_ptQ : m_ptP;
    m_ptR = CPoint(point.x - from.x, point.y - from.y);
    m_bSpriteValid = 0;
}

void CTempMetronomMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) return;
    if (m_nPart == 0) {
        const LONG dx = point.x - m_ptP.x - m_ptR.x, dy = point.y - m_ptP.y - m_ptR.y;
        m_ptP.Offset(dx, dy);
        m_ptQ.Offset(dx, dy);
    } else {
        // Only the preview follows the corner; the mark's offsets change through the
        // symbol EndDrag adds, after the undo backup.
        m_ptQ = CPoint(point.x - m_ptR.x, point.y - m_ptR.y);
    }
}

void CTempMetronomMsg::DrawDraging(CDC* pDC) {
    if (!pDC || !m_pEditMsg) return;
    CQNMetronomMsg mark;
    mark = *m_pEditMsg;
    mark.m_nCx = static_cast<short>(m_ptQ.x - m_ptP.x);
    mark.m_nCy = static_cast<short>(m_ptQ.y - m_ptP.y);
    if (!m_bSpriteValid) {
        CRect parked(m_ptP, m_ptQ);
        parked.OffsetRect(-1000, -1000);
        const CSize ext = mark.DrawMsg(pDC, &parked, m_pCtrlTool, m_pFontDatas, m_nZoom, 0);
        m_rcBound = CRect(0, -ext.cy, ext.cx, 0);
        m_bSpriteValid = 1;
    }
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    const UINT nOldAlign = pDC->SetTextAlign(kBaselineLeft);
    CRect at(m_ptP, m_ptQ);
    mark.DrawMsg(pDC, &at, m_pCtrlTool, m_pFontDatas, 100, 0);
    pDC->SetTextAlign(nOldAlign);
    pDC->SetROP2(nOldRop);
}

void CTempMetronomMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    if (!m_pEditMsg) return;
    // The offsets the preview showed, P itself stored where the mark lands.
    const CPoint offsets(m_ptQ.x - m_ptP.x, m_ptQ.y - m_ptP.y);
    CPoint p = m_ptP;
    pMeas = StorePoints(&p, 1, m_pEditMsg->m_byParentType == QNOBJ_MEAS);
    m_ptP = p;
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, p.x);
    pMsg->m_nY = StoredY(pMeas, p.y);
    pMsg->m_nCx = static_cast<short>(offsets.x);
    pMsg->m_nCy = static_cast<short>(offsets.y);
}
