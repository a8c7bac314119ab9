// The large score (LargeScore.h) entered as a host's editor enters it: every staff holds
// two voices of sixteenths, beamed by the engine as they come in, a rest in each group
// of the lower voice, the upper voice tied over every bar (so also from line to line)
// and a syllable under the first note of each of its groups. Shared by the benchmarks
// that time drawing and editing on it, so that both see the same score.
#pragma once

#include <memory>

#include "HostEntry.h"
#include "LargeScore.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"

namespace host {

// The page setup for this score: the settings' paper and margins, 20 mm above the first
// line, no indent, staves 14 line spacings apart (between two staves hang the lower
// voice's stems and its words, and the next staff's upper voice rises) and lines 10.
inline void LargeScorePageSetup(CQNDoc& doc) {
    doc.SetSymbolSize();
    CQNCtrlTool& settings = doc.m_CtrlTool;
    doc.m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                    200, 0, 10, 14, POINT{settings.m_lDpiX, settings.m_lDpiY});
    // The view spaces a new score's lines and staves by the settings when it first draws it.
    settings.m_wSetting15 = 10;
    settings.m_wSetting17 = 14;
}

// The words stand below the lower voice's stems.
constexpr int kLargeScoreLyricLine = 7;

// The score's notes, entered: sixteenths in two voices, stems up in the upper and down
// in the lower one; unbeamed, every note and rest stands on its own. Null when the
// engine refuses a note.
inline std::unique_ptr<CQNDoc> EnterLargeScore(short staves, LONG measures, bool unbeamed = false) {
    using namespace large_score;
    static const char* const kSyllables[] = {"la", "lo", "li", "lu"};
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    LargeScorePageSetup(*doc);
    if (!doc->CreateDocument(staves, measures, 1, 4, 4)) return nullptr;
    doc->m_CtrlTool.m_byNoteDirection[0] = 1;
    doc->m_CtrlTool.m_byNoteDirection[1] = 2;
    const int sixteenth = kQuarter / 4;
    for (short st = 0; st < staves; ++st) {
        CQNMsg* tieFrom = nullptr;
        for (LONG m = 0; m < measures; ++m) {
            for (BYTE voice = 1; voice <= 2; ++voice) {
                for (int slot = 0; slot < kSlots; ++slot) {
                    const int k = slot % kBeamSize;
                    const int tick = slot * sixteenth;
                    if (voice == 2 && k == 2) {
                        Enter(*doc, QNMSG_REST, st, m, tick, kSixteenth, 4, voice, 0, !unbeamed);
                        continue;
                    }
                    const int step = voice == 1 ? 4 + (slot + m) % 7 : -((slot + m) % 5);
                    CQNMsg* n = Enter(*doc, QNMSG_NOTE, st, m, tick, kSixteenth, static_cast<short>(step), voice, 0,
                                      !unbeamed);
                    if (!n) return nullptr;
                    if (voice != 1) continue;
                    if (k == 0)
                        Lyric(*doc, n, 0, kSyllables[(m + slot / kBeamSize) % 4], 0, kLargeScoreLyricLine);
                    if (slot == 0 && tieFrom) Tie(*doc, tieFrom, n);
                    tieFrom = n;
                }
            }
        }
    }
    return doc;
}

}  // namespace host
