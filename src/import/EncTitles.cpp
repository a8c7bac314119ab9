// The texts of an "Ancore" title block: the three title texts of the first page, the
// page header and footer, and the copyright text repeated on pages.
#include "EncTitles.h"

#include <cstring>
#include <memory>
#include <new>

#include "EncConvert.h"
#include "EncDoc.h"
#include "../model/ByteOrder.h"
#include "../model/ErrorHandling.h"
#include "../model/QNDoc.h"
#include "../model/QNMsg.h"
#include "../model/QNObject.h"
#include "../model/QNPage.h"
#include "../render/DrawAdapters.h"

ENC_SUBTITTLE* EncSubtitle(CEncDoc* pEnc, int i) {
    return reinterpret_cast<ENC_SUBTITTLE*>(pEnc->m_byTitle + i * EncTitle::kSubtitleSize);
}
ENC_COPYRIGHT* EncCopyright(CEncDoc* pEnc, int i) {
    return reinterpret_cast<ENC_COPYRIGHT*>(pEnc->m_byTitle + EncTitle::kCopyrightAt + i * EncTitle::kCopyrightSize);
}

namespace {

// A record's text up to its zero byte, at most `room` bytes.
size_t TextLength(const BYTE* rec, size_t room) {
    const void* end = std::memchr(rec + EncTitle::szText, 0, room);
    return end ? static_cast<size_t>(static_cast<const BYTE*>(end) - (rec + EncTitle::szText)) : room;
}

// The document font of a record's font value; a value past the map gives font 0.
WORD FontOf(const CEncDoc* pEnc, const BYTE* rec) {
    return EncFontNumber(pEnc, GetLE16(rec + EncTitle::wFont));
}

// Rich-text alignments: a text placed at a page edge is aligned to that edge, so that
// it stands on the page whole rather than centred on the edge.
constexpr WORD kTextLeft = static_cast<WORD>(-2), kTextCentre = 1, kTextRight = static_cast<WORD>(-1);

int MakeText(const CEncDoc* pEnc, const BYTE* first, int count, size_t stride, size_t room, char* out, int* pWidth,
             int* pHeight, WORD align = kTextCentre) {
    if (pWidth) *pWidth = 0;
    if (pHeight) *pHeight = 0;
    BYTE* p = reinterpret_cast<BYTE*>(out);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const BYTE* rec = first + i * stride;
        const size_t len = TextLength(rec, room);
        if (len == 0) continue;
        const auto tag16 = [&](BYTE tag, WORD v) {
            p[n++] = tag;
            PutLE16(p + n, v);
            n += 2;
        };
        const auto tag32 = [&](BYTE tag, DWORD v) {
            p[n++] = tag;
            PutLE32(p + n, v);
            n += 4;
        };
        tag16(1, align);
        tag16(2, FontOf(pEnc, rec));
        p[n++] = 3;
        p[n++] = rec[EncTitle::wStyle];
        tag16(4, GetLE16(rec + EncTitle::wHeight));
        tag32(5, 0);
        tag32(7, 0);
        tag16(9, 0);
        tag16(6, static_cast<WORD>(len + 2));
        std::memcpy(p + n, rec + EncTitle::szText, len);
        n += static_cast<int>(len);
        p[n++] = '\r';
        p[n++] = '\n';
    }
    return n;
}

// Header and footer alignment: -1 left, 0 centre, 1 right; any other value centres.
BYTE HeaderAlign(short v) { return v == -1 ? 0 : (v == 1 ? 2 : 1); }

}  // namespace

int CQNDoc::EncToQNC_MakeText(CEncDoc* pEnc, ENC_SUBTITTLE* pFirst, int nCount, char* pOut, int* pWidth,
                              int* pHeight) {
    return MakeText(pEnc, pFirst->bytes, nCount, EncTitle::kSubtitleSize, EncTitle::kSubtitleTextSize, pOut, pWidth,
                    pHeight);
}

int CQNDoc::EncToQNC_MakeText(CEncDoc* pEnc, ENC_COPYRIGHT* pFirst, int nCount, char* pOut, int* pWidth,
                              int* pHeight) {
    return MakeText(pEnc, pFirst->bytes, nCount, EncTitle::kCopyrightSize, EncTitle::kCopyrightTextSize, pOut, pWidth,
                    pHeight);
}

int CQNDoc::EncToQNC_Title(CDialog*, CEncDoc* pEnc) {
    CQNPage* pPage = GetPage(0);
    if (!pEnc || !pPage) return 1;
    const LONG w = pPage->m_rcPage.right - pPage->m_rcPage.left;
    CQNMsg msg;
    msg.m_byKind = 6;
    msg.m_byVoice = 1;
    msg.m_nHeadType = 256;
    msg.m_wLengthCode = 1;
    msg.m_byParentType = QNOBJ_PAGE;
    msg.MakeMsgCtrlPoint();
    struct Group {
        int first, count;
    };
    static constexpr Group kGroups[3] = {{0, 3}, {3, 3}, {6, 4}};
    static constexpr WORD kAlign[3] = {kTextCentre, kTextLeft, kTextRight};
    char buf[4 * (29 + EncTitle::kSubtitleTextSize)];
    int y = 0;
    for (int g = 0; g < 3; ++g) {
        int cx = 0, cy = 0;
        const int n = MakeText(pEnc, EncSubtitle(pEnc, kGroups[g].first)->bytes, kGroups[g].count, EncTitle::kSubtitleSize,
                               EncTitle::kSubtitleTextSize, buf, &cx, &cy, kAlign[g]);
        if (g == 1) y = cy + 2 * m_nLineSpace;
        if (n == 0) continue;
        // A title text that cannot be stored (memory) fails the import.
        if (msg.SetHead(static_cast<short>(n), reinterpret_cast<const BYTE*>(buf)) != n) return 0;
        msg.m_nX = static_cast<short>(g == 0 ? (w - cx) / 2 : (g == 1 ? 0 : w - cx));
        msg.m_nY = static_cast<short>(g == 0 ? 0 : y);
        msg.m_nCx = msg.m_nCy = 0;
        if (!AddMsg(pPage, &msg, 0, 0)) return 0;
    }
    return 1;
}

int CQNDoc::EncToQNC_HeaderFooter(CEncDoc* pEnc, int nFirst, CQNMsg& msg) {
    BYTE rec[2][tagHEADER_FOOTER::kSize];
    size_t len[2];
    for (int i = 0; i < 2; ++i) {
        const BYTE* r = EncSubtitle(pEnc, nFirst + i)->bytes;
        len[i] = TextLength(r, EncTitle::kSubtitleTextSize);
        tagHEADER_FOOTER hf{};
        hf.nFont = static_cast<short>(FontOf(pEnc, r));
        hf.byPoint = r[EncTitle::wHeight];
        hf.byStyle = r[EncTitle::wStyle];
        hf.byAlign = HeaderAlign(static_cast<short>(GetLE16(r + EncTitle::nAlign)));
        hf.byMirror = r[EncTitle::byMirror];
        const short first = static_cast<short>(GetLE16(r + EncTitle::nFirstPage));
        hf.wFirstPage = static_cast<WORD>(first < 0 ? 0 : first);
        hf.wNumOffset = static_cast<WORD>(GetLE16(r + EncTitle::wPageStep) + 1);
        hf.byTextLen = static_cast<BYTE>(len[i]);
        hf.byReserved = 0;
        hf.ToBytes(rec[i]);
    }
    if (len[0] + len[1] == 0) return 1;
    const size_t total = 2 * tagHEADER_FOOTER::kSize + len[0] + len[1];
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[total]);
    if (!block) {
        ShowErrorMessage(1);
        return 0;
    }
    size_t at = 0;
    for (int i = 0; i < 2; ++i) {
        std::memcpy(block.get() + at, rec[i], tagHEADER_FOOTER::kSize);
        at += tagHEADER_FOOTER::kSize;
        std::memcpy(block.get() + at, EncSubtitle(pEnc, nFirst + i)->bytes + EncTitle::szText, len[i]);
        at += len[i];
    }
    return msg.SetHead(static_cast<short>(total), block.get()) == static_cast<short>(total) ? 1 : 0;
}

int CQNDoc::EncToQNC_Header(CDialog*, CEncDoc* pEnc) { return pEnc ? EncToQNC_HeaderFooter(pEnc, 10, m_HeaderMsg) : 1; }

int CQNDoc::EncToQNC_Footer(CDialog*, CEncDoc* pEnc) { return pEnc ? EncToQNC_HeaderFooter(pEnc, 12, m_FooterMsg) : 1; }

int CQNDoc::EncToQNC_Copyright(CDialog*, CEncDoc* pEnc) {
    if (!pEnc) return 1;
    CQNMsg msg;
    msg.m_byKind = 6;
    msg.m_byVoice = 1;
    msg.m_nHeadType = 0;
    msg.m_wLengthCode = 1;
    msg.m_byParentType = QNOBJ_PAGE;
    msg.MakeMsgCtrlPoint();
    char buf[EncTitle::kCopyrightCount * (29 + EncTitle::kCopyrightTextSize)];
    int cx = 0, cy = 0;
    const BYTE* rec = EncCopyright(pEnc, 0)->bytes;
    const short align = static_cast<short>(GetLE16(rec + EncTitle::nAlign));
    const WORD textAlign = align == -1 ? kTextLeft : (align == 1 ? kTextRight : kTextCentre);
    const int n = MakeText(pEnc, rec, EncTitle::kCopyrightCount, EncTitle::kCopyrightSize, EncTitle::kCopyrightTextSize,
                           buf, &cx, &cy, textAlign);
    if (n == 0) return 1;
    // A copyright text that cannot be stored or placed (memory) fails the import.
    if (msg.SetHead(static_cast<short>(n), reinterpret_cast<const BYTE*>(buf)) != n) return 0;
    // A step read as unsigned: 0xFFFF steps 65536 pages, never 0, so the walk ends.
    const LONG step = static_cast<LONG>(GetLE16(rec + EncTitle::wPageStep)) + 1;
    short x = 0;
    for (LONG p = GetLE16(rec + EncTitle::nFirstPage); p < GetPageNum(); p += step) {
        CQNPage* pPage = GetPage(static_cast<short>(p));
        const LONG w = pPage->m_rcPage.right - pPage->m_rcPage.left;
        if (align == -1) x = 0;
        else if (align == 0) x = static_cast<short>((w - cx) / 2);
        else if (align == 1) x = static_cast<short>(w - cx);
        msg.m_nX = x;
        msg.m_nY = static_cast<short>(pPage->m_rcPage.bottom - pPage->m_rcPage.top - cy);
        msg.m_nCx = msg.m_nCy = 0;
        if (!AddMsg(pPage, &msg, 0, 0)) return 0;
    }
    return 1;
}
