// Note values guessed from performed durations, and rests for the silent stretches of
// a voice: what a score built from timings (a MIDI file) needs.
#include "notation/RestGuess.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

WORD g_wGuessLength[kGuessLengths + 1] = {};

namespace {

// At most this many silent stretches are filled per call.
constexpr size_t kMaxGaps = 100;
// Divisor of the grid used when a voice's last rest only fills what is left.
constexpr short kFineGrid = 64;
// The grid code taken for 0: sixteenths.
constexpr short kDefaultGridCode = 5;
// Above this code the grid divisor no longer fits its 16-bit argument.
constexpr short kMaxGridCode = 15;

}  // namespace

void CQNMeas::PrepGuess(unsigned long dwBase) {
    g_wGuessLength[0] = 0;
    g_wGuessLength[1] = static_cast<WORD>(4 * dwBase);
    for (int i = 2; i <= kGuessLengths; ++i) g_wGuessLength[i] = static_cast<WORD>(g_wGuessLength[i - 1] >> 1);
}

short CQNMsg::CalcNoteRestKind(unsigned long dwBase, unsigned long dwDuration, short nDivisor) {
    // A grid finer than a tick (or none) has no multiples to round to.
    if (nDivisor <= 0) return -1;
    const auto q = static_cast<WORD>(4 * dwBase / static_cast<unsigned long>(nDivisor));
    if (q == 0) return -1;
    const long d = static_cast<long>((dwDuration + q / 2) / q * q);
    // Before PrepGuess the table holds no lengths and no value fits.
    if (d == 0 || g_wGuessLength[1] == 0) return -1;
    // The longest value of which the duration is more than three quarters.
    int i = 1;
    while (i <= kGuessLengths && !(g_wGuessLength[i] - g_wGuessLength[i] / 4 < d)) ++i;
    if (i > kGuessLengths) {
        m_wLengthCode = 0;
        return -1;
    }
    m_wLengthCode = static_cast<WORD>(i);
    if (i == kGuessLengths) return -1;  // the last entry only ends the search
    long r = d - g_wGuessLength[i];
    const long half = g_wGuessLength[i] >> 1;
    if (half == 0 || r < half) return 1;
    m_byDots = 1;
    r -= half;
    const long quarter = half >> 1;
    if (quarter == 0 || r < quarter) return 1;
    m_byDots = 2;
    return 1;
}

short CQNMeas::MakeRests(unsigned char byVoice, unsigned long dwBase, short nGridCode) {
    if (nGridCode <= 0) nGridCode = kDefaultGridCode;
    nGridCode = std::min(nGridCode, kMaxGridCode);
    const CQNDoc* pDoc = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->m_pDoc : nullptr;
    const short s = pDoc ? pDoc->m_nLineSpace : 0;

    if (ResetGetNextMsg(0, 1, 0) == 0) return 0;
    std::vector<std::pair<long, long>> gaps;
    long t = 0;
    short cursor = 0;
    while (CQNMsg* p = GetNextMsg(cursor)) {
        if (p->m_byVoice != byVoice || (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST)) continue;
        if (p->m_nSecondTime > t) {
            gaps.emplace_back(t, p->m_nSecondTime);
            if (gaps.size() >= kMaxGaps) break;
        }
        t = std::max(t, static_cast<long>(p->m_nSecondTime) + p->GetPlayTime());
    }
    if (gaps.empty()) return 1;
    // A measure without a time signature has no length or beats to fill.
    if (m_nNumerator <= 0 || m_nDenominator <= 0) return 0;

    const auto grid = static_cast<short>(1 << (nGridCode - 1));
    const long len = static_cast<long>(4 * dwBase * static_cast<unsigned long>(m_nNumerator) /
                                       static_cast<unsigned long>(m_nDenominator));
    if (len <= 0) return 0;
    long beat = len / m_nNumerator;
    if (t < len && gaps.size() < kMaxGaps) gaps.emplace_back(t, len);

    for (const auto& [start, end] : gaps) {
        std::unique_ptr<CQNMsg> proto(new (std::nothrow) CQNMsg);
        if (!proto) {
            ShowErrorMessage(1);
            return 0;
        }
        proto->m_pParent = this;
        proto->Initialize(m_pSystem, QNOBJ_MSG);
        proto->m_byKind = QNMSG_REST;
        proto->m_byVoice = byVoice;
        proto->m_nStemDraw = s;
        proto->m_nMarkGap = s;
        proto->m_nDotGap = 4;
        proto->m_nAcciGap = 4;
        proto->m_nSecondTime = static_cast<short>(start);
        proto->m_nStartTime = static_cast<short>(start);
        proto->m_nY = 0;
        proto->UpdateRestPosY(1);
        proto->m_nX = static_cast<short>(start * 256 / len);
        if (beat < 2) beat = 2;
        long pos = (start + beat / 2) / beat * beat;
        while (pos + beat / 4 < end) {
            const long free = len - GetCurWholeCount(byVoice, -1);
            if (free > 0) {
                short ok;
                if (free < beat) {
                    beat = free;
                    ok = proto->CalcNoteRestKind(dwBase, static_cast<unsigned long>(beat), kFineGrid);
                } else {
                    ok = proto->CalcNoteRestKind(dwBase, static_cast<unsigned long>(beat), grid);
                }
                if (ok == 1) {
                    proto->CalcPlayTime();
                    InsertNewMsg(*proto);
                }
            }
            pos += beat;
        }
    }
    return 1;
}
