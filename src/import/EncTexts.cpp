// The symbols of an "Ancore" measure that carry text: measure texts in several fonts,
// metronome marks, lyric syllables and chord symbols.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "EncConvert.h"
#include "EncDoc.h"
#include "EncRecords.h"
#include "EncSymbol.h"
#include "../chords/ChordSymbol.h"
#include "../model/ByteOrder.h"
#include "../model/ErrorHandling.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"
#include "../platform/String.h"
#include "../render/DrawAdapters.h"

namespace {

// The measure text's data by byte offset.
namespace Text {
constexpr int wLeft = 4, wTop = 6, wMeasNumb = 8, wRight = 10, wBottom = 12, wFontAlign = 20, wStringNo = 22;
}  // namespace Text
// The metronome mark's data by byte offset.
namespace Tempo {
constexpr int wX = 0, wY = 2, byNote1 = 18, byNote2 = 19, wTempo = 20, wFont = 22, wHeight = 24, byStyle = 26;
}  // namespace Tempo
// The lyric's data by byte offset.
namespace Lyric {
constexpr int wX = 0, wFont = 2, wPoint = 4, szText = 10;
}  // namespace Lyric

// Rich-text tags of a measure text's head.
enum : BYTE { kTagAlign = 1, kTagFont = 2, kTagStyle = 3, kTagHeight = 4, kTagColour = 5, kTagRun = 6, kTagLine = 7,
              kTagBreak = 10 };

// A font at or beyond this height is no measure text.
constexpr WORD kMaxTextHeight = 128;

class Stream {
public:
    void Byte(BYTE v) { m_bytes.push_back(v); }
    void Word(WORD v) {
        Byte(static_cast<BYTE>(v));
        Byte(static_cast<BYTE>(v >> 8));
    }
    void Tag(BYTE tag) { Byte(tag); }
    void Run(const char* p, size_t n) {
        Tag(kTagRun);
        Word(static_cast<WORD>(n));
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    // A run's characters as text chunks: a chunk ends after CR LF, after a lone CR (a LF
    // is added) or at a 0x04, which is dropped for a line break tag.
    void Chunks(const char* p, size_t n) {
        std::string chunk;
        for (size_t i = 0; i < n; ++i) {
            const char c = p[i];
            if (c == EncText::kEndMark) {
                Run(chunk.data(), chunk.size());
                Tag(kTagBreak);
                chunk.clear();
                continue;
            }
            chunk += c;
            if (c != '\r') continue;
            if (i + 1 < n && p[i + 1] == '\n') ++i;
            chunk += '\n';
            Run(chunk.data(), chunk.size());
            chunk.clear();
        }
        if (!chunk.empty()) Run(chunk.data(), chunk.size());
    }
    std::vector<BYTE> m_bytes;
};

BYTE NoteValueType(BYTE code) { return static_cast<BYTE>((code & 0x7F) + ((code & 0x80) ? 4 : 0)); }

bool Hidden(const CEncSymbol* pSymbol) { return GetLE16(pSymbol->m_byHead + EncSymbolHead::wTime) == 0xFFFF; }

// The LINE record's staff record of a symbol's staff, null when it has none.
const BYTE* LineStaff(const CEncSystem* pLine, const CEncSymbol* pSymbol) {
    const int s = pSymbol->GetStaffIndex();
    if (!pLine || s < 0 || s >= pLine->m_arrStaff.GetSize()) return nullptr;
    return pLine->m_arrStaff.GetAt(s)->m_byRecord;
}

}  // namespace

int CQNDoc::EncToQNC_MeasText(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                              BYTE byVoice, int m) {
    const WORD index = pSymbol->DataWord(Text::wStringNo);
    // A text number past the TEXT chunk names no text.
    if (index >= pEnc->m_arrText.GetSize()) return 1;
    const ENC_TEXTDATA* pText = pEnc->m_arrText.GetAt(index);
    const short left = static_cast<short>(pSymbol->DataWord(Text::wLeft));
    const short top = static_cast<short>(pSymbol->DataWord(Text::wTop));
    const LONG width = EncSpan(pEnc, m, left, static_cast<short>(pSymbol->DataWord(Text::wRight)),
                               pSymbol->DataWord(Text::wMeasNumb), true);
    CQNMsg msg;
    msg.m_byKind = QNMSG_RICHTEXT;
    msg.m_byVoice = byVoice;
    msg.m_nValue = 0;
    msg.m_nHeadType = 256;
    msg.m_wLengthCode = 0;
    msg.m_nX = pTarget->AbsXToMeasX(left);
    msg.m_nY = static_cast<short>(m_nLineSpace + top);
    msg.m_nCx = static_cast<short>(width);
    msg.m_nCy = static_cast<short>(static_cast<short>(pSymbol->DataWord(Text::wBottom)) - top);

    const COLORREF colour = EncSymbolColour(pEnc, pSymbol);
    const size_t length = static_cast<size_t>(pText->nStringLen);
    Stream out;
    try {
        out.Tag(kTagAlign);
        out.Word(pSymbol->DataWord(Text::wFontAlign));
        for (int j = 0; j < pText->wPosCount; ++j) {
            const WORD pos = GetLE16(pText->pPos + EncText::kPosSize * j);
            const WORD property = GetLE16(pText->pPos + EncText::kPosSize * j + 2);
            // A run outside its text or naming no attribute is left out.
            if (pos > length || property >= pText->wSubTextCount) continue;
            const BYTE* a = pText->pSubText + EncText::kSubTextSize * property;
            const WORD height = GetLE16(a + 2);
            if (height >= kMaxTextHeight || width < height / 2) return 1;
            out.Tag(kTagFont);
            out.Word(EncFontNumber(pEnc, GetLE16(a)));
            out.Tag(kTagStyle);
            out.Byte(a[4]);
            out.Tag(kTagHeight);
            out.Word(height);
            out.Tag(kTagColour);
            for (int shift = 24; shift >= 0; shift -= 8) out.Byte(static_cast<BYTE>(colour >> shift));
            out.Tag(kTagLine);
            for (int i = 0; i < 4; ++i) out.Byte(0);
            size_t end = length;
            if (j + 1 < pText->wPosCount) end = GetLE16(pText->pPos + EncText::kPosSize * (j + 1));
            if (end > length) end = length;
            if (end > pos) out.Chunks(pText->pszString + pos, end - pos);
        }
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(1);
        return 0;
    }
    // A head block holds at most a signed 16-bit length.
    if (out.m_bytes.size() > 0x7FFF) return 1;
    const short size = static_cast<short>(out.m_bytes.size());
    if (msg.SetHead(size, out.m_bytes.data()) != size) {
        ShowErrorMessage(1);
        return 0;
    }
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_Metronome(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                               BYTE byVoice, int) {
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    CQNMsg msg;
    msg.m_byKind = QNMSG_METRONOME;
    msg.m_byVoice = byVoice;
    msg.m_byParen = 0;
    msg.m_wFlags = 1;
    msg.m_nX = pTarget->AbsXToMeasX(static_cast<short>(pSymbol->DataWord(Tempo::wX)));
    msg.m_nY = static_cast<short>(3 * ls - static_cast<short>(pSymbol->DataWord(Tempo::wY)) * half);
    const BYTE noteA = NoteValueType(pSymbol->DataByte(Tempo::byNote1));
    const WORD tempo = pSymbol->DataWord(Tempo::wTempo);
    // Without a tempo the mark is an equation of two note values.
    const BYTE noteB = tempo == 0 ? NoteValueType(pSymbol->DataByte(Tempo::byNote2)) : 0;
    BYTE head[5];
    PutLE16(head, EncFontNumber(pEnc, pSymbol->DataWord(Tempo::wFont)));
    PutLE16(head + 2, pSymbol->DataWord(Tempo::wHeight));
    head[4] = pSymbol->DataByte(Tempo::byStyle);
    // The tempo is never 0 here: only its head block can fail, for want of memory.
    if (!SetTempoSign(&msg, noteA, tempo ? tempo : 120, tempo ? tempo : noteB, head, sizeof head, tempo ? 10 : 2)) {
        ShowErrorMessage(1);
        return 0;
    }
    msg.m_dwColor = EncSymbolColour(pEnc, pSymbol);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_Lyric(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                           CQNMeas* pTarget, BYTE byVoice) {
    if (Hidden(pSymbol)) return 1;
    const BYTE* r = LineStaff(pLine, pSymbol);
    const int verse = byVoice - 1;
    // The measure keeps eight verse lines: a verse number beyond them has no line.
    if (!r || verse < 0 || verse >= kLyricVerses) return 1;
    const short x = pTarget->AbsXToMeasX(
        static_cast<short>(pSymbol->DataWord(Lyric::wX) + pRecord->m_byRecord[EncMeas::byPakArea]));
    CQNMsg* pNote = nullptr;
    for (int bNotesOnly = 1; bNotesOnly >= 0 && !pNote; --bNotesOnly) {
        CQNMsg* pRight = pTarget->GetNearestRightOfX(0, x, bNotesOnly, 1);
        CQNMsg* pLeft = pTarget->GetNearestLeftOfX(0, x, bNotesOnly, 1);
        // The left note wins a tie.
        pNote = pRight && (!pLeft || pRight->m_nX - x < x - pLeft->m_nX) ? pRight : pLeft;
    }
    if (!pNote) return 1;

    // The syllable runs to its zero byte, at most to the end of the record.
    size_t n = 0;
    const LONG room = pSymbol->m_nDataLen - Lyric::szText;
    const char* text = room > 0 ? reinterpret_cast<const char*>(pSymbol->m_pData + Lyric::szText) : "";
    while (room > 0 && n < static_cast<size_t>(room) && text[n] != 0) ++n;
    if (n > 0xFF) n = 0xFF;
    const WORD point = pSymbol->DataWord(Lyric::wPoint);
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);

    pTarget->m_bLyricY = 1;
    CQNMsg msg;
    msg.m_byKind = QNMSG_LYRIC;
    msg.m_byVoice = pNote->m_byVoice;
    LONG dx = MulDiv(x - pNote->m_nX, pTarget->m_nWidth, 256);
    if (pSymbol->m_byHead[EncSymbolHead::byParam1] == 4) dx += static_cast<LONG>(n / 2) * (point / 2);
    msg.m_nX = static_cast<short>(dx);
    msg.m_nY = static_cast<short>(verse);
    pTarget->m_nLyricY[verse] = static_cast<short>(
        ls - static_cast<signed char>(r[EncLineStaff::bySongPos + verse]) * half - static_cast<short>(point) + half);

    std::vector<BYTE> head;
    try {
        head.resize(tagLYRICSUNIT::kSize + n);
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(1);
        return 0;
    }
    tagLYRICSUNIT unit{};
    unit.wFont = EncFontNumber(pEnc, pSymbol->DataWord(Lyric::wFont));
    unit.wStyle = 0;
    unit.dwPoint = point;
    unit.dwColor = 0;
    unit.dwLength = static_cast<DWORD>(n);
    unit.ToBytes(head.data());
    if (n) std::memcpy(head.data() + tagLYRICSUNIT::kSize, text, n);
    if (msg.SetHead(static_cast<short>(head.size()), head.data()) != static_cast<short>(head.size())) {
        ShowErrorMessage(1);
        return 0;
    }
    msg.m_dwColor = EncSymbolColour(pEnc, pSymbol);
    return AddMsg(pNote, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_ChordSymbol(CEncDoc* pEnc, CEncSystem* pLine, CEncMeas* pRecord, CEncSymbol* pSymbol,
                                 CQNMeas* pTarget, BYTE byVoice) {
    if (Hidden(pSymbol)) return 1;
    CString name;
    // A suffix number past the table gives no chord.
    if (!pSymbol->GetSufix(name)) return 1;
    const BYTE* r = LineStaff(pLine, pSymbol);
    const short half = static_cast<short>(m_nLineSpace / 2);
    CChordSymbol chord;
    chord.m_byKind = QNMSG_CHORD;
    chord.m_byVoice = byVoice;
    chord.m_nX = pTarget->AbsXToMeasX(
        static_cast<short>(pSymbol->DataWord(0) + pRecord->m_byRecord[EncMeas::byPakArea]));
    chord.m_nY = static_cast<short>((2 - (r ? r[EncLineStaff::byChordLabel] : 0)) * half);
    const BYTE root = pSymbol->DataByte(2), bass = pSymbol->DataByte(3);
    const BYTE param = pSymbol->m_byHead[EncSymbolHead::byParam1];
    // Where the chord's conversion reads the file's codes.
    chord.m_nRoot = root & 0x0F;
    chord.m_nCx = static_cast<short>(root >> 4);
    if (param & 0x02) {
        chord.m_nBass = bass & 0x0F;
        chord.m_nCy = static_cast<short>(bass >> 4);
    } else {
        chord.m_nBass = -1;
    }
    chord.m_nHeadType = (param & 0x04) ? 1 : 0;
    chord.MakeFromEncChordSymbol(name);
    chord.m_dwColor = EncSymbolColour(pEnc, pSymbol);
    return AddMsg(pTarget, &chord, 1, 0) ? 1 : 0;
}
