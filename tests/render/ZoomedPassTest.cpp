// What a drawing pass keeps in the document does not depend on the zoom it drew at: a
// score saved after a pass at any zoom is the score saved after a pass at 100 %, both
// for what every pass measures again (a lyric's box) and for what the first drawing
// fixes for good (an ending's height and text place, the notes' offset after a tempo
// mark's text).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AncoreRead.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "PlatformFixture.h"
#include "StreamFixture.h"
#include "StreamRecordMap.h"
#include "render/ScoreView.h"

namespace {

class ZoomedPassTest : public MusicFontTest {
protected:
    // A screen pass over every page at a zoom, as a host repaints a zoomed window.
    static void DrawAt(CQNDoc& doc, short zoom) {
        HDC hdc = platform::CreateRasterDC(1, 1, 96);
        ASSERT_NE(hdc, nullptr);
        CDC dc;
        dc.Attach(hdc);
        for (short p = 0; p < doc.GetPageNum(); ++p) {
            ASSERT_EQ(doc.m_View.QNOpen(&dc, &doc, 0), 1);
            ASSERT_EQ(doc.m_View.QNSetExpandTimes(zoom, zoom), 1);
            doc.m_View.QNSetOrgXY(0, 0);
            doc.m_View.QNDrawPage(*doc.GetPage(p), CRect(0, 0, 32767, 32767), p);
            doc.m_View.QNClose();
        }
        dc.Detach();
        ::DeleteDC(hdc);
    }

    // Two staves of eight measures laid out: quarters with a lyric under each first one,
    // then, not yet drawn, a tempo mark with a text over the first measure and endings
    // over measures 4 and 5 to 6.
    static std::unique_ptr<CQNDoc> EnteredScore() {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(7);
        if (doc->CreateDocument(2, 8, 1, 4, 4) != 1) return nullptr;
        static const char* const kWords[] = {"Sing", "a", "song", "of", "zoom", "and", "ink", "now"};
        for (LONG m = 0; m < 8; ++m) {
            for (int q = 0; q < 4; ++q) {
                CQNMsg* n = host::Note(*doc, 0, m, q * host::kQuarter, 3, static_cast<short>(2 + (m + q) % 5));
                if (q == 0) host::Lyric(*doc, n, 0, kWords[m]);
            }
            host::Note(*doc, 1, m, 0, 1, 2);
        }
        host::LayOut(*doc);

        const BYTE head[] = {0, 0, 12, 0, 0, 0, 0, 12, 0, 1, 'A', 'l', 'l', 'e', 'g', 'r', 'o'};
        CQNMsg tempo;
        tempo.m_byKind = QNMSG_METRONOME;
        tempo.m_byVoice = 1;
        tempo.m_wFlags = 1;  // the newer mark, with its text
        tempo.m_nHeadType = 3;
        tempo.m_wLengthCode = 0xFF;
        tempo.m_lValue = 112;
        tempo.m_nY = static_cast<short>(-6 * doc->m_nLineSpace);
        if (tempo.SetHead(static_cast<short>(sizeof head), head) != static_cast<short>(sizeof head) ||
            !doc->InsertNewMsg(0, 0, &tempo))
            return nullptr;
        doc->JumpToMeas(4);
        if (doc->SetEndingRepeat(4, 4, 0, "1.", 0) != 1 || doc->SetEndingRepeat(5, 6, 0, "2.", 0) != 1) return nullptr;
        return doc;
    }
};

TEST_F(ZoomedPassTest, SavingAfterAPassAtAnyZoomGivesTheBytesOfAPassAt100) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<CQNDoc>()> make;
    } scores[] = {
        {"entered score", EnteredScore},
        {"imported Ancore song", [] { return ancore::Imported(ancore::SongFile(), false); }},
    };
    for (const auto& score : scores) {
        SCOPED_TRACE(score.name);
        auto reference = score.make();
        ASSERT_NE(reference, nullptr);
        DrawAt(*reference, 100);
        const streambytes::Bytes want = ExpectSaved(*reference);
        for (const short zoom : {1, 50, 200, 400, 3200}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom));
            // The zoomed pass is the score's first since it was made, and a repaint at
            // that zoom of a score drawn at 100 % before.
            auto first = score.make();
            ASSERT_NE(first, nullptr);
            DrawAt(*first, zoom);
            const streambytes::Bytes got = ExpectSaved(*first);
            EXPECT_EQ(streammap::DifferingRecord(*first, got, want), "");
            DrawAt(*reference, zoom);
            const streambytes::Bytes repainted = ExpectSaved(*reference);
            EXPECT_EQ(streammap::DifferingRecord(*reference, repainted, want), "");
            DrawAt(*reference, 100);
        }
    }
}

}  // namespace
