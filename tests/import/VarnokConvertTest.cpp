// The two conversion passes of a Varnok page: the buffer's outer frame and the
// refusals before the document changes, measures from bar lines, keys, bars, time
// signatures and lyric lines, the lead-in before a repeat; then clefs, notes and
// chords, rests, slides, beams, grace notes and syllables.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "DocFixture.h"
#include "EditHooks.h"
#include "StreamFixture.h"
#include "VarnokBuffer.h"
#include "import/VarnokPage.h"
#include "model/ByteOrder.h"

namespace {

using namespace varnok;

// A last bar line here ends a line of the printable width 600 (within 5 of its end).
constexpr short kEnd = 596;

class VarnokImportTest : public DocTest {
protected:
    // Both passes (or the first alone) on the page's buffer; the buffer must come back
    // as it went in.
    int Import(const Bytes& buffer, bool bSecond = true) {
        const Bytes before = buffer;
        page = std::make_unique<CUPage>();
        const int r = doc->FirstConvertVarnokToQnc(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), page.get());
        if (r == 1 && bSecond) {
            EXPECT_EQ(doc->SecondConvertVarnokToQnc(nullptr, page.get()), 1);
        }
        EXPECT_EQ(buffer, before) << "the import changed the caller's buffer";
        return r;
    }
    int Import(const varnok::Page& p, bool bSecond = true) { return Import(Build(p), bSecond); }

    CQNStaff* Staff() { return Score()->GetStaff(0); }
    // The notes, rests and chords of a measure, in child order.
    std::vector<CQNMsg*> Children(CQNObject* m, BYTE kind) {
        std::vector<CQNMsg*> out;
        for (short i = 0; i < m->GetMsgNum(); ++i)
            if (CQNMsg* c = m->GetMsg(i); c && c->m_byKind == kind) out.push_back(c);
        return out;
    }
    // A line of the printable width 600 with its symbols at the page x given.
    static varnok::Line LineAt(std::vector<Bytes> symbols, const std::vector<short>& xs) {
        varnok::Line l;
        l.symbols = std::move(symbols);
        PlaceAt(l, xs);
        return l;
    }

    std::unique_ptr<CUPage> page;
};

TEST_F(VarnokImportTest, OuterFrameRefusedBeforeTheDocumentChanges) {
    varnok::Page p;
    p.lines = {LineAt({NoteRecord(Note{}), Bar('q')}, {100, 590})};
    const Bytes good = Build(p);
    struct Case {
        const char* what;
        Bytes buffer;
    };
    Bytes past = good;
    PutBE16(past, 0, static_cast<WORD>(good.size() - 2));  // P + 4 past the end
    Bytes noSize = good;
    noSize.resize(p.setupOffset + VarnokOuter::kPrintWidth + 2);  // W there, H not
    Bytes wrap1 = good;
    PutBE32(wrap1, p.setupOffset, 0xFFFFFFFC);  // P + L1 wraps to 0 in 32 bits
    Bytes wrap2 = good;
    PutBE32(wrap2, p.setupOffset + VarnokOuter::kSetupFields, 0xFFFFFFF8);  // + L2 + 8 wraps
    Bytes noLines = Build(varnok::Page{});
    Bytes badHeader = good;
    PutBE32(badHeader, PageDataAt(p) + VarnokPageData::kHeaderLength, 3);
    const Case cases[] = {{"one byte", Bytes{0}},         {"P past the end", past},
                          {"no printable size", noSize},  {"L1 wraps", wrap1},
                          {"L2 wraps", wrap2},            {"a page without lines", noLines},
                          {"a header without its fields", badHeader}};
    for (const Case& c : cases) {
        EXPECT_EQ(Import(c.buffer), 0) << c.what;
        EXPECT_EQ(doc->m_arrSystem.GetSize(), 0) << c.what;
        EXPECT_EQ(doc->GetPageNum(), 0) << c.what;
        EXPECT_EQ(doc->m_FileInfo.m_lPrintWidth, 601) << c.what;
    }
    ASSERT_EQ(Import(good), 1);
    // The passes address the score as system 0: a second import into it is refused.
    EXPECT_EQ(Import(good), 0);
    EXPECT_EQ(doc->m_arrSystem.GetSize(), 1);
}

// A first pass that runs out of memory at any one allocation and refuses the page
// leaves nothing of it: the document saves as before, with no system, page, page
// setup or caret of the page.
TEST_F(VarnokImportTest, FirstPassShortOfMemoryLeavesTheDocumentAsItWas) {
    const Bytes tune = Build(TunePage());
    const streambytes::Bytes before = SaveBytes(*doc);
    const LONG width = doc->m_FileInfo.m_lPrintWidth;
    int refused = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 10000);
        CUPage page;
        alloc_hook::FailOneChecked(k);
        const int r = doc->FirstConvertVarnokToQnc(nullptr, tune.data(), static_cast<DWORD>(tune.size()), &page);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 0) {
            ++refused;
            EXPECT_TRUE(tried) << k;
            EXPECT_EQ(doc->m_arrSystem.GetSize(), 0) << k;
            EXPECT_EQ(doc->GetPageNum(), 0) << k;
            EXPECT_EQ(doc->m_pCurPage, nullptr) << k;
            EXPECT_EQ(doc->m_FileInfo.m_lPrintWidth, width) << k;
            EXPECT_EQ(SaveBytes(*doc), before) << "allocation " << k;
            continue;
        }
        if (!tried) break;  // every allocation of the pass was tried
        DocTest::SetUp();   // taken (the reader's lists may go short): a fresh document
    }
    EXPECT_GT(refused, 0);
}

TEST_F(VarnokImportTest, MeasuresFromBarLinesWithTheTolerance) {
    struct Case {
        const char* what;
        std::vector<short> bars;  // 'l' bars at these x; the line's limit is 600 - 20
        std::vector<int> xs;      // the block's measure x positions, from the line's left 10
        std::vector<BYTE> ends;   // end bar types
    };
    const Case cases[] = {
        {"no bar line: one measure to the printable width", {}, {0, 590}, {0}},
        {"a bar 4 past the limit ends the line", {200, 584}, {0, 190, 574}, {1, 1}},
        {"a bar 5 past the limit is not counted", {200, 585}, {0, 190, 590}, {1, 0}},
        {"a last bar 5 short of the limit ends the line", {300, 575}, {0, 290, 565}, {1, 1}},
        {"a last bar 6 short gets a closing measure", {300, 574}, {0, 290, 564, 590}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        varnok::Page p;
        varnok::Line l;
        l.rightIndent = ToFixed(20);
        std::vector<short> xs;
        for (short x : c.bars) {
            l.symbols.push_back(Bar('l'));
            xs.push_back(x);
        }
        PlaceAt(l, xs);
        p.lines = {l};
        ASSERT_EQ(Import(p), 1) << c.what;
        EXPECT_EQ(Xs(Line(0, 0)), c.xs) << c.what;
        ASSERT_EQ(Staff()->GetMeasNum(), static_cast<LONG>(c.ends.size())) << c.what;
        for (size_t m = 0; m < c.ends.size(); ++m) EXPECT_EQ(Staff()->GetMeas(static_cast<LONG>(m))->m_byEndBar, c.ends[m]) << c.what;
        EXPECT_EQ(Line(0, 0)->m_rcBlock.left, 10) << c.what;
        EXPECT_EQ(Line(0, 0)->m_rcBlock.top, 40 + 32) << c.what;
        EXPECT_EQ(doc->m_FileInfo.m_lPrintWidth, 600);
        EXPECT_EQ(doc->m_FileInfo.m_lPrintHeight, 800);
        EXPECT_EQ(doc->m_pCurMeas, Staff()->GetMeas(0));
        EXPECT_EQ(doc->m_bModified, 1);
        EXPECT_EQ(doc->m_bSpaceDone, 1);
        TearDown();
    }
}

TEST_F(VarnokImportTest, KeysBarsAndTimeSignaturesByMeasure) {
    // Ten measures over two lines; a 3/4 in the third, a 6/8 in the sixth (second line),
    // a key of two flats in the second, one of sharps exactly on a bar (in neither
    // measure), a 5/0 that no measure can hold, and a final bar.
    varnok::Page p;
    p.lines = {LineAt({Bar('l'), Key('K', 2), Bar('n'), Time(150), Bar('s'), Key('J', 5), Bar('l'), Bar('l')},
                      {100, 150, 200, 250, 300, 400, 400, kEnd}),
               LineAt({Time(0, 6, 8), Bar('l'), Bar('l'), Time(0, 5, 0), Bar('l'), Bar('u'), Bar('q')},
                      {50, 100, 200, 250, 300, 400, kEnd})};
    ASSERT_EQ(Import(p, false), 1);
    ASSERT_EQ(Staff()->GetMeasNum(), 10);
    EXPECT_EQ(Counts(0), (std::vector<int>{5, 5}));
    const BYTE keyCount[] = {0, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const short numerator[] = {4, 4, 3, 3, 3, 6, 6, 6, 6, 6};
    const short denominator[] = {4, 4, 4, 4, 4, 8, 8, 8, 8, 8};
    const BYTE ends[] = {1, 4, 2, 1, 1, 1, 1, 1, 6, 3};
    for (LONG m = 0; m < 10; ++m) {
        const CQNMeas* pm = Staff()->GetMeas(m);
        EXPECT_EQ(pm->m_byKeyCount, keyCount[m]) << m;
        if (keyCount[m]) {
            EXPECT_EQ(pm->m_byKeyKind, 2) << m;
        }
        EXPECT_EQ(pm->m_nNumerator, numerator[m]) << m;
        EXPECT_EQ(pm->m_nDenominator, denominator[m]) << m;
        EXPECT_EQ(pm->m_byEndBar, ends[m]) << m;
    }
    EXPECT_EQ(Staff()->GetMeas(2)->WholeCount, 720);
    // The lyric lines: the middle of each band below the staff (bands 20, 20, then 0).
    BYTE* head = nullptr;
    ASSERT_EQ(Staff()->GetMeas(4)->GetHead(head), 16);
    const short lines[] = {34, 54, 64, 64, 64, 64, 64, 64};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(static_cast<short>(GetLE16(head + 2 * n)), lines[n]) << n;
}

TEST_F(VarnokImportTest, RepeatBarsAndTheEmptyLeadIn) {
    Note n;
    varnok::Page p;
    // Line 1: a note, then 't' (repeat both ways), a note, the end of the line. Line 2:
    // an empty first measure closed by 'r', so the second opens with a repeat: the
    // empty measure goes. Line 3 has a single measure, never shortened.
    p.lines = {LineAt({NoteRecord(n), Bar('t'), NoteRecord(n), Bar('l')}, {50, 200, 300, kEnd}),
               LineAt({Bar('r'), NoteRecord(n), Bar('l')}, {100, 300, kEnd}),
               LineAt({Bar('q')}, {kEnd})};
    ASSERT_EQ(Import(p), 1);
    EXPECT_EQ(Staff()->GetMeas(0)->m_byEndBar, 2);
    EXPECT_EQ(Staff()->GetMeas(1)->m_byStartBar, 2);
    EXPECT_EQ(Counts(0), (std::vector<int>{2, 1, 1}));
    ASSERT_EQ(Staff()->GetMeasNum(), 4);
    EXPECT_EQ(Line(0, 1)->m_nFirstMeas, 2);
    EXPECT_EQ(Line(0, 2)->m_nFirstMeas, 3);
    EXPECT_EQ(Xs(Line(0, 1)), (std::vector<int>{0, kEnd - 10}));
    EXPECT_EQ(Staff()->GetMeas(2)->m_byStartBar, 2);
    EXPECT_EQ(Children(Staff()->GetMeas(2), QNMSG_NOTE).size(), 1u);
    EXPECT_EQ(Staff()->GetMeas(3)->m_byEndBar, 3);
}

TEST_F(VarnokImportTest, TooManyMeasuresAreRefused) {
    varnok::Line l;
    l.symbols.assign(32001, Bar('l', ToFixed(-3)));  // every bar at the line's start
    varnok::Page p;
    p.lines = {l};
    EXPECT_EQ(Import(p), 0);
    EXPECT_EQ(doc->m_arrSystem.GetSize(), 0);
    l.symbols.resize(31999);
    p.lines = {l};
    ASSERT_EQ(Import(p, false), 1);
    EXPECT_EQ(Staff()->GetMeasNum(), 32000);
}

TEST_F(VarnokImportTest, ChordsAccidentalsRestsHeadsAndGraceNotes) {
    Note chord;
    chord.pitches = {Pitch{-8, 1, 0x05, 0}, Pitch{-4, 1, 0x13, 9}, Pitch{0, 1, 0x04, 15}};
    chord.attrs[0].duration = 2;
    Note quarterRest;
    quarterRest.attrs[0].note = false;
    quarterRest.pitches = {Pitch{-4}};
    Note shortRest = quarterRest;
    shortRest.attrs[0].duration = 7;
    Note grace;
    grace.attrs[0].grace = true;
    grace.attrs[0].duration = 4;
    Note refused;
    refused.attrs[0].limit = 9;
    Note empty;
    empty.pitches.clear();
    varnok::Page p;
    p.lines = {LineAt({NoteRecord(chord), NoteRecord(quarterRest), NoteRecord(shortRest), NoteRecord(refused),
                       NoteRecord(empty), Bar('l'), NoteRecord(grace), NoteRecord(Note{}), Bar('q')},
                      {100, 200, 250, 300, 350, 400, 450, 500, kEnd})};
    ASSERT_EQ(Import(p), 1);
    CQNMeas* m = Staff()->GetMeas(0);
    const std::vector<CQNMsg*> chords = Children(m, QNMSG_CHORD);
    ASSERT_EQ(chords.size(), 1u);
    ASSERT_EQ(chords[0]->GetMsgNum(), 3);
    const BYTE accidentals[3] = {3, 4, 5};
    std::vector<BYTE> got;
    for (short i = 0; i < 3; ++i) {
        CQNMsg* note = chords[0]->GetMsg(i);
        EXPECT_EQ(note->m_wLengthCode & 0xFF, 2);
        EXPECT_EQ(note->m_byDots, 1);
        got.push_back(note->m_byAccidental);
        // The marker nibble sets the flag word's bit 2 on the second member only.
        EXPECT_EQ((note->m_wFlags & 0x04) != 0, note->m_byAccidental == 4);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, std::vector<BYTE>(accidentals, accidentals + 3));
    const std::vector<CQNMsg*> rests = Children(m, QNMSG_REST);
    ASSERT_EQ(rests.size(), 2u);
    EXPECT_EQ(rests[0]->m_nY, (-8 + 4) * 5);
    EXPECT_EQ(rests[1]->m_nY, rests[0]->m_nY + 2 * 10);  // code 7 hangs two spacings lower
    EXPECT_EQ(Children(m, QNMSG_NOTE).size(), 0u);  // the refused note and the empty one made nothing

    CQNMeas* m2 = Staff()->GetMeas(1);
    const std::vector<CQNMsg*> notes = Children(m2, QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->m_wSize, 12);
    EXPECT_TRUE(notes[0]->m_wFlags & QNFLAG_GRACE);
    EXPECT_EQ(notes[1]->m_wSize, 16);
    EXPECT_EQ(notes[1]->m_nY, (-8 + 4) * 5);
    EXPECT_EQ(notes[1]->m_byVoice, 1);
}

TEST_F(VarnokImportTest, SlidesBeamsAndDirections) {
    auto eighth = [](short number, BYTE stem, signed char position, BYTE slide = 0, bool beamed = true) {
        Note n;
        n.attrs[0].duration = 4;
        n.attrs[0].beamed = beamed;
        n.attrs[0].beamNumber = number;
        n.attrs[0].stem = stem;
        n.pitches[0].position = position;
        n.slide = slide;
        return NoteRecord(n);
    };
    varnok::Page p;
    // Measure 1: beams 1 and 2 with stems up; measure 2: beam 7 with stems down, and
    // numbers 0 and -3 that name no beam; measure 3: numbers 1, 1, 2, 1; measure 4:
    // slides 2 and 5 on unbeamed notes.
    p.lines = {LineAt({eighth(1, 1, -4), eighth(1, 1, -2), eighth(2, 1, -3), eighth(2, 1, -5), Bar('l'),
                       eighth(7, 0, -4), eighth(7, 0, -6), eighth(0, 0, -4), eighth(-3, 0, -4), Bar('l')},
                      {100, 140, 180, 220, 300, 350, 380, 410, 440, kEnd}),
               LineAt({eighth(1, 1, -4), eighth(1, 1, -2), eighth(2, 1, -3), eighth(1, 1, -5), Bar('l'),
                       eighth(0, 1, -4, 2, false), eighth(0, 1, -4, 5, false), Bar('q')},
                      {100, 140, 180, 220, 300, 400, 450, kEnd})};
    ASSERT_EQ(Import(p), 1);
    const std::vector<CQNMsg*> up = Children(Staff()->GetMeas(0), QNMSG_BEAM);
    ASSERT_EQ(up.size(), 2u);
    // Above the notes: each end's note y less its stem offset (28 + 5).
    EXPECT_EQ(up[0]->GetMsgNum(), 2);
    EXPECT_EQ(up[0]->m_nY, (-8 + 4) * 5 - 33);
    EXPECT_EQ(up[0]->m_nCy, (-8 + 2) * 5 - 33);
    EXPECT_EQ(up[1]->m_nY, (-8 + 3) * 5 - 33);
    EXPECT_EQ(up[1]->m_nCy, (-8 + 5) * 5 - 33);

    CQNMeas* m2 = Staff()->GetMeas(1);
    const std::vector<CQNMsg*> down = Children(m2, QNMSG_BEAM);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0]->GetMsgNum(), 2);
    EXPECT_EQ(down[0]->m_nY, (-8 + 4) * 5 + 33);  // below
    EXPECT_EQ(down[0]->m_nCy, (-8 + 6) * 5 + 33);
    EXPECT_EQ(Children(m2, QNMSG_NOTE).size(), 2u);

    // Numbers 1, 1, 2, 1: beam 1 runs from the first note to the fourth; number 2 on the
    // third note alone beams nothing and leaves that note in beam 1.
    CQNMeas* m3 = Staff()->GetMeas(2);
    const std::vector<CQNMsg*> kept = Children(m3, QNMSG_BEAM);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0]->GetMsgNum(), 4);
    std::vector<int> ys;
    for (short i = 0; i < 4; ++i) ys.push_back(kept[0]->GetMsg(i)->m_nY);
    EXPECT_EQ(ys, std::vector<int>({(-8 + 4) * 5, (-8 + 2) * 5, (-8 + 3) * 5, (-8 + 5) * 5}));
    EXPECT_EQ(Children(m3, QNMSG_NOTE).size(), 0u);

    const std::vector<CQNMsg*> slid = Children(Staff()->GetMeas(3), QNMSG_NOTE);
    ASSERT_EQ(slid.size(), 2u);
    const std::vector<CQNMsg*> slides = Children(slid[0], 55);
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0]->m_nY, 0);
    EXPECT_EQ(slides[0]->m_byVoice, 1);
    EXPECT_EQ(slid[1]->GetMsgNum(), 0);
}

TEST_F(VarnokImportTest, ClefsAtAndBeforeMeasuresAndNotesOnABar) {
    varnok::Page p;
    // A bass clef before the first note, a note exactly on the bar (in no measure), a
    // tenor clef (alto glyph on line -2) inside measure 2, a '%' clef skipped.
    p.lines = {LineAt({Clef('#'), NoteRecord(Note{}), Bar('l'), NoteRecord(Note{}), Clef('"', -2), Clef('%'),
                       NoteRecord(Note{}), Bar('l'), Bar('q')},
                      {20, 100, 200, 200, 300, 320, 400, 500, kEnd})};
    ASSERT_EQ(Import(p), 1);
    EXPECT_EQ(Staff()->m_byClef, 2);
    EXPECT_EQ(Staff()->GetMeas(1)->m_byClef, 2);
    EXPECT_EQ(Children(Staff()->GetMeas(0), QNMSG_NOTE).size(), 1u);
    EXPECT_EQ(Children(Staff()->GetMeas(1), QNMSG_NOTE).size(), 1u);
    const std::vector<CQNMsg*> clefs = Children(Staff()->GetMeas(1), QNMSG_CLEF);
    ASSERT_EQ(clefs.size(), 1u);
    EXPECT_EQ(clefs[0]->m_wLengthCode & 0xFF, 4);
    EXPECT_EQ(Staff()->GetMeas(2)->m_byClef, 4);
}

TEST_F(VarnokImportTest, ClefsOfEarlierMeasuresAndLinesCarryOn) {
    varnok::Page p;
    // Line 1: bass then treble at its start, a bass clef change inside measure 2; the
    // later measures take the earlier clefs in their heads. Line 2 opens with a tenor
    // clef and has four measures after it.
    p.lines = {LineAt({Clef('#'), Clef('!'), NoteRecord(Note{}), Bar('l'), NoteRecord(Note{}), Clef('#'),
                       NoteRecord(Note{}), Bar('l'), NoteRecord(Note{}), Bar('l'), NoteRecord(Note{}), Bar('l')},
                      {20, 30, 100, 200, 250, 300, 350, 400, 450, 500, 550, kEnd}),
               LineAt({Clef('"', -2), NoteRecord(Note{}), Bar('l'), Bar('l'), Bar('l'), Bar('q')},
                      {20, 100, 200, 300, 400, kEnd})};
    ASSERT_EQ(Import(p), 1);
    ASSERT_EQ(Staff()->GetMeasNum(), 8);
    EXPECT_EQ(Staff()->m_byClef, 1);
    const BYTE clefs[] = {1, 1, 2, 2, 4, 4, 4, 4};
    for (LONG m = 0; m < 8; ++m) EXPECT_EQ(Staff()->GetMeas(m)->m_byClef, clefs[m]) << m;
    const std::vector<CQNMsg*> change = Children(Staff()->GetMeas(1), QNMSG_CLEF);
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0]->m_wLengthCode & 0xFF, 2);
    for (LONG m : {0, 2, 3, 4, 5}) EXPECT_TRUE(Children(Staff()->GetMeas(m), QNMSG_CLEF).empty()) << m;
}

// The second pass short of memory at any one allocation reports the failure, or every
// slide and syllable of the notes it made is in the score.
TEST_F(VarnokImportTest, SecondPassShortOfMemoryKeepsEverySlideAndSyllableOrFails) {
    Note a;
    a.slide = 2;
    a.syllables = {Syllable{0, "la", 0, 16}, Syllable{1, "lo", 0, 16}};
    Note b;
    b.syllables = {Syllable{0, "li", 0, 16}};
    varnok::Page p;
    p.lines = {LineAt({NoteRecord(a), NoteRecord(b), Bar('q')}, {100, 200, kEnd})};
    const Bytes buffer = Build(p);
    // Slides and syllables of the score's notes.
    auto marks = [this]() {
        int n = 0;
        ForEachMsg(Staff()->GetMeas(0), [&n](CQNMsg* note) {
            ForEachMsg(note, [&n](const CQNMsg* c) { n += c->m_byKind == QNMSG_LYRIC || c->m_byKind == 55; });
        });
        return n;
    };
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 2000);
        DocTest::SetUp();
        CUPage varnokPage;
        ASSERT_EQ(doc->FirstConvertVarnokToQnc(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), &varnokPage), 1);
        alloc_hook::FailOneChecked(k);
        const int r = doc->SecondConvertVarnokToQnc(nullptr, &varnokPage);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 1) {
            // A note the measure could not take goes with its marks (a refusal of its own).
            if (Children(Staff()->GetMeas(0), QNMSG_NOTE).size() == 2) {
                EXPECT_EQ(marks(), 4) << "allocation " << k;
            }
        } else {
            ++failures;
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(VarnokImportTest, SyllablesShiftTheirVerseLineOnce) {
    Note a;
    a.syllables = {Syllable{0, "Ah", 3, 32, 1, 0xFF00, 0, 0x8000}, Syllable{2, "far-too-long-a-syllable", 5, 16}};
    Note b;
    b.syllables = {Syllable{0, "men", 0, 16}};
    Note c;
    c.attrs[0].limit = 9;  // converted to nothing: no syllables either
    c.syllables = {Syllable{1, "lost", 0, 16}};
    varnok::Page p;
    p.lines = {LineAt({NoteRecord(a), NoteRecord(b), NoteRecord(c), Bar('q')}, {100, 200, 300, kEnd})};
    ASSERT_EQ(Import(p), 1);
    CQNMeas* m = Staff()->GetMeas(0);
    const std::vector<CQNMsg*> notes = Children(m, QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 2u);
    const std::vector<CQNMsg*> first = Children(notes[0], QNMSG_LYRIC);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->m_nY, 0);
    EXPECT_EQ(first[0]->m_nX, 3);
    EXPECT_EQ(first[0]->m_dwColor, 0x8000FFu);
    ASSERT_EQ(first[0]->m_wHeadLen, 16 + 2);
    EXPECT_EQ(GetLE32(first[0]->m_pHead + 4), 24u);  // 32 units are 24 points
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first[0]->m_pHead + 16), 2), "Ah");
    EXPECT_EQ(first[1]->m_wHeadLen, 16 + 15);
    // Verse 1's line moved once, by half the first syllable's 24 points; verse 3's by 6.
    BYTE* head = nullptr;
    ASSERT_EQ(m->GetHead(head), 16);
    EXPECT_EQ(static_cast<short>(GetLE16(head)), 34 - 12);
    EXPECT_EQ(static_cast<short>(GetLE16(head + 2)), 54);
    EXPECT_EQ(static_cast<short>(GetLE16(head + 4)), 64 - 6);
    EXPECT_EQ(m->m_nLyricY[0], 0);
    EXPECT_EQ(m->m_nLyricY[1], kLyricYUnset);
    EXPECT_EQ(Children(notes[1], QNMSG_LYRIC).size(), 1u);
}

// The tune the demo imports: each beam stands on the side its file gives, the side the
// writing program's automatic rule chose for the group (B4 C5 D5 B4 down, B4 A4 G4 A4
// up), and the word split over the last measure keeps its hyphen.
TEST_F(VarnokImportTest, TheTuneKeepsItsBeamSidesAndHyphen) {
    ASSERT_EQ(Import(TunePage()), 1);
    struct Case {
        int meas;
        int notes;
        bool up;
    };
    for (const Case c : {Case{1, 4, false}, Case{2, 2, true}, Case{4, 4, true}}) {
        SCOPED_TRACE(c.meas);
        const std::vector<CQNMsg*> beams = Children(Staff()->GetMeas(c.meas), QNMSG_BEAM);
        ASSERT_EQ(beams.size(), 1u);
        ASSERT_EQ(beams[0]->GetMsgNum(), c.notes);
        for (short i = 0; i < c.notes; ++i) EXPECT_EQ(beams[0]->GetMsg(i)->m_lNoteHeight < 0, c.up) << i;
    }
    const CQNMsg* last = Children(Staff()->GetMeas(4), QNMSG_BEAM)[0]->GetMsg(3);
    const std::vector<CQNMsg*> syllable = Children(const_cast<CQNMsg*>(last), QNMSG_LYRIC);
    ASSERT_EQ(syllable.size(), 1u);
    ASSERT_GE(syllable[0]->m_wHeadLen, 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(syllable[0]->m_pHead) + 16, syllable[0]->m_wHeadLen - 16),
              "sing-");
}

// Pages damaged at random (a fixed seed): each is taken or refused whole, its bytes
// never change, and what is taken converts.
TEST(VarnokMutations, DamagedPagesAreTakenOrRefusedWhole) {
    const Bytes tune = Build(TunePage());
    std::mt19937 rng(56);
    const DWORD extremes[] = {0, 1, 7, 8, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    int taken = 0;
    for (int round = 0; round < 150; ++round) {
        Bytes b = tune;
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < changes && !b.empty(); ++c) {
            const size_t at = rng() % b.size();
            switch (rng() % 4) {
                case 0: b[at] = static_cast<BYTE>(rng()); break;
                case 1: if (at + 4 <= b.size()) PutBE32(b, at, extremes[rng() % std::size(extremes)]); break;
                case 2: if (at + 2 <= b.size()) PutBE16(b, at, static_cast<WORD>(extremes[rng() % std::size(extremes)])); break;
                default: b.resize(at); break;
            }
        }
        CQNDoc doc;
        doc.SetScoreFontSize(7);
        CUPage page;
        const Bytes before = b;
        const int r = doc.FirstConvertVarnokToQnc(nullptr, b.data(), static_cast<DWORD>(b.size()), &page);
        ASSERT_TRUE(r == 0 || r == 1) << round;
        if (r == 1) {
            ++taken;
            EXPECT_EQ(doc.SecondConvertVarnokToQnc(nullptr, &page), 1) << round;
        } else {
            EXPECT_EQ(doc.m_arrSystem.GetSize(), 0) << round;
            EXPECT_EQ(doc.GetPageNum(), 0) << round;
        }
        ASSERT_EQ(b, before) << round;
    }
    EXPECT_GT(taken, 0);
}

}  // namespace
