// Playing a rhythm pattern under a chord: the events of a time window, their keys moved
// from the C the pattern is written on to the chord's root, third, fifth, seventh and
// bass.
#include <algorithm>
#include <new>

#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"

namespace {

// Roots above this index (G and higher) are played an octave lower, so that the
// accompaniment stays in the register it was written in.
constexpr short kLastRootInOctave = 9;
// The percussion channel, whose keys name instruments, not pitches.
constexpr BYTE kDrumChannel = 9;
// Octave of the written root; a written C at or above the next octave is the seventh,
// one below it the bass.
constexpr int kRootOctave = 5;

}  // namespace

BYTE CRtmData::GetRealMidiKey(CChordSymbol* pChord, BYTE byKey) const {
    if (!pChord) return byKey;
    int octave = byKey / 12;
    const int step = byKey % 12;
    const short nRoot = pChord->m_nRoot;
    const short nBass = pChord->m_nBass;
    // The semitones above C of the root and bass notes, from the root and bass table;
    // a number outside it names no note.
    const short bass = nBass > 0 ? procChordRtBsInfo.GetBaseMidiKey(nBass) : -1;
    if (bass >= 0 && octave < kRootOctave && step == 0) return static_cast<BYTE>((bass + 12 * octave) & 0xFF);

    const CChordSurfixInfo& info = pChord->m_Surfix.m_Info;
    const int n = info.GetSize();
    int r = step;
    if (step == 0 && octave > kRootOctave && n >= 3)
        r = info.GetAt(0) + info.GetAt(1) + info.GetAt(2) - 12;
    else if (step == 4 && n >= 1)
        r = info.GetAt(0);
    else if (step == 7 && n >= 2)
        r = info.GetAt(0) + info.GetAt(1);
    if (nRoot > kLastRootInOctave) --octave;
    const int root = std::max<short>(procChordRtBsInfo.GetRootMidiKey(nRoot), 0);
    const int key = r + root + 12 * octave;
    // The octave step-down of the lowest keys would leave the key range below 0; they
    // stay at the lowest key instead of wrapping to the top.
    if (key < 0) return 0;
    return static_cast<BYTE>(key & 0xFF);
}

int CRtmData::ConvertToPlayData(CChordSymbol* pChord, int nFrom, int nTo, int nOffset) {
    if (m_arrEvent.GetSize() == 0 || nFrom >= nTo || !pChord) return 0;
    for (int i = 0; i < m_arrPlayEvent.GetSize(); ++i) delete m_arrPlayEvent.GetAt(i);
    m_arrPlayEvent.RemoveAll();
    // 64-bit: a window far outside the pattern selects nothing rather than overflowing.
    const int64_t shift = static_cast<int64_t>(nOffset) * kRtmMeasureTime;
    int64_t from = nFrom, to = nTo;
    if (nOffset > 0) {
        from += shift;
        to += shift;
    }
    for (int i = 0; i < m_arrEvent.GetSize(); ++i) {
        const RTM_EVENT& e = *m_arrEvent.GetAt(i);
        if (e.nTime < from || e.nTime >= to) continue;
        // An event of a part the pattern does not have cannot be played.
        if (e.byPart >= m_arrPart.GetSize()) continue;
        const RTM_PART& part = *m_arrPart.GetAt(e.byPart);
        auto* pPlay = new (std::nothrow) RTM_EVENT(e);
        if (!pPlay) break;
        const BYTE channel = part.byChannel;
        if (e.byKey != 0 && channel != kDrumChannel)
            pPlay->byKey = static_cast<BYTE>((GetRealMidiKey(pChord, e.byKey) + part.nTranspose) & 0xFF);
        pPlay->nTime = static_cast<short>(e.nTime - shift);
        pPlay->byChannel = channel;
        m_arrPlayEvent.Add(pPlay);
    }
    return m_arrPlayEvent.GetSize();
}
