// Tempo: the tempo of measures set over a range (set, ramp, scale, add), and metronome
// marks filled from a note value and a tempo in beats per minute.
#include <algorithm>
#include <utility>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// The glyph a note-value type shows, whether it is dotted, and the microseconds of a
// quarter note at one beat per minute of that value.
struct NoteValueType {
    short nGlyph;
    BYTE byDot;
    DWORD dwConstant;
};

NoteValueType NoteValueOf(int nType) {
    static constexpr NoteValueType kTypes[9] = {
        {1, 0, 15000000}, {2, 0, 30000000}, {3, 0, 60000000},  {4, 0, 120000000}, {5, 0, 240000000},
        {2, 1, 20000000}, {3, 1, 40000000}, {4, 1, 80000000}, {5, 1, 160000000},
    };
    if (nType < 0 || nType > 8) return {0, 0, 60000000};
    return kTypes[nType];
}

// Glyph value of a hidden note.
constexpr short kHiddenGlyph = 10;
// The flags argument.
constexpr unsigned long kShowGlyphs = 2, kParentheses = 4, kNumber = 8;
// The number in place of the second note.
constexpr WORD kNoSecondGlyph = 0xFFFF;

// A measure's tempo: a negative one is not set and reads as this; changes keep it in
// 0..kMaxTempo.
constexpr int kUnsetTempo = 120;
constexpr int kMaxTempo = 400;
constexpr int kBound = 1 << 20;

}  // namespace

void CQNDoc::SetTempo(int nFirst, int nLast, int nValue, int nEndValue, int nMode) {
    if (!IsEnoughMemory(1000000)) return;
    if (nLast < nFirst) std::swap(nFirst, nLast);
    // No score has this many measures nor a tempo this large; held here, the ramp's
    // differences cannot overflow.
    for (int* p : {&nFirst, &nLast, &nValue, &nEndValue}) *p = std::clamp(*p, -kBound, kBound);
    CQNSystem* pSystem = MainSystem();
    CQNStaff* pFirstStaff = pSystem && pSystem->GetStaffNum() > 0 ? pSystem->GetStaff(0) : nullptr;
    if (!pFirstStaff) return;
    // The walk ends with the first staff's measures; the ramp still runs over the range
    // as given.
    const int nEnd = std::min<LONG>(nLast, pFirstStaff->GetMeasNum() - 1);
    // A step of its own; every measure is backed up before the first tempo changes.
    ResetBackup();
    for (int i = std::max(nFirst, 0); i <= nEnd; ++i) {
        for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
            CQNMeas* pMeas = GetMeasure(i, s, 0);
            if (!pMeas) break;
            if (!pMeas->ObjectBackup()) return;
        }
    }
    for (int i = std::max(nFirst, 0); i <= nEnd; ++i) {
        for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
            CQNMeas* pMeas = GetMeasure(i, s, 0);
            if (!pMeas) break;
            // Worked out in full width, so that no step wraps around 16 bits.
            LONG tempo = pMeas->m_nTempo < 0 ? kUnsetTempo : pMeas->m_nTempo;
            switch (nMode) {
                case 0:
                    tempo = nValue;
                    break;
                case 1:
                    tempo = nFirst != nLast ? nValue + MulDiv(i - nFirst, nEndValue - nValue, nLast - nFirst) : nValue;
                    break;
                case 2:
                    tempo = MulDiv(tempo, nValue, 100);
                    break;
                case 3:
                    tempo = std::clamp<LONG>(tempo + nValue, 0, kMaxTempo);
                    break;
                default:
                    break;
            }
            if (tempo < 0) tempo = kUnsetTempo;
            pMeas->m_nTempo = static_cast<short>(std::min<LONG>(tempo, kMaxTempo));
        }
    }
    m_bModified = 1;
}

int CQNDoc::SetTempoSign(CQNMsg* pMark, int nType1, int nBpm, int nType2, unsigned char* pBytes, int nLength,
                         unsigned long dwFlags) {
    // A tempo of no beats has no duration to store, and a head block is at most a
    // 16-bit length: both are refused with the mark untouched.
    if (!pMark || nBpm <= 0 || nLength < 0 || nLength > 0x7FFF || (nLength > 0 && !pBytes)) return 0;
    pMark->m_nSecondTime = pMark->m_nX;
    pMark->m_nValue = 0;
    pMark->m_wFlags = 1;
    if (nLength > 0) {
        if (pMark->SetHead(static_cast<short>(nLength), pBytes) != nLength) return 0;
    } else {
        pMark->ClearHead();
    }

    const NoteValueType first = NoteValueOf(nType1);
    pMark->m_nHeadType = first.nGlyph;
    pMark->m_byAccidental = first.byDot;
    pMark->m_lNoteHeight = static_cast<LONG>(first.dwConstant / static_cast<DWORD>(nBpm));
    if (dwFlags & kNumber) {
        pMark->m_wLengthCode = kNoSecondGlyph;
        pMark->m_lValue = nType2;
    } else {
        const NoteValueType second = NoteValueOf(nType2);
        pMark->m_wLengthCode = static_cast<WORD>(second.nGlyph);
        pMark->m_byDots = second.byDot;
    }
    if (!(dwFlags & kShowGlyphs)) {
        pMark->m_nHeadType = kHiddenGlyph;
        pMark->m_wLengthCode = static_cast<WORD>(kHiddenGlyph);
        pMark->m_byAccidental = 0;
        pMark->m_byDots = 0;
    }
    if (dwFlags & kParentheses) pMark->m_byParen = 1;
    pMark->m_byVoice = 2;
    m_bModified = 1;
    return 1;
}
