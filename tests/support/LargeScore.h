// A large generated score for the stream benchmark and its sanity test: every staff
// holds two voices of sixteenth notes in four-note beams, with a rest in each beam of
// the lower voice, a tie from the last note of each measure's upper voice over the bar
// to the next measure, and a lyric under the first note of every upper-voice beam.
#pragma once

#include <cstring>
#include <memory>

#include "model/ByteOrder.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

struct LargeScoreCounts {
    long notes = 0;
    long rests = 0;
    long beams = 0;
    long ties = 0;
    long lyrics = 0;
};

namespace large_score {

constexpr int kSlots = 16;         // sixteenths in a 4/4 measure
constexpr int kBeamSize = 4;
constexpr WORD kSixteenth = 5;     // length code
constexpr short kSlotWidth = 256 / kSlots;
constexpr int kLyricHeadSize = 16;

inline void SetNoteData(CQNMsg* n, BYTE key) {
    MidiNoteData data;
    data.byKey = key;
    data.byVoice = static_cast<BYTE>(n->m_byVoice - 1);
    data.dwDuration = 60;
    BYTE bytes[MidiNoteData::kSize];
    data.ToBytes(bytes);
    static_cast<void>(n->SetHead(MidiNoteData::kSize, bytes));
}

// A lyric syllable: the 16-byte unit header (font 0, plain, default size, black) and text.
inline CQNMsg* NewLyric(const char* text) {
    auto* l = new CQNMsg;
    l->m_byKind = QNMSG_LYRIC;
    l->m_nY = 0;  // verse 1
    const int n = static_cast<int>(std::strlen(text));
    BYTE head[kLyricHeadSize + 8] = {};
    PutLE32(head + 12, static_cast<DWORD>(n));
    std::memcpy(head + kLyricHeadSize, text, static_cast<size_t>(n));
    static_cast<void>(l->SetHead(static_cast<short>(kLyricHeadSize + n), head));
    return l;
}

// Fills one measure; returns the last note of the upper voice (the next measure's tie
// starts there).
inline CQNMsg* FillMeasure(CQNMeas* meas, LONG index, CQNMsg* tieFrom, short lineSpace, LargeScoreCounts& c) {
    static const char* const kSyllables[] = {"la", "lo", "li", "lu"};
    CQNMsg* last = nullptr;
    for (BYTE voice = 1; voice <= 2; ++voice) {
        for (int b = 0; b < kSlots / kBeamSize; ++b) {
            auto* beam = new CQNMsg;
            beam->m_byKind = QNMSG_BEAM;
            beam->m_byVoice = voice;
            beam->m_nX = static_cast<short>(b * kBeamSize * kSlotWidth);
            if (meas->AddMsg(beam, 1) != 1) {
                delete beam;
                return nullptr;
            }
            ++c.beams;
            for (int k = 0; k < kBeamSize; ++k) {
                const int slot = b * kBeamSize + k;
                const bool rest = voice == 2 && k == 2;
                const int step = voice == 1 ? 4 + (slot + index) % 7 : -((slot + index) % 5);
                auto* n = new CQNMsg;
                n->m_byKind = rest ? QNMSG_REST : QNMSG_NOTE;
                n->m_byVoice = voice;
                n->m_wLengthCode = kSixteenth;
                n->m_nX = static_cast<short>(slot * kSlotWidth);
                n->m_nY = rest ? static_cast<short>(-2 * lineSpace) : static_cast<short>(-step * (lineSpace / 2));
                n->m_lNoteHeight = voice == 1 ? -3 * lineSpace : 3 * lineSpace;
                n->m_wFlags = QNFLAG_BEAMED;
                if (beam->CQNObject::AddMsg(n, 1, 0) != 1) {
                    delete n;
                    return nullptr;
                }
                n->m_pParent = meas;  // beam members keep the measure as their parent
                n->m_byParentType = QNOBJ_MEAS;
                if (rest) {
                    ++c.rests;
                    continue;
                }
                SetNoteData(n, static_cast<BYTE>(60 + step));
                ++c.notes;
                if (voice == 1 && k == 0) {
                    CQNMsg* lyric = NewLyric(kSyllables[(index + b) % 4]);
                    if (n->CQNObject::AddMsg(lyric, 1, 1) != 1) {
                        delete lyric;
                        return nullptr;
                    }
                    ++c.lyrics;
                }
                if (voice == 1 && slot == 0 && tieFrom) {
                    auto* tie = new CQNMsg;
                    tie->m_byKind = QNMSG_TIE;
                    tie->m_byVoice = voice;
                    if (tieFrom->CQNObject::AddMsg(tie, 1, 1) != 1) {
                        delete tie;
                        return nullptr;
                    }
                    if (n->CQNObject::AddMsg(tie, 0, 0) != 1) return nullptr;
                    tie->m_lValue = static_cast<LONG>(tieFrom->m_dwKey);
                    tie->m_lNoteHeight = static_cast<LONG>(n->m_dwKey);
                    tieFrom->m_wFlags |= QNFLAG_TIE_FIRST;
                    n->m_wFlags |= QNFLAG_TIE_LAST;
                    ++c.ties;
                }
                if (voice == 1) last = n;
            }
        }
        meas->UpdatePlayTime(voice);
        meas->UpdateStartTime(voice, 0, 0, 0);
    }
    return last;
}

}  // namespace large_score

// A laid-out document of `staves` staves and `measures` measures filled as above; null
// when the document cannot be built. A page setup, when given, runs before the score is
// created (as a host sets paper and margins first); without one the lines have no width.
inline std::unique_ptr<CQNDoc> MakeLargeScore(short staves, LONG measures, LargeScoreCounts& counts,
                                              void (*pageSetup)(CQNDoc&) = nullptr) {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (pageSetup) pageSetup(*doc);
    if (!doc->CreateDocument(staves, measures, 1, 4, 4)) return nullptr;
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    for (short s = 0; s < staves; ++s) {
        CQNMsg* tieFrom = nullptr;
        for (LONG m = 0; m < measures; ++m) {
            CQNMeas* meas = score->GetMeas(s, static_cast<short>(m));
            if (!meas) return nullptr;
            tieFrom = large_score::FillMeasure(meas, m, tieFrom, doc->m_nLineSpace, counts);
            if (!tieFrom) return nullptr;
        }
    }
    return doc;
}
