// A score saved and read back saves to the bytes it was read from: the first save of
// every kind of score the engine makes is a fixed point of save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AncoreRead.h"
#include "File.h"
#include "HostEntry.h"
#include "LargeScore.h"
#include "StreamFixture.h"
#include "StreamGolden.h"
#include "StreamRecordMap.h"
#include "VarnokBuffer.h"
#include "import/VarnokPage.h"
#include "model/SelRect.h"
#include "model/SymbolData.h"

namespace {

using Bytes = streambytes::Bytes;

// A host's new document: music font size and page setup from the settings.
std::unique_ptr<CQNDoc> HostDoc(short fontSize) {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(fontSize);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    return doc;
}

// Notes and rests entered as an editor enters them, with a slur over the bar, a tie,
// a lyric and a dynamic, named staves and a layout. With bBassClef the lower staff
// then takes the bass clef (its notes move).
std::unique_ptr<CQNDoc> EnteredScore(bool bBassClef) {
    auto doc = HostDoc(7);
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) return nullptr;
    const short melody[4][4] = {{2, 3, 4, 2}, {4, 5, 6, 6}, {6, 5, 4, 3}, {2, 1, 0, 2}};
    const short bass[4] = {6, 4, 2, 6};
    CQNMsg* last = nullptr;
    for (LONG m = 0; m < 4; ++m) {
        for (int q = 0; q < 4; ++q) {
            CQNMsg* n = host::Note(*doc, 0, m, q * host::kQuarter, 3, melody[m][q]);
            if (m == 1 && q == 0) host::Slur(*doc, last, n);
            if (m == 2 && q == 3) host::Lyric(*doc, n, 0, "la");
            last = n;
        }
        CQNMsg* low = host::Note(*doc, 1, m, 0, 2, bass[m]);
        if (m == 3) host::Tie(*doc, low, host::Note(*doc, 1, m, 2 * host::kQuarter, 2, bass[m]));
        else host::Rest(*doc, 1, m, 2 * host::kQuarter, 2);
    }
    host::Dynamic(*doc, 0, 0, 0, 5);
    host::NameStaves(*doc, {"Melody", "Bass"});
    host::LayOut(*doc);
    if (bBassClef) doc->UpdateClefType(doc->GetStaff(1, 0)->GetMeas(0), 2, 0);
    return doc;
}

// The score laid out and the second measure of its first staff selected, as a click
// on it in the first line selects it; null when there is no such measure.
CQNMeas* LaidOutAndSelected(CQNDoc& doc) {
    host::LayOut(doc);
    CQNBlock* line = doc.GetPage(0) ? doc.GetPage(0)->GetBlock(0) : nullptr;
    CQNMeas* meas = doc.GetMeasure(1, 0, 0);
    if (!line || !meas) return nullptr;
    RECT rc = meas->m_rcMeas;
    doc.AddSelRect(SELRECT_MEAS, &rc, meas, line->GetStaff(0), line);
    return meas;
}

// Eighths entered unbeamed in a measure, then beamed as one group by the editor's beam
// command over the selected measure.
std::unique_ptr<CQNDoc> BeamedByCommand() {
    auto doc = HostDoc(7);
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) return nullptr;
    const short steps[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int e = 0; e < 8; ++e)
        if (!host::Enter(*doc, QNMSG_NOTE, 0, 1, e * host::kQuarter / 2, 4, steps[e], 1, 0, false)) return nullptr;
    CQNMeas* meas = LaidOutAndSelected(*doc);
    if (!meas) return nullptr;
    doc->BindByBeamGroup(1, 0);
    doc->RemoveAllSelRect(1, 0);
    const bool beamed = FindMsg(meas, [](const CQNMsg* p) { return p->m_byKind == QNMSG_BEAM; }) != nullptr;
    return beamed ? std::move(doc) : nullptr;
}

// Two sixteenths turned into grace notes by the grace command and beamed by the beam
// command over the selected measure, then the half notes they lead into entered
// around them (grace notes take no time).
std::unique_ptr<CQNDoc> GraceBeamByCommands() {
    auto doc = HostDoc(7);
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) return nullptr;
    if (!host::Enter(*doc, QNMSG_NOTE, 0, 1, 360, 5, 7, 1, 0, false) ||
        !host::Enter(*doc, QNMSG_NOTE, 0, 1, 420, 5, 6, 1, 0, false))
        return nullptr;
    CQNMeas* meas = LaidOutAndSelected(*doc);
    if (!meas) return nullptr;
    doc->ChangeToGrace(1);
    doc->BindByBeamGroup(1, 1);
    doc->RemoveAllSelRect(1, 0);
    if (!host::Note(*doc, 0, 1, 0, 2, 4) || !host::Note(*doc, 0, 1, 2 * host::kQuarter, 2, 4)) return nullptr;
    const bool graceBeam = FindMsg(meas, [](CQNMsg* p) {
                               return p->m_byKind == QNMSG_BEAM && p->GetMsgNum() == 2 && p->GetMsg(0)->IsGraceNote();
                           }) != nullptr;
    return graceBeam ? std::move(doc) : nullptr;
}

// The benchmark's score: beams, ties over the bar and lyrics on unnamed staves.
std::unique_ptr<CQNDoc> BenchmarkScore() {
    LargeScoreCounts counts;
    return MakeLargeScore(3, 6, counts);
}

// An "Ancore" file imported whole, as a host does.
std::unique_ptr<CQNDoc> AncoreScore(const ancore::File& f, bool bBigEndian) { return ancore::Imported(f, bBigEndian); }

std::unique_ptr<CQNDoc> VarnokScore() {
    auto doc = HostDoc(9);
    const varnok::Bytes buffer = varnok::Build(varnok::TunePage());
    CUPage page;
    if (doc->FirstConvertVarnokToQnc(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), &page) != 1 ||
        doc->SecondConvertVarnokToQnc(nullptr, &page) != 1)
        return nullptr;
    return doc;
}

// Measures inserted into a score with the whole document as the undo step, then
// undone: the score comes back from the work file.
std::unique_ptr<CQNDoc> Undone(std::unique_ptr<CQNDoc> doc) {
    if (!doc) return nullptr;
    const short staves = doc->m_arrSystem.GetAt(0)->GetStaffNum();
    std::vector<unsigned char> all(static_cast<size_t>(staves), 1);
    if (doc->InsertMeasures(1, 2, 0, staves, all.data(), 1) != 1 || doc->Feedback() != 1) return nullptr;
    return doc;
}

// Old chord forms a host still makes (a chord text parsed from its name, a fret board
// from the host's record) put into measures by index, or through AddMsg, then the same
// prototype onto the first page, whose symbols a read keeps as they are.
std::unique_ptr<CQNDoc> OldChordForms(bool bByIndex) {
    auto doc = HostDoc(7);
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) return nullptr;
    CQNMsg text;
    if (text.TextToQNMsg("F#m7(9)/A") != 1) return nullptr;
    text.m_nX = 40;
    text.m_nY = -60;
    tagFRETDATA fret{};
    fret.nRoot = 4;  // G
    fret.nAcci = 0;
    const BYTE frets[8] = {3, 2, 0, 0, 0, 1, 0, 0};
    std::copy(frets, frets + 8, fret.byFret);
    fret.byTextLen = 2;
    std::copy_n("G7", 2, fret.szText);
    CQNMsg board;
    board.FretDataToMsg(fret);
    board.m_nX = 120;
    board.m_nY = -80;
    for (CQNMsg* proto : {&text, &board}) {
        const LONG meas = proto == &text ? 0 : 2;
        CQNMsg* added = bByIndex ? doc->InsertNewMsg(0, meas, proto)
                                 : doc->AddMsg(doc->GetMeasure(meas, 0, 0), proto, 1, 0);
        if (!added) return nullptr;
        if (!bByIndex && !doc->AddMsg(doc->GetPage(0), proto, 1, 0)) return nullptr;
    }
    host::LayOut(*doc);
    return doc;
}

// A clipboard blob holding an old chord text (copied from a score that kept it as
// stored) pasted at the caret of another score.
std::unique_ptr<CQNDoc> OldChordFormPasted() {
    auto source = HostDoc(7);
    if (!source->CreateDocument(2, 4, 1, 4, 4)) return nullptr;
    auto* old = new CQNMsg;
    if (old->TextToQNMsg("Dm7") != 1) {
        delete old;
        return nullptr;
    }
    old->m_nX = 40;
    old->m_nY = -60;
    if (source->GetMeasure(1, 0, 0)->AddMsg(old, 1) != 1 || !LaidOutAndSelected(*source)) return nullptr;
    BYTE* blob = nullptr;
    const DWORD n = source->CopyDataToMem(&blob, 0, 0);
    std::unique_ptr<BYTE[]> owned(blob);
    if (n == 0 || n == 0xFFFFFFFF) return nullptr;
    auto doc = HostDoc(7);
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) return nullptr;
    host::LayOut(*doc);
    doc->m_pCurBlock = doc->GetPage(0)->GetBlock(0);
    doc->m_nCurMeas = 2;
    doc->m_nCurStaff = 0;
    doc->m_nCaretX = 0;
    if (doc->PastMemoryTo(blob, n, 0, 0, 0) != 1) return nullptr;
    // It arrives as a chord symbol, as a read makes it.
    const bool converted = FindMsg(doc->GetMeasure(2, 0, 0), [](const CQNMsg* p) {
                               return p->m_byKind == QNMSG_CHORDSYMBOL;
                           }) != nullptr;
    return converted ? std::move(doc) : nullptr;
}

// Where two streams first differ, and in which record of each.
std::string FirstDifference(const Bytes& a, CQNDoc& docA, const Bytes& b, CQNDoc& docB) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    char text[160];
    std::snprintf(text, sizeof text, "%zu and %zu bytes, first difference at byte %zu: ", a.size(), b.size(), i);
    return text + streammap::RecordAt(docA, i) + " / " + streammap::RecordAt(docB, i);
}

class RoundTripTest : public StreamTest {};

TEST_F(RoundTripTest, EveryScoreSavesToTheBytesItWasReadFrom) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CQNDoc>()> make;
    };
    const Case cases[] = {
        {"entered notes", [] { return EnteredScore(false); }},
        {"entered notes, then the bass clef", [] { return EnteredScore(true); }},
        {"eighths beamed by the beam command", BeamedByCommand},
        {"beamed eighths, drawn", [] {
             std::unique_ptr<CQNDoc> doc = BeamedByCommand();
             if (doc) host::DrawOnce(*doc);
             return doc;
         }},
        {"grace sixteenths made and beamed by the commands", GraceBeamByCommands},
        {"benchmark score", BenchmarkScore},
        {"Ancore file, little-endian", [] { return AncoreScore(ancore::SmallFile(), false); }},
        {"Ancore file, big-endian", [] { return AncoreScore(ancore::SmallFile(), true); }},
        {"Ancore song, little-endian", [] { return AncoreScore(ancore::SongFile(), false); }},
        {"Ancore song, big-endian", [] { return AncoreScore(ancore::SongFile(), true); }},
        {"Varnok page", VarnokScore},
        {"old chord forms put in by index", [] { return OldChordForms(true); }},
        {"old chord forms added", [] { return OldChordForms(false); }},
        {"an old chord form pasted", OldChordFormPasted},
        {"entered notes after an undo", [] { return Undone(EnteredScore(false)); }},
        {"Ancore song after an undo", [] { return Undone(AncoreScore(ancore::SongFile(), false)); }},
        {"Varnok page after an undo", [] { return Undone(VarnokScore()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQNDoc> doc = c.make();
        ASSERT_TRUE(doc);
        const Bytes first = ExpectSaved(*doc);
        // Save, load, save, load, save: every save gives the first one's bytes.
        std::unique_ptr<CQNDoc> previous = std::move(doc);
        Bytes current = first;
        for (int round = 1; round <= 2; ++round) {
            std::unique_ptr<CQNDoc> again = Loaded(current);
            ASSERT_TRUE(again) << "round " << round;
            current = ExpectSaved(*again);
            EXPECT_TRUE(current == first) << "round " << round << ": " << FirstDifference(first, *previous, current, *again);
            previous = std::move(again);
        }
    }
}

TEST_F(RoundTripTest, WhatTheFirstReadChangesStaysFromTheSecondOn) {
    // Two forms of a stored score that a read brings into the engine's own: a title text
    // in the document's title symbol moves to the first page, and a staff named only in
    // its settings gets its name symbol. An unnamed staff stays without one.
    using namespace streambytes;
    Msg title = DocSymbol(4);
    title.head = {'T', 'i', 't', 'l', 'e'};
    std::vector<Staff> staves = GoldenStaves();
    staves[0].entries.clear();  // "Flute", named in its settings only
    staves[1].name.clear();
    staves[1].entries.clear();  // unnamed, without a name symbol
    const Bytes stored = Stream(SystemRecord(staves, GoldenOssia()), GoldenPages(), {}, title);

    std::unique_ptr<CQNDoc> first = Loaded(stored);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_TitleMsg.m_pHead, nullptr);
    EXPECT_EQ(first->GetPage(0)->GetMsgNum(), 2);
    CQNSystem* score = first->m_arrSystem.GetAt(0);
    ASSERT_NE(score->GetStaff(0)->GetStaffNameMsg(), nullptr);
    EXPECT_EQ(score->GetStaff(1)->GetStaffNameMsg(), nullptr);
    EXPECT_EQ(score->GetStaff(1)->GetMsgNum(), 0);

    const Bytes normalised = ExpectSaved(*first);
    EXPECT_NE(normalised, stored);
    std::unique_ptr<CQNDoc> second = Loaded(normalised);
    ASSERT_TRUE(second);
    const Bytes again = ExpectSaved(*second);
    EXPECT_TRUE(again == normalised) << FirstDifference(normalised, *first, again, *second);
}

TEST_F(RoundTripTest, AReadKeepsTheKeysTheScoreWasSavedWith) {
    // Keys as an edited score leaves them, with gaps, and one that a staff's name symbol
    // made during the read already holds: that stream key takes a fresh slot.
    using namespace streambytes;
    Staff named;
    named.name = "A";
    named.measures = {Measure(40, 1, {Owned(Note(7, 0, kHalf, 0)), Owned(Rest(40, 128, kHalf, 480))})};
    Staff other;
    other.name = "B";
    other.entries = {Owned(StaffName(9, "B"))};
    other.measures = {Measure(40, 1, {Owned(Note(41, 0, kWhole, 0))})};
    auto doc = Loaded(Stream(SystemRecord({named, other}, {}), {}));
    ASSERT_TRUE(doc);
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    EXPECT_EQ(score->GetMeas(0, 0)->GetMsg(0)->m_dwKey, 7u);
    EXPECT_EQ(score->GetMeas(0, 0)->GetMsg(1)->m_dwKey, 40u);
    EXPECT_EQ(score->GetStaff(1)->GetStaffNameMsg()->m_dwKey, 9u);
    // Staff A's name symbol came after key 40, in slot 41; the note saved as 41 is
    // placed elsewhere, and every symbol keeps a slot of its own.
    const DWORD nameKey = score->GetStaff(0)->GetStaffNameMsg()->m_dwKey;
    const DWORD noteKey = score->GetMeas(1, 0)->GetMsg(0)->m_dwKey;
    EXPECT_EQ(nameKey, 41u);
    EXPECT_NE(noteKey, nameKey);
    EXPECT_EQ(score->GetMsgFromMap(noteKey), score->GetMeas(1, 0)->GetMsg(0));
    EXPECT_EQ(score->GetMsgFromMap(nameKey), score->GetStaff(0)->GetStaffNameMsg());
    const Bytes saved = ExpectSaved(*doc);
    EXPECT_EQ(ExpectSaved(*ExpectLoaded(saved)), saved);
}

TEST_F(RoundTripTest, ATieLinkedToNoNoteStaysUnlinked) {
    // Link key 0 names no note: it is read back as 0, not as a fresh empty slot.
    using namespace streambytes;
    Staff staff;
    staff.name = "A";
    staff.entries = {Owned(StaffName(1, "A"))};
    staff.measures = {Measure(40, 1, {Owned(Note(2, 0, kWhole, 0, {Owned(Link(kTie, 3, 2, 0))}, 0x0001))})};
    const Bytes stored = Stream(SystemRecord({staff}, {}), {});
    std::unique_ptr<CQNDoc> doc = Loaded(stored);
    ASSERT_TRUE(doc);
    const CQNMsg* tie = doc->m_arrSystem.GetAt(0)->GetMeas(0, 0)->GetMsg(0)->GetMsg(0);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->m_lValue, 2);
    EXPECT_EQ(tie->m_lNoteHeight, 0);
    EXPECT_TRUE(ExpectSaved(*doc) == stored);
}

}  // namespace
