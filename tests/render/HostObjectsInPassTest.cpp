// A host that hands the view one of its own pages, lines, measures or symbols while a
// print at another resolution than the screen's is open gets what the print draws: each
// public routine records the same calls as on a twin of the score whose screen is at
// the print's resolution, handed the twin's object in the same place; and the print
// leaves the host's score as it was.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CustomBlock.h"
#include "DataScore.h"
#include "PlatformFixture.h"
#include "PrintedCalls.h"
#include "RecordingDC.h"
#include "StreamFixture.h"
#include "SymbolBuilders.h"
#include "chords/CustomSymbol.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "HostEntry.h"
#include "model/PassCopy.h"
#include "render/DrawAdapters.h"
#include "render/detail/PassObjects.h"
#include "render/ScoreView.h"

namespace {

constexpr int kPrintDpi = 300;

// The objects a routine is handed, found alike in the host's score and in its twin: the
// first page, its first line and measure, and the first symbol of each kind met walking
// the page's measures (and the symbols under them) as the page shows them.
struct Objects {
    CQNDoc* doc = nullptr;
    CQNPage* page = nullptr;
    CQNBlock* line = nullptr;
    CQNMeas* meas = nullptr;
    std::map<BYTE, CQNMsg*> kinds;

    CQNMsg& Of(BYTE kind) { return *kinds.at(kind); }
};

void CollectKinds(CQNObject* owner, std::map<BYTE, CQNMsg*>& kinds) {
    ForEachMsg(owner, [&](CQNMsg* msg) {
        kinds.emplace(msg->m_byKind, msg);
        CollectKinds(msg, kinds);
    });
}

Objects Find(CQNDoc& doc) {
    Objects o;
    o.doc = &doc;
    o.page = doc.GetPage(0);
    if (!o.page) return o;
    ForEachShownMeas(*o.page, [&](const tagSHOWNMEAS& s) {
        if (!o.line) o.line = s.pBlock;
        if (!o.meas) o.meas = s.pMeas;
        CollectKinds(s.pMeas, o.kinds);
        return false;
    });
    return o;
}

// One public routine of the view called with the objects: what it answers, as text (its
// drawing is recorded).
struct Row {
    const char* routine;
    std::function<std::string(CScoreView&, Objects&)> call;
};

std::string Said(long v) { return std::to_string(v); }
std::string Said(long a, long b) { return Said(a) + " " + Said(b); }

// A note of the score: the owner of its first lyric.
CQNMsg& NoteOfLyric(Objects& o) { return *static_cast<CQNMsg*>(o.Of(QNMSG_LYRIC).m_pParent); }

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // Pages.
        {"QNDrawPage",
         [](CScoreView& v, Objects& o) { return Said(v.QNDrawPage(*o.page, CRect(0, 0, 32767, 32767), 0)); }},
        {"QNDrawStaffName",
         [](CScoreView& v, Objects& o) {
             v.QNDrawStaffName(*o.page, 0);
             return std::string();
         }},
        {"DrawHeaderFooterMsg",
         [](CScoreView& v, Objects& o) {
             v.DrawHeaderFooterMsg(*o.page, o.doc->m_HeaderMsg, 1);
             return std::string();
         }},
        {"DrawHeaderFooter",
         [](CScoreView& v, Objects& o) {
             tagHEADER_FOOTER record{};
             record.byPoint = 12;
             record.byAlign = 2;
             v.DrawHeaderFooter(*o.page, &record, "page &P", 7, 0);
             return std::string();
         }},
        // Lines.
        {"QNDrawBlock", [](CScoreView& v, Objects& o) { return Said(v.QNDrawBlock(*o.line)); }},
        {"DrawConnect", [](CScoreView& v, Objects& o) { return Said(v.DrawConnect(*o.line)); }},
        {"DrawMeasNum", [](CScoreView& v, Objects& o) { return Said(v.DrawMeasNum(*o.line)); }},
        {"GetDispXByBrace", [](CScoreView& v, Objects& o) { return Said(v.GetDispXByBrace(*o.line)); }},
        {"GetBraceReach", [](CScoreView& v, Objects& o) { return Said(v.GetBraceReach(*o.line)); }},
        {"CalcMaxKey",
         [](CScoreView& v, Objects& o) {
             v.CalcMaxKey(o.line);
             return Said(v.CalcKeyOffset(o.meas));
         }},
        // Measures.
        {"QNDrawMeas", [](CScoreView& v, Objects& o) { return Said(v.QNDrawMeas(*o.meas, 0, 0)); }},
        {"DrawBarLine", [](CScoreView& v, Objects& o) { return Said(v.DrawBarLine(*o.meas, 100, 400, 1)); }},
        {"DrawTimeSig", [](CScoreView& v, Objects& o) { return Said(v.DrawTimeSig(*o.meas)); }},
        {"DrawMeasHead",
         [](CScoreView& v, Objects& o) {
             v.m_byHeadParts = 7;
             const short r = v.DrawMeasHead(*o.meas, 0);
             v.m_byHeadParts = 0;
             return Said(r);
         }},
        {"DrawMeasClef", [](CScoreView& v, Objects& o) { return Said(v.DrawMeasClef(*o.meas)); }},
        {"DrawMeasKey", [](CScoreView& v, Objects& o) { return Said(v.DrawMeasKey(*o.meas)); }},
        {"CalcKeyOffset", [](CScoreView& v, Objects& o) { return Said(v.CalcKeyOffset(o.meas)); }},
        {"DrawMeasLeftBarA", [](CScoreView& v, Objects& o) { return Said(v.DrawMeasLeftBarA(o.meas, 10)); }},
        {"DrawMeasClefA",
         [](CScoreView& v, Objects& o) {
             BYTE clef = 0;
             const short r = v.DrawMeasClefA(o.meas, &clef, 10, 1);
             return Said(r, clef);
         }},
        {"DrawMeasKeySignA",
         [](CScoreView& v, Objects& o) {
             BYTE kind = 0;
             short count = 0, extra = 0;
             const short r = v.DrawMeasKeySignA(o.meas, &kind, &count, 10, 1, &extra);
             return Said(r, extra) + " " + Said(kind, count);
         }},
        {"DrawMeasTimeSignA",
         [](CScoreView& v, Objects& o) { return Said(v.DrawMeasTimeSignA(o.meas, o.line->m_nFirstMeas, 0, 10)); }},
        // Symbols.
        {"QNDrawMsg", [](CScoreView& v, Objects& o) { return Said(v.QNDrawMsg(o.Of(QNMSG_NOTE), 0)); }},
        {"DrawNote", [](CScoreView& v, Objects& o) { return Said(v.DrawNote(o.Of(QNMSG_NOTE), 1, 0, 1, 0, 0)); }},
        // Members of a beam or chord name the measure as their owner, not the member list.
        {"DrawNote of a beam's member",
         [](CScoreView& v, Objects& o) { return Said(v.DrawNote(*o.Of(QNMSG_BEAM).GetMsg(0), 1, 0, 1, 0, 0)); }},
        {"DrawNote of a chord's member",
         [](CScoreView& v, Objects& o) { return Said(v.DrawNote(*o.Of(QNMSG_CHORD).GetMsg(0), 1, 0, 0, 0, 0)); }},
        {"DrawHead", [](CScoreView& v, Objects& o) { return Said(v.DrawHead(o.Of(QNMSG_NOTE), 200, 300, -40, 1, 0)); }},
        {"DrawNoteBar_Tail",
         [](CScoreView& v, Objects& o) {
             return Said(v.DrawNoteBar_Tail(o.Of(QNMSG_NOTE), 200, 300, 12, -40, 0, 0, 0));
         }},
        {"DrawNoteMarks", [](CScoreView& v, Objects& o) { return Said(v.DrawNoteMarks(o.Of(QNMSG_NOTE), 12, 0)); }},
        {"DrawSubMsgs", [](CScoreView& v, Objects& o) { return Said(v.DrawSubMsgs(NoteOfLyric(o), 1, 0)); }},
        {"GetFontBarPos",
         [](CScoreView& v, Objects& o) {
             const CSize at = v.GetFontBarPos(o.Of(QNMSG_NOTE), 12, -40);
             return Said(at.cx, at.cy);
         }},
        {"GetBarPos",
         [](CScoreView& v, Objects& o) {
             const CSize at = v.GetBarPos(o.Of(QNMSG_NOTE), 12, -40);
             return Said(at.cx, at.cy);
         }},
        {"DrawChord", [](CScoreView& v, Objects& o) { return Said(v.DrawChord(o.Of(QNMSG_CHORD), 1, 1, 1, 0)); }},
        {"DrawBeam", [](CScoreView& v, Objects& o) { return Said(v.DrawBeam(o.Of(QNMSG_BEAM))); }},
        {"AdjustBeam", [](CScoreView& v, Objects& o) { v.AdjustBeam(o.Of(QNMSG_BEAM)); return std::string(); }},
        {"MakeControlPointOfBeam",
         [](CScoreView& v, Objects& o) {
             int x = 0, y = 0;
             v.MakeControlPointOfBeam(&o.Of(QNMSG_BEAM), &x, &y, 100, 300);
             return Said(x, y);
         }},
        {"DrawRest", [](CScoreView& v, Objects& o) { return Said(v.DrawRest(o.Of(QNMSG_REST), 0)); }},
        {"DrawLongrest", [](CScoreView& v, Objects& o) { return Said(v.DrawLongrest(o.Of(QNMSG_REST))); }},
        {"DrawPreviewNoteEx", [](CScoreView& v, Objects& o) { return Said(v.DrawPreviewNoteEx(o.Of(QNMSG_NOTE))); }},
        {"DrawPreviewRestEx", [](CScoreView& v, Objects& o) { return Said(v.DrawPreviewRestEx(o.Of(QNMSG_REST))); }},
        {"DrawTieSlur", [](CScoreView& v, Objects& o) { return Said(v.DrawTieSlur(o.Of(QNMSG_TIE), 1)); }},
        {"DrawTie", [](CScoreView& v, Objects& o) { return Said(v.DrawTie(o.Of(QNMSG_TIE), 100, 300, 250, 12, 12)); }},
        {"DrawSlur",
         [](CScoreView& v, Objects& o) { return Said(v.DrawSlur(o.Of(QNMSG_SLUR), 1, 100, 300, 250, 280, 12, 12)); }},
        {"DrawMeasTuplet", [](CScoreView& v, Objects& o) { return Said(v.DrawMeasTuplet(o.Of(QNMSG_TUPLET))); }},
        {"DrawTextMsg", [](CScoreView& v, Objects& o) { return Said(v.DrawTextMsg(o.Of(QNMSG_LYRIC))); }},
        {"DrawMultiText", [](CScoreView& v, Objects& o) { return Said(v.DrawMultiText(o.doc->m_TitleMsg)); }},
        // An old chord or fret board is read as a chord symbol, so that no score holds one
        // (nor its copy): these two draw a plain symbol's root and grid.
        {"DrawChordText", [](CScoreView& v, Objects& o) { return Said(v.DrawChordText(o.Of(QNMSG_REST))); }},
        {"DrawFretboard", [](CScoreView& v, Objects& o) { return Said(v.DrawFretboard(o.Of(QNMSG_REST), 1)); }},
        {"DrawCustomSymbolMsg",
         [](CScoreView& v, Objects& o) { return Said(v.DrawCustomSymbolMsg(o.Of(QNMSG_CUSTOM))); }},
        {"DrawKeysign", [](CScoreView& v, Objects& o) { return Said(v.DrawKeysign(o.Of(QNMSG_KEYSIGN))); }},
        {"DrawClef", [](CScoreView& v, Objects& o) { return Said(v.DrawClef(o.Of(QNMSG_CLEF))); }},
        {"DrawMsgLine", [](CScoreView& v, Objects& o) { return Said(v.DrawMsgLine(o.Of(QNMSG_LINE))); }},
        {"DrawCDCrescendo", [](CScoreView& v, Objects& o) { return Said(v.DrawCDCrescendo(o.Of(QNMSG_HAIRPIN))); }},
        {"DrawCurvedLine", [](CScoreView& v, Objects& o) { return Said(v.DrawCurvedLine(o.Of(QNMSG_BENTLINE))); }},
        {"DrawEllipse", [](CScoreView& v, Objects& o) { return Said(v.DrawEllipse(o.Of(QNMSG_ELLIPSE))); }},
        {"DrawRectangle", [](CScoreView& v, Objects& o) { return Said(v.DrawRectangle(o.Of(QNMSG_RECTANGLE))); }},
        {"DrawRoundRectangle",
         [](CScoreView& v, Objects& o) { return Said(v.DrawRoundRectangle(o.Of(QNMSG_ROUNDRECT))); }},
        {"DrawVabPedal", [](CScoreView& v, Objects& o) { return Said(v.DrawVabPedal(o.Of(QNMSG_PEDAL))); }},
        {"DrawTrills", [](CScoreView& v, Objects& o) { return Said(v.DrawTrills(o.Of(QNMSG_TRILL))); }},
        {"DrawRolled_chord", [](CScoreView& v, Objects& o) { return Said(v.DrawRolled_chord(o.Of(QNMSG_ARPEGGIO))); }},
        {"DrawN", [](CScoreView& v, Objects& o) { return Said(v.DrawN(o.Of(QNMSG_NLINE))); }},
        {"DrawInversM", [](CScoreView& v, Objects& o) { return Said(v.DrawInversM(o.Of(QNMSG_MLINE))); }},
        {"DrawSingle_Msg", [](CScoreView& v, Objects& o) { return Said(v.DrawSingle_Msg(o.Of(QNMSG_BREATH))); }},
        {"DrawMark", [](CScoreView& v, Objects& o) { return Said(v.DrawMark(o.Of(QNMSG_MARK))); }},
        {"DrawDynamic", [](CScoreView& v, Objects& o) { return Said(v.DrawDynamic(o.Of(QNMSG_DYNAMIC))); }},
        {"DrawGerneralFont", [](CScoreView& v, Objects& o) { return Said(v.DrawGerneralFont(o.Of(QNMSG_GLYPH))); }},
        {"DrawCoda", [](CScoreView& v, Objects& o) { return Said(v.DrawCoda(o.Of(QNMSG_CODA))); }},
        {"DrawCodaEx", [](CScoreView& v, Objects& o) { return Said(v.DrawCodaEx(o.Of(QNMSG_CODA))); }},
        {"DrawMidiShortMsg", [](CScoreView& v, Objects& o) { return Said(v.DrawMidiShortMsg(o.Of(QNMSG_MIDIEVENT))); }},
        {"DrawMetronome", [](CScoreView& v, Objects& o) { return Said(v.DrawMetronome(o.Of(QNMSG_METRONOME))); }},
        {"DrawCtrlRectOfMsg",
         [](CScoreView& v, Objects& o) { v.DrawCtrlRectOfMsg(&o.Of(QNMSG_NOTE), 0, 0); return std::string(); }},
    };
    return rows;
}

// Kinds the score lacks, put into its second measure before it is first shown.
constexpr BYTE kAdded[] = {
    QNMSG_REST,      QNMSG_METRONOME, QNMSG_MARK,  QNMSG_CODA,    QNMSG_ARPEGGIO, QNMSG_PEDAL,     QNMSG_TUPLET,
    QNMSG_HAIRPIN,   QNMSG_KEYSIGN,   QNMSG_LINE,  QNMSG_CLEF,    QNMSG_TRILL,    QNMSG_ELLIPSE,   QNMSG_RECTANGLE,
    QNMSG_ROUNDRECT, QNMSG_NLINE,     QNMSG_GLYPH, QNMSG_MLINE,   QNMSG_BREATH,   QNMSG_MIDIEVENT, QNMSG_BENTLINE,
    QNMSG_CUSTOM,    0};
// Kinds the score has on its first page.
constexpr BYTE kInScore[] = {QNMSG_NOTE, QNMSG_TIE, QNMSG_SLUR, QNMSG_BEAM, QNMSG_CHORD, QNMSG_LYRIC, QNMSG_DYNAMIC, 0};

std::unique_ptr<CQNDoc> Filled(const char* score) {
    auto doc = LoadedDataScore(score);
    if (!doc) return nullptr;
    CQNMeas* meas = doc->GetMeasure(1, 0, 0);
    EXPECT_TRUE(meas);
    if (!meas) return nullptr;
    const std::vector<BYTE> picture = CustomBlock(0).Stroke(CUSTOM_LINE, 1, {{0, 0}, {40, 0}}).Bytes();
    CQNMsg proto;
    for (size_t i = 0; kAdded[i]; ++i) {
        const BYTE kind = kAdded[i];
        FillProto(proto, kind, 100, -30, picture);
        EXPECT_NE(doc->AddMsg(meas, &proto, 1, 0), nullptr) << int(kind);
    }
    return doc;
}

// The routine's answer and drawing inside a print at kPrintDpi, after the first page is
// drawn in it (so that the pass's state is that page's).
std::string Recorded(CQNDoc& doc, Objects& o, const Row& row) {
    HDC hdc = platform::CreateRecordingDC(kPrintDpi);
    platform::Recording* rec = platform::RecordingOf(hdc);
    if (!rec) return "no context";
    CDC dc;
    dc.Attach(hdc);
    std::string out = "the pass did not open";
    CScoreView& view = doc.m_View;
    if (view.QNOpen(&dc, &doc, 1) == 1) {
        view.QNSetOrgXY(0, 0);
        view.QNDrawPage(*o.page, CRect(0, 0, 32767, 32767), 0);
        rec->Clear();
        view.QNSetOrgXY(60, 400);
        out = row.call(view, o) + "\n";
        for (const platform::RecordedCall& c : rec->calls) out += printed::Line(c);
        view.QNClose();
    }
    dc.Detach();
    ::DeleteDC(hdc);
    return out;
}

class HostObjectsInPassTest : public MusicFontTest {};

TEST_F(HostObjectsInPassTest, EveryDrawingRoutineDrawsTheCopysObjectOfAHostsObject) {
    // The host's score is shown at 96 dpi; its twin's screen is at the print's resolution,
    // so that a print of it draws its own objects.
    auto host = Filled("voice-cello.stream");
    auto twin = Filled("voice-cello.stream");
    ASSERT_TRUE(host && twin);
    host::DrawOnce(*host);
    host::DrawOnce(*twin, kPrintDpi);
    Objects mine = Find(*host), its = Find(*twin);
    ASSERT_TRUE(mine.line && mine.meas && its.line && its.meas);
    ASSERT_EQ(mine.kinds.size(), its.kinds.size());
    for (const BYTE* kinds : {kInScore, kAdded})
        for (size_t i = 0; kinds[i]; ++i) ASSERT_TRUE(mine.kinds.count(kinds[i])) << int(kinds[i]);
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.routine);
        const streambytes::Bytes saved = ExpectSaved(*host);
        const std::string expected = Recorded(*twin, its, row);
        const std::string got = Recorded(*host, mine, row);
        EXPECT_EQ(printed::Parting({expected}, {got}), "");
        // Drawing the copy leaves the host's score as the screen has it.
        EXPECT_TRUE(ExpectSaved(*host) == saved) << "the print changed the host's score";
    }
}

// A page is held to what it drew from when the copy was made as well as to what it
// draws from now: a slur's end note taken out of its measure on the next page by the
// host (the slur naming it still) leaves the page's own measures as they were, and the
// copy, which still draws the slur to it, is made again. Whether the page was checked
// before the change or first after it.
TEST_F(HostObjectsInPassTest, APageIsHeldToTheMeasuresItReadWhenCopied) {
    for (const bool bCheckedBefore : {true, false}) {
        SCOPED_TRACE(bCheckedBefore ? "checked before the change" : "first checked after it");
        CQNDoc doc;
        doc.SetScoreFontSize(7);
        ASSERT_EQ(doc.CreateDocument(1, 48, 1, 4, 4), 1);
        host::LayOut(doc);
        ASSERT_GE(doc.GetPageNum(), 2);
        const CQNPage& first = *doc.GetPage(0);
        const CQNBlock& lastLine = *first.GetBlock(static_cast<short>(first.GetBlockNum() - 1));
        const LONG last = static_cast<WORD>(lastLine.m_nFirstMeas) + lastLine.m_nMeasCount - 1;
        CQNMsg* from = host::Note(doc, 0, last, 0, 3, 4);
        CQNMsg* to = host::Note(doc, 0, last + 3, 0, 3, 4);
        ASSERT_TRUE(host::Slur(doc, from, to));
        std::shared_ptr<PassCopy> copy;
        ASSERT_NE(doc.DocumentForPass(POINT{300, 300}, 1, &copy), nullptr);
        ASSERT_TRUE(copy);
        if (bCheckedBefore) {
            EXPECT_TRUE(PassPageAsCopied(doc, *copy, 0));
        }
        CQNMeas* end = doc.m_arrSystem.GetAt(0)->GetMeas(0, last + 3);
        ASSERT_TRUE(end);
        short at = -1;
        for (short i = 0; i < end->GetMsgNum(); ++i)
            if (end->GetMsg(i) == to) at = i;
        ASSERT_GE(at, 0);
        end->RemoveMsgAt(at);
        EXPECT_FALSE(PassPageAsCopied(doc, *copy, 0));
    }
}

// What a copy keeps to check its pages by is what they are when it is made: every page
// of a score (ossia staves, a staff's own symbols and endings among them) is as copied
// straight after, and the copy is kept for the next print.
TEST_F(HostObjectsInPassTest, EveryPageIsAsCopiedStraightAfterTheCopy) {
    for (const char* score : {"voice-cello.stream", "clef-drum-staves.stream", "paste-cross-staff.stream",
                              "duration-all-pages.stream", "score.stream"}) {
        SCOPED_TRACE(score);
        auto doc = Filled(score);
        ASSERT_TRUE(doc);
        host::DrawOnce(*doc);
        std::shared_ptr<PassCopy> copy, again;
        ASSERT_NE(doc->DocumentForPass(POINT{300, 300}, 1, &copy), nullptr);
        ASSERT_TRUE(copy);
        for (int p = 0; p < doc->GetPageNum(); ++p) EXPECT_TRUE(PassPageAsCopied(*doc, *copy, p)) << "page " << p;
        EXPECT_EQ(doc->DocumentForPass(POINT{300, 300}, 1, &again), copy->doc.get());
    }
}

}  // namespace
