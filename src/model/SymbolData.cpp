// Head blocks of old-form chord texts and fret boards, the rich-text summary and the
// refit of custom symbols.
#include "model/SymbolData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chords/CustomSymbol.h"
#include "model/ByteOrder.h"
#include "model/QNMsg.h"

int ChordLetterCode(char c) {
    switch (c) {
        case ' ': return 7;
        case 'A': case 'a': return 5;
        case 'B': case 'b': return 6;
        case 'C': case 'c': return 0;
        case 'D': case 'd': return 1;
        case 'E': case 'e': return 2;
        case 'F': case 'f': return 3;
        case 'G': case 'g': return 4;
        default: return -1;
    }
}

namespace {

bool IsChordLetter(char c) { return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g'); }

// Writes into the head block, never past its end.
class HeadWriter {
public:
    HeadWriter(BYTE* p, int len) : p_(p), len_(len) {}
    void Put(int at, BYTE v) {
        if (p_ && at >= 0 && at < len_) p_[at] = v;
    }

private:
    BYTE* p_;
    int len_;
};

}  // namespace

short CQNMsg::TextToQNMsg(CString strText) {
    m_byKind = QNMSG_OLDCHORD;
    m_nHeadType = 0;
    const int len = strText.GetLength();
    if (len == 0) return 0;
    // The parse writes at most the text's length plus one byte; a head block shorter
    // than that (or none) is grown first, keeping what it held.
    if (len + 1 > 32767) return 0;
    if (!m_pHead || m_wHeadLen < len + 1) {
        std::vector<BYTE> grown(static_cast<size_t>(len + 1), 0);
        if (m_pHead) std::memcpy(grown.data(), m_pHead, m_wHeadLen);
        if (SetHead(static_cast<short>(len + 1), grown.data()) != len + 1) return 0;
    }
    HeadWriter head(m_pHead, m_wHeadLen);
    const char* text = strText;

    // Bass after the last '/', when a letter follows it.
    int bodyLen = len;
    int bassAt = -1;
    const int slash = strText.ReverseFind('/');
    if (slash > 0 && slash < len - 1 && IsChordLetter(text[slash + 1])) {
        bodyLen = slash;
        bassAt = slash + 1;
    }

    // Tensions in parentheses; whatever follows the ')' is dropped.
    int tensionAt = -1, tensionLen = 0;
    const char* open = static_cast<const char*>(std::memchr(text, '(', static_cast<size_t>(bodyLen)));
    if (open) {
        const int q = static_cast<int>(open - text);
        const char* close = static_cast<const char*>(std::memchr(text, ')', static_cast<size_t>(bodyLen)));
        tensionAt = q + 1;
        if (!close)
            tensionLen = bodyLen - q - 1;
        else
            tensionLen = std::max(0, static_cast<int>(close - text) - q - 1);
        bodyLen = q;
    }

    int w = 0;
    if (bodyLen > 0) {
        m_nValue = 0;
        m_lValue = 0;
        int i = 0;
        const int code = ChordLetterCode(text[i++]);
        if (code >= 0) m_wLengthCode = static_cast<WORD>(code);
        if (i < bodyLen && text[i] == '#') {
            m_nValue = 1;
            ++i;
        } else if (i < bodyLen && text[i] == 'b') {
            m_nValue = 2;
            ++i;
        }
        const int suffixLen = bodyLen - i;
        m_lValue = suffixLen;
        for (int k = 0; k < suffixLen; ++k) head.Put(k, static_cast<BYTE>(text[i + k]));
        head.Put(suffixLen, 0);
        w = suffixLen;
    }

    m_nCy = 0;
    if (tensionLen > 0) {
        int start = tensionAt;
        const int end = tensionAt + tensionLen;
        while (true) {
            int stop = start;
            while (stop < end && text[stop] != ',') ++stop;
            const int pieceLen = stop - start;
            ++m_nCy;
            head.Put(w, static_cast<BYTE>(pieceLen));
            for (int k = 0; k < pieceLen; ++k) head.Put(w + 1 + k, static_cast<BYTE>(text[start + k]));
            head.Put(w + 1 + pieceLen, 0);
            w += pieceLen + 1;
            if (stop >= end) break;
            start = stop + 1;
        }
    }

    m_nCx = -1;
    if (bassAt >= 0 && IsChordLetter(text[bassAt])) {
        head.Put(w, static_cast<BYTE>(ChordLetterCode(text[bassAt])));
        m_nCx = 0;
        if (bassAt + 1 < len) {
            if (text[bassAt + 1] == '#')
                m_nCx = 1;
            else if (text[bassAt + 1] == 'b')
                m_nCx = 2;
        }
    }
    return 1;
}

void CQNMsg::FretDataToMsg(tagFRETDATA fretData) {
    // A text longer than the block has room for is cut to that room.
    const int n = std::min<int>(fretData.byTextLen, kMaxFretText);
    BYTE block[kFretBlockSize] = {};
    std::memcpy(block, fretData.szText, static_cast<size_t>(n));
    std::memcpy(block + n, fretData.byFret, sizeof fretData.byFret);
    const short size = n == 0 ? 8 : kFretBlockSize;
    if (SetHead(size, block) != size) return;
    m_byKind = QNMSG_OLDFRET;
    m_wLengthCode = static_cast<WORD>(fretData.nRoot);
    m_nValue = fretData.nAcci;
    m_lValue = n;
}

int CQNMsg::GetTextInfo(CString& str) {
    if (m_byKind != QNMSG_RICHTEXT && m_byKind != QNMSG_RICHTEXT2) return -1;
    str.Empty();
    int result = 0;
    const int len = m_pHead ? m_wHeadLen : 0;
    int i = 0;
    // An item that runs past the end of the stream ends the walk.
    while (i < len) {
        const BYTE type = m_pHead[i++];
        int payload = 0;
        switch (type) {
            case 1: case 2: case 9: payload = 2; break;
            case 3: payload = 1; break;
            case RICHTEXT_SIZE: {
                if (len - i < 2) return result;
                result = std::max<int>(result, static_cast<short>(GetLE16(m_pHead + i)));
                payload = 2;
                break;
            }
            case 5: case 7: payload = 4; break;
            case RICHTEXT_TEXT: {
                if (len - i < 2) return result;
                const int textLen = GetLE16(m_pHead + i);
                if (len - i - 2 < textLen) return result;
                const BYTE* text = m_pHead + i + 2;
                const void* zero = std::memchr(text, 0, static_cast<size_t>(textLen));
                const int n = zero ? static_cast<int>(static_cast<const BYTE*>(zero) - text) : textLen;
                str += CString(reinterpret_cast<const char*>(text), n);
                payload = 2 + textLen;
                break;
            }
            default: break;
        }
        if (len - i < payload) return result;
        i += payload;
    }
    return result;
}

void CQNMsg::ModifyCustomSymbol(int nMode) {
    BYTE* pHead = nullptr;
    const short len = GetHead(pHead);
    if (!pHead || len <= 0) return;
    CCustomSymbol symbol;
    // A block whose counts do not fit it is left as it is.
    if (!symbol.ReadDataBlock(pHead, len)) return;

    CRect u(0, 0, 0, 0);
    for (POSITION pos = symbol.m_listObject.GetHeadPosition(); pos;) {
        const CRect r = symbol.m_listObject.GetNext(pos)->GetBoundingRect(0);
        u.UnionRect(&u, &r);
    }
    u.NormalizeRect();
    // An axis without extent has nothing to scale: factor 1 there.
    auto factor = [](long size, long extent) -> float {
        if (extent == 0) return 1.0f;
        return static_cast<float>(static_cast<long long>(size) * 10000 / extent) / 10000.0f;
    };
    const float fx = factor(m_nCx, u.Width());
    const float fy = factor(m_nCy, u.Height());
    for (POSITION pos = symbol.m_listObject.GetHeadPosition(); pos;)
        symbol.m_listObject.GetNext(pos)->ResizeObject(nMode, fx, fy);

    CRect v(0, 0, 0, 0);
    for (POSITION pos = symbol.m_listObject.GetHeadPosition(); pos;) {
        const CRect r = symbol.m_listObject.GetNext(pos)->GetBoundingRect(0);
        v.UnionRect(&v, &r);
    }
    const POINT back{-v.left, -v.top};
    for (POSITION pos = symbol.m_listObject.GetHeadPosition(); pos;)
        symbol.m_listObject.GetNext(pos)->OffsetStroke(back);

    // A drawing whose block would outgrow a head block keeps the block it had.
    CByteArray block;
    if (!symbol.WriteDataBlock(block)) return;
    if (SetHead(static_cast<short>(block.GetSize()), block.GetData()) != block.GetSize()) return;
    m_nX = static_cast<short>(m_nX + v.left);
    m_nY = static_cast<short>(m_nY + v.top);
    m_nCx = static_cast<short>(v.Width());
    m_nCy = static_cast<short>(v.Height());
    MakeMsgCtrlPoint();
}
