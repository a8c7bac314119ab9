// The whole road a host takes: a score entered through the engine's routines is saved,
// read into a fresh document, laid out and drawn page by page; every note head, rest,
// staff name and syllable comes out exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "File.h"
#include "HostEntry.h"
#include "PlatformFixture.h"
#include "RecordingDC.h"
#include "model/QNBlock.h"
#include "model/QNPage.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

constexpr LONG kMeasures = 6;

class ScoreRoadTest : public PlatformTest {
protected:
    // What the score holds, counted while it is entered.
    std::map<BYTE, int> heads;  // glyph -> note heads of that glyph
    std::map<BYTE, int> rests;  // glyph -> rests of that glyph
    std::map<std::string, int> syllables;
    int ties = 0;

    CQNMsg* Note(CQNDoc& doc, short staff, LONG meas, int tick, WORD code, short step) {
        CQNMsg* n = host::Note(doc, staff, meas, tick, code, step);
        if (n) ++heads[codeStdHead[code]];
        return n;
    }
    void Rest(CQNDoc& doc, short staff, LONG meas, int tick, WORD code) {
        // A half rest is the whole rest's block drawn on a line.
        if (host::Rest(doc, staff, meas, tick, code)) ++rests[codeRest[code == 2 ? 1 : code]];
    }
    void Lyric(CQNDoc& doc, CQNMsg* note, const std::string& text) {
        if (host::Lyric(doc, note, 0, text.c_str())) ++syllables[text];
    }

    // Two staves of kMeasures measures, two to a line: a melody with a chord, a beamed
    // pair of eighths and a lyric in every measure, each measure's last note tied over
    // the bar to the next one's first, so that ties also run from one line to the next;
    // a bass of half notes and half rests.
    std::unique_ptr<CQNDoc> Entered() {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(7);
        const CQNCtrlTool& settings = doc->m_CtrlTool;
        doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy},
                                         settings.m_rcMargin, 200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
        doc->m_FileInfo.m_nMeasPerBlock = 2;
        if (!doc->CreateDocument(2, kMeasures, 1, 4, 4)) return nullptr;
        const int q = host::kQuarter;
        CQNMsg* tieFrom = nullptr;
        for (LONG m = 0; m < kMeasures; ++m) {
            CQNMsg* first = Note(*doc, 0, m, 0, 3, 2);
            if (tieFrom && host::Tie(*doc, tieFrom, first)) ++ties;
            Lyric(*doc, first, "la" + std::to_string(m));
            Note(*doc, 0, m, q, 3, 4);
            Note(*doc, 0, m, q, 3, 6);  // joins the B4 in a chord
            Note(*doc, 0, m, 2 * q, 4, 5);
            Note(*doc, 0, m, 2 * q + q / 2, 4, 3);  // beamed with the eighth before it
            tieFrom = Note(*doc, 0, m, 3 * q, 3, 2);
            Note(*doc, 1, m, 0, 2, 4);
            Rest(*doc, 1, m, 2 * q, 2);
        }
        host::NameStaves(*doc, {"Melody", "Bass"});
        return doc;
    }
};

// The symbols a score holds, walked through beams and chords.
int CountKind(CQNObject* owner, BYTE kind) {
    int n = 0;
    ForEachMsg(owner, [&](CQNMsg* p) { n += (p->m_byKind == kind) + CountKind(p, kind); });
    return n;
}

TEST_F(ScoreRoadTest, AnEnteredScoreIsDrawnWholeAfterItsRoundTrip) {
    auto entered = Entered();
    ASSERT_NE(entered, nullptr);
    ASSERT_EQ(ties, kMeasures - 1);
    CQNSystem* score = entered->m_arrSystem.GetAt(0);
    int beams = 0, chords = 0;
    for (LONG m = 0; m < kMeasures; ++m) {
        beams += CountKind(score->GetMeas(0, m), QNMSG_BEAM);
        chords += CountKind(score->GetMeas(0, m), QNMSG_CHORD);
    }
    EXPECT_EQ(beams, kMeasures);
    EXPECT_EQ(chords, kMeasures);

    // A host's score file: the page setup record, then the score stream.
    CMemFile out(1 << 16);
    ASSERT_EQ(entered->m_FileInfo.Write(&out), CQNFileInfo::kRecordSize);
    ASSERT_EQ(entered->Save(&out), 1);
    const DWORD size = out.GetLength();
    BYTE* bytes = out.Detach();
    auto doc = std::make_unique<CQNDoc>();
    {
        CMemFile in(bytes, size);
        ASSERT_EQ(doc->m_FileInfo.Read(&in), CQNFileInfo::kRecordSize);
        ASSERT_EQ(doc->Load(&in, 3), 1);
    }
    std::free(bytes);

    // Laid out as a host does: shown once, the notes spaced and the measures flowed over
    // the lines by what they need, as many lines to a page as it holds.
    host::LayOut(*doc);
    // Every bar carries a tie, so every line end has one crossing it; no line holds a
    // single measure of these short ones.
    int lines = 0;
    for (short p = 0; p < doc->GetPageNum(); ++p)
        for (short b = 0; b < doc->GetPage(p)->GetBlockNum(); ++b, ++lines)
            EXPECT_GE(doc->GetPage(p)->GetBlock(b)->m_nMeasCount, 2) << "page " << p << " line " << b;
    ASSERT_GE(lines, 2);

    CDC dc;
    ASSERT_TRUE(dc.Attach(platform::CreateRecordingDC(96)));
    platform::Recording& rec = *platform::RecordingOf(dc.m_hDC);
    for (short p = 0; p < doc->GetPageNum(); ++p) {
        ASSERT_EQ(doc->m_View.QNOpen(&dc, doc.get(), 0), 1);
        doc->m_View.QNSetOrgXY(0, 0);
        ASSERT_EQ(doc->m_View.QNDrawPage(*doc->GetPage(p), CRect(0, 0, 5000, 5000), p), 1);
        doc->m_View.QNClose();
    }

    // The screen pass took the document to 96 dpi: every line still lies inside its
    // page's printable area.
    for (short p = 0; p < doc->GetPageNum(); ++p) {
        const CQNPage* page = doc->GetPage(p);
        const RECT area = page->m_rcPage;
        for (short b = 0; b < page->GetBlockNum(); ++b) {
            const RECT r = page->GetBlock(b)->m_rcBlock;
            EXPECT_GE(r.top, 0) << "page " << p << " line " << b;
            EXPECT_LE(r.bottom, area.bottom - area.top) << "page " << p << " line " << b;
            EXPECT_LE(r.right, area.right - area.left) << "page " << p << " line " << b;
        }
    }

    std::map<BYTE, int> glyphs;
    std::map<std::string, int> texts;
    for (const auto* c : rec.Of(platform::RecordedOp::Text)) {
        if (c->state.fontFace == kMusicFontFace && c->text.size() == 1)
            ++glyphs[static_cast<BYTE>(c->text[0])];
        else
            ++texts[c->text];
    }
    for (const auto& [glyph, n] : heads) EXPECT_EQ(glyphs[glyph], n) << "head glyph " << int(glyph);
    for (const auto& [glyph, n] : rests) EXPECT_EQ(glyphs[glyph], n) << "rest glyph " << int(glyph);
    for (const auto& [text, n] : syllables) EXPECT_EQ(texts[text], n) << text;
    EXPECT_EQ(texts["Melody"], 1);
    EXPECT_EQ(texts["Bass"], 1);
    // Every tie is drawn: one curve within a line, a piece at each end of a line break,
    // each as the same stack of arcs (the ties are the score's only curves).
    const size_t pieces = static_cast<size_t>(ties + lines - 1);
    const size_t arcs = rec.Of(platform::RecordedOp::Arc).size();
    EXPECT_GT(arcs, 0u);
    EXPECT_EQ(arcs % pieces, 0u) << arcs << " arcs for " << pieces << " tie pieces";
    HDC h = dc.Detach();
    ::DeleteDC(h);
}

}  // namespace
