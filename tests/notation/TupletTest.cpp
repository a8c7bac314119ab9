#include <algorithm>
#include <vector>

#include "DocFixture.h"
#include "NoteEntry.h"
#include "ScoreFixture.h"
#include "StreamFixture.h"
#include "model/SelRect.h"
#include "model/Switches.h"

namespace {

constexpr WORD kTriplet = (2 << 8) | 3;     // three in the time of two
constexpr WORD kQuintuplet = (4 << 8) | 5;  // five in the time of four

// Enters notes and lists what a measure holds, for a score of any fixture.
struct Entry {
    CQNSystem* system;
    CQNMeas* meas;

    CQNMsg* Enter(BYTE kind, short x, short y, WORD code, WORD ratio, int beam = 0, BYTE voice = 1) const {
        return EnterIntoMeas(system, meas, kind, x, y, code, 1, beam, ratio, voice);
    }
    // Enters values one after the other, each at the x its start gives; the symbols.
    std::vector<CQNMsg*> Run(const std::vector<std::pair<WORD, WORD>>& codeRatio, int beam = 0, BYTE voice = 1,
                             short y = -32) const {
        std::vector<CQNMsg*> v;
        int t = 0;
        for (auto [code, ratio] : codeRatio) {
            CQNMsg probe;
            probe.m_byKind = QNMSG_NOTE;
            probe.m_wLengthCode = code;
            probe.m_nValue = static_cast<short>(ratio);
            probe.CalcPlayTime();
            CQNMsg* p = Enter(QNMSG_NOTE, static_cast<short>(t * 256 / meas->WholeCount), y, code, ratio, beam, voice);
            EXPECT_NE(p, nullptr);
            v.push_back(p);
            t += probe.GetPlayTime();
        }
        return v;
    }
    // Every bracket of the system's map that hangs in this measure, in key order.
    std::vector<CQNMsg*> Brackets() const {
        std::vector<CQNMsg*> v;
        for (int k = 1; k < system->m_arrMsgMap.GetSize(); ++k) {
            CQNMsg* p = system->GetMsgFromMap(static_cast<DWORD>(k));
            if (p && p->m_byKind == QNMSG_TUPLET) v.push_back(p);
        }
        return v;
    }
    // Gives every note, rest and chord of the voice the ratio, without brackets.
    void SetRatios(WORD ratio, BYTE voice = 1) const {
        auto give = [&](CQNMsg* p) {
            if ((p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST || p->m_byKind == QNMSG_CHORD) &&
                p->m_byVoice == voice)
                p->SetTuplet(ratio, 0);
        };
        ForEachMsg(meas, [&](CQNMsg* p) {
            give(p);
            if (p->m_byKind == QNMSG_BEAM) ForEachMsg(p, give);
        });
        meas->UpdateStartTime(voice, 1, 0, 0);
    }
    CQNMsg* Note(LONG key) const { return key > 0 ? system->GetMsgFromMap(static_cast<DWORD>(key)) : nullptr; }
    // Whether a note lists the bracket (and with which ownership).
    static bool Holds(CQNMsg* note, const CQNMsg* bracket, BYTE* owned = nullptr) {
        for (short i = 0; i < note->GetMsgNum(); ++i) {
            if (note->m_arrMsgEntry.GetAt(i)->dwKey != bracket->m_dwKey) continue;
            if (owned) *owned = note->m_arrMsgEntry.GetAt(i)->byOwned;
            return true;
        }
        return false;
    }
};

// n values of one length code and ratio.
std::vector<std::pair<WORD, WORD>> Same(int n, WORD code, WORD ratio) {
    return std::vector<std::pair<WORD, WORD>>(static_cast<size_t>(n), {code, ratio});
}

class TupletTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        doc.m_nFontSize = 56;
    }
    Entry In(short measure = 0) { return Entry{&system, Meas(0, measure)}; }
};

// Keeps g_bTupletDelete for one test.
struct TupletDeleteSwitch {
    explicit TupletDeleteSwitch(int on) { g_bTupletDelete = on; }
    ~TupletDeleteSwitch() {
        g_bTupletDelete = 1;
        g_bTupletFound = 0;
    }
};

TEST_F(TupletTest, EntryCutsRunsIntoBrackets) {
    struct Case {
        const char* what;
        std::vector<std::pair<WORD, WORD>> run;
        std::vector<int> members;  // per bracket, in key order
        std::vector<int> covered;  // ticks
    };
    const Case cases[] = {
        {"six triplet eighths", Same(6, 4, kTriplet), {3, 3}, {240, 240}},
        {"a triplet eighth, then quintuplet sixteenths", {{4, kTriplet}, {5, kQuintuplet}, {5, kQuintuplet}}, {1, 2},
         {80, 96}},
        {"a triplet quarter and eighth close at 240", {{3, kTriplet}, {4, kTriplet}, {4, kTriplet}}, {2, 1}, {240, 80}},
        {"plain eighths make none", Same(4, 4, 0), {}, {}},
    };
    Build(1, static_cast<LONG>(std::size(cases)), 2, 4);
    short m = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Entry e = In(m++);
        const std::vector<CQNMsg*> notes = e.Run(c.run);
        ASSERT_EQ(std::count(notes.begin(), notes.end(), nullptr), 0);
        std::vector<int> members;
        std::vector<int> covered;
        for (CQNMsg* b : e.Brackets()) {
            if (b->m_pSystem != &system) continue;
            int n = 0;
            for (CQNMsg* note : notes) n += Entry::Holds(note, b) ? 1 : 0;
            if (n == 0) continue;  // a bracket of another measure
            members.push_back(n);
            covered.push_back(b->m_nHeadType);
            // The first note owns it, and the keys name the run's ends.
            BYTE owned = 0;
            CQNMsg* first = e.Note(b->m_lValue);
            ASSERT_NE(first, nullptr);
            ASSERT_TRUE(Entry::Holds(first, b, &owned));
            EXPECT_EQ(owned, 1);
            EXPECT_NE(e.Note(b->m_lNoteHeight), nullptr);
            EXPECT_EQ(b->m_byParen, 1);  // waits for its layout
            EXPECT_EQ(b->m_nValue, static_cast<short>(first->m_nValue));
        }
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(covered, c.covered);
    }
}

TEST_F(TupletTest, SixTripletEighthsEnteredWithBeamingMakeTwoBeamedBrackets) {
    Build(1, 1, 2, 4);
    const std::vector<CQNMsg*> notes = In().Run(Same(6, 4, kTriplet), 1);
    std::vector<int> beams;
    ForEachMsg(Meas(0, 0), [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM) beams.push_back(p->GetMsgNum());
    });
    EXPECT_EQ(beams, (std::vector<int>{3, 3}));
    const std::vector<CQNMsg*> brackets = In().Brackets();
    ASSERT_EQ(brackets.size(), 2u);
    EXPECT_EQ(brackets[0]->m_lValue, static_cast<LONG>(notes[0]->m_dwKey));
    EXPECT_EQ(brackets[0]->m_lNoteHeight, static_cast<LONG>(notes[2]->m_dwKey));
    EXPECT_EQ(brackets[0]->m_nHeadType, 240);  // covered ticks
    EXPECT_EQ(brackets[1]->m_lValue, static_cast<LONG>(notes[3]->m_dwKey));
    EXPECT_EQ(brackets[1]->m_lNoteHeight, static_cast<LONG>(notes[5]->m_dwKey));
}

TEST_F(TupletTest, TripletThenPlainEighthsEnteredWithBeamingStayApart) {
    Build(1, 1, 2, 4);
    std::vector<std::pair<WORD, WORD>> run = Same(3, 4, kTriplet);
    run.push_back({4, 0});
    run.push_back({4, 0});
    const std::vector<CQNMsg*> notes = In().Run(run, 1);
    std::vector<int> beams;
    ForEachMsg(Meas(0, 0), [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM) beams.push_back(p->GetMsgNum());
    });
    EXPECT_EQ(beams, (std::vector<int>{3, 2}));
    ASSERT_EQ(In().Brackets().size(), 1u);
    EXPECT_EQ(In().Brackets()[0]->m_lNoteHeight, static_cast<LONG>(notes[2]->m_dwKey));
    EXPECT_EQ(notes[3]->GetMsgNum(), 0);  // a plain eighth holds no bracket
}

TEST_F(TupletTest, RangeBracketsCountMembersOrTakeTheWholeRun) {
    Build(1, 3, 3, 4);
    // Entered without a ratio, then set over the range.
    for (short m = 0; m < 3; ++m) In(m).Run(Same(6, 4, 0));
    auto bracketSizes = [&](short m) {
        std::vector<int> v;
        for (CQNMsg* b : In(m).Brackets())
            if (auto* first = In(m).Note(b->m_lValue); first && first->m_pParent == Meas(0, m)) v.push_back(b->m_nHeadType);
        return v;
    };
    // Setting a ratio over a range brackets it, m members at a time.
    Meas(0, 0)->SetTuplet(0, 256, 1, kTriplet, 0, 0);
    EXPECT_EQ(bracketSizes(0), (std::vector<int>{3, 3}));
    Meas(0, 1)->SetTupletByMenu(0, 256, 1, kTriplet, 0, 0);
    EXPECT_EQ(bracketSizes(1), (std::vector<int>{6}));
    // The importer's form makes one bracket per run too, and beams nothing.
    In(2).SetRatios(kTriplet);
    Meas(0, 2)->EncMakeRangeTupletMsg(1, 0, 256);
    EXPECT_EQ(bracketSizes(2), (std::vector<int>{6}));
    bool beamed = false;
    ForEachMsg(Meas(0, 2), [&](CQNMsg* p) { beamed |= p->m_byKind == QNMSG_BEAM; });
    EXPECT_FALSE(beamed);
    // The ratio re-timed the voice: six triplet eighths last a half note.
    EXPECT_EQ(Meas(0, 1)->GetCurWholeCount(1, -1), 480);
}

TEST_F(TupletTest, ImportedBracketsTakeTheImportTypeAndTheChordsHighestNote) {
    Build(1, 1, 2, 4);
    std::vector<CQNMsg*> notes = In().Run(Same(3, 4, 0));
    ASSERT_NE(In().Enter(QNMSG_NOTE, notes[0]->m_nX, -48, 4, 0), nullptr);
    In().SetRatios(kTriplet);
    CQNMsg* chord = nullptr;
    ForEachMsg(Meas(0, 0), [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_CHORD) chord = p;
    });
    ASSERT_NE(chord, nullptr);
    g_bImportPlacement = 1;
    g_wImportTupletType = 5;
    Meas(0, 0)->EncMakeRangeTupletMsg(1, 0, 256);
    g_bImportPlacement = 0;
    g_wImportTupletType = 0;
    ASSERT_EQ(In().Brackets().size(), 1u);
    CQNMsg* b = In().Brackets()[0];
    EXPECT_EQ(b->m_wFlags, 5);
    EXPECT_EQ(b->m_nHeadType, 3);
    CQNMsg* top = In().Note(b->m_lValue);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->m_nY, -48);  // the chord's highest note carries it
    EXPECT_EQ(top->m_pParent, Meas(0, 0));
}

TEST_F(TupletTest, BracketLayoutByStemsAndValue) {
    const int s = 16;
    struct Case {
        const char* what;
        WORD firstCode;
        short ft, lt;  // saved stem lengths, negative up
        WORD type;
        std::vector<int> want;  // insets, offsets, side, number offset
    };
    const Case cases[] = {
        {"whole note", 1, -56, -56, 0, {s, s, -2 * s, -2 * s, -s, -4 * s / 3}},
        {"whole note, a high byte beside the code", 0x0301, -56, -56, 0, {s, s, -2 * s, -2 * s, -s, -4 * s / 3}},
        {"half, stems up", 2, -56, -56, 0, {s, s, -s / 2, -s / 2, -s, -4 * s / 3}},
        {"up to down", 4, -56, 40, 3, {s, s, -s / 2, -s - 40, -s, -s / 3}},
        {"down to up", 4, 40, -56, 0, {0, s, -s - 40, -s / 2, -s, -4 * s / 3}},
        {"down to up, type 4", 4, 40, -56, 4, {0, s, -3 * s - 40, -3 * s, -s, 5 * s / 4}},
        {"stems down", 4, 40, 40, 2, {0, 0, s / 2, s / 2, s, 7 * s / 4}},
        {"stems down, plain type", 4, 40, 40, 0, {0, 0, s / 2, s / 2, s, 11 * s / 4}},
        {"stems up, type 4", 4, -56, -56, 0x14, {s, s, -s / 2, -s / 2, -s, -(5 * s / 4)}},
    };
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQNMsg* f = AddSymbol(m, QNMSG_NOTE, 0, -32, c.firstCode);
        CQNMsg* l = AddSymbol(m, QNMSG_NOTE, 100, -32, 4);
        f->m_nStemDraw = c.ft;
        l->m_nStemDraw = c.lt;
        CQNMsg* b = NewSymbol(QNMSG_TUPLET);
        ASSERT_GE(f->AddMsg(b, 1, 1), 0);
        b->m_lValue = static_cast<LONG>(f->m_dwKey);
        b->m_lNoteHeight = static_cast<LONG>(l->m_dwKey);
        b->m_wFlags = c.type;
        b->m_byParen = 1;
        b->m_nAcciGap = 7;
        b->TupletPosOrder();
        EXPECT_EQ((std::vector<int>{b->m_nX, b->m_nCx, b->m_nY, b->m_nCy, b->m_nMarkGap, b->m_nStemDraw}), c.want);
        EXPECT_EQ(b->m_byParen, 0);
        EXPECT_EQ(b->m_nAcciGap, 0);
    }
}

TEST_F(TupletTest, BracketWithoutItsLastNoteIsNotLaidOut) {
    Build(1, 1);
    CQNMsg* f = AddSymbol(Meas(0, 0), QNMSG_NOTE, 0, -32, 4);
    CQNMsg* b = NewSymbol(QNMSG_TUPLET);
    ASSERT_GE(f->AddMsg(b, 1, 1), 0);
    b->m_lValue = static_cast<LONG>(f->m_dwKey);
    b->m_lNoteHeight = 9999;
    b->m_byParen = 1;
    b->m_nX = 5;
    b->TupletPosOrder();
    EXPECT_EQ(b->m_byParen, 1);
    EXPECT_EQ(b->m_nX, 5);
}

TEST_F(TupletTest, DeletingEndNotesHandsTheBracketOn) {
    Build(1, 2, 2, 4);
    // A triplet whose first note goes: the second owns the bracket.
    std::vector<CQNMsg*> three = In(0).Run(Same(3, 4, kTriplet));
    ASSERT_EQ(In(0).Brackets().size(), 1u);
    CQNMsg* bracket = In(0).Brackets()[0];
    ASSERT_EQ(doc.DeleteMsg(three[0], 0), 1);
    ASSERT_EQ(In(0).Brackets().size(), 1u);
    EXPECT_EQ(In(0).Brackets()[0], bracket);
    EXPECT_EQ(bracket->m_lValue, static_cast<LONG>(three[1]->m_dwKey));
    EXPECT_EQ(bracket->m_lNoteHeight, static_cast<LONG>(three[2]->m_dwKey));
    BYTE owned = 0;
    ASSERT_TRUE(Entry::Holds(three[1], bracket, &owned));
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(bracket->m_byParen, 0);  // laid out again

    // A quintuplet whose last note goes ends at its fourth.
    const size_t before = In(1).Brackets().size();
    std::vector<CQNMsg*> five = In(1).Run(Same(5, 5, kQuintuplet));
    ASSERT_EQ(In(1).Brackets().size(), before + 1);
    CQNMsg* q = In(1).Brackets().back();
    ASSERT_EQ(doc.DeleteMsg(five[4], 0), 1);
    EXPECT_EQ(q->m_lValue, static_cast<LONG>(five[0]->m_dwKey));
    EXPECT_EQ(q->m_lNoteHeight, static_cast<LONG>(five[3]->m_dwKey));
    // Down to one note: the bracket starts and ends on it; then it goes with it.
    for (int i = 1; i < 4; ++i) ASSERT_EQ(doc.DeleteMsg(five[i], 0), 1);
    ASSERT_EQ(In(1).Brackets().size(), before + 1);
    EXPECT_EQ(q->m_lNoteHeight, static_cast<LONG>(five[0]->m_dwKey));
    const DWORD key = q->m_dwKey;
    ASSERT_EQ(doc.DeleteMsg(five[0], 0), 1);
    EXPECT_EQ(system.GetMsgFromMap(key), nullptr);
}

TEST_F(TupletTest, DeletingAnyNoteLeavesNoBracketOnADeletedNote) {
    // Two triplets of a beat and a quintuplet of two; every one of the eleven notes is
    // deleted in a fresh measure, and every bracket left names live notes that hold it.
    const int n = 11;
    Build(1, n);
    std::vector<std::pair<WORD, WORD>> run = Same(6, 4, kTriplet);
    for (int i = 0; i < 5; ++i) run.push_back({4, kQuintuplet});
    for (short m = 0; m < n; ++m) {
        SCOPED_TRACE(m);
        std::vector<CQNMsg*> notes = In(m).Run(run);
        ASSERT_EQ(doc.DeleteMsg(notes[static_cast<size_t>(m)], 0), 1);
        for (CQNMsg* b : In(m).Brackets()) {
            CQNMsg* first = In(m).Note(b->m_lValue);
            CQNMsg* last = In(m).Note(b->m_lNoteHeight);
            if (!first || first->m_pParent != Meas(0, m)) continue;
            ASSERT_NE(last, nullptr);
            EXPECT_TRUE(Entry::Holds(first, b));
            EXPECT_TRUE(Entry::Holds(last, b));
            EXPECT_EQ(b->m_pParent, first);  // the owner, which lives as long as the bracket
        }
    }
}

TEST_F(TupletTest, DeletingABracketClearsTheRatioAndRetimes) {
    Build(1, 1, 2, 4);
    std::vector<CQNMsg*> notes = In().Run(Same(3, 4, kTriplet));
    ASSERT_EQ(In().Brackets().size(), 1u);
    ASSERT_EQ(doc.DeleteMsg(In().Brackets()[0], 0), 1);
    EXPECT_TRUE(In().Brackets().empty());
    std::vector<int> starts;
    for (CQNMsg* p : notes) {
        EXPECT_EQ(p->m_nValue, 0);
        EXPECT_EQ(p->GetMsgNum(), 0);
        starts.push_back(p->m_nStartTime);
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 120, 240}));
}

TEST_F(TupletTest, WithDeletingOffRatiosChangeAndBracketsStay) {
    Build(1, 1, 2, 4);
    std::vector<CQNMsg*> notes = In().Run(Same(3, 4, kTriplet));
    ASSERT_EQ(In().Brackets().size(), 1u);
    CQNMsg* bracket = In().Brackets()[0];
    const TupletDeleteSwitch off(0);
    Meas(0, 0)->SetTupletByMenu(0, 256, 1, kQuintuplet, 0, 0);
    EXPECT_EQ(g_bTupletFound, 1);
    ASSERT_EQ(In().Brackets().size(), 1u);
    EXPECT_EQ(In().Brackets()[0], bracket);
    EXPECT_EQ(bracket->m_nValue, static_cast<short>(kTriplet));
    for (CQNMsg* p : notes) {
        EXPECT_EQ(p->m_nValue, static_cast<short>(kQuintuplet));
        EXPECT_TRUE(Entry::Holds(p, bracket));
    }
    // Rebuilding from time makes no second bracket over the kept one.
    Meas(0, 0)->MakeTupletMsg(1, 0, 0);
    ASSERT_EQ(In().Brackets().size(), 1u);
    EXPECT_EQ(In().Brackets()[0], bracket);
}

TEST_F(TupletTest, ABracketOnAChordPassesOnWhenItsNoteOrTheChordGoes) {
    Build(1, 2, 2, 4);
    struct Triplet {
        std::vector<CQNMsg*> notes;
        CQNMsg* chord = nullptr;
        CQNMsg* bracket = nullptr;
    };
    // A triplet whose first value is a two-note chord.
    auto make = [&](short m) {
        Triplet t;
        t.notes = In(m).Run(Same(3, 4, kTriplet));
        EXPECT_NE(In(m).Enter(QNMSG_NOTE, t.notes[0]->m_nX, -48, 4, kTriplet), nullptr);
        ForEachMsg(Meas(0, m), [&](CQNMsg* p) {
            if (p->m_byKind == QNMSG_CHORD) t.chord = p;
        });
        for (CQNMsg* b : In(m).Brackets())
            if (In(m).Note(b->m_lNoteHeight) == t.notes[2]) t.bracket = b;
        return t;
    };
    // The chord's first note leaves it: its second note owns the bracket.
    Triplet t = make(0);
    ASSERT_NE(t.chord, nullptr);
    ASSERT_NE(t.bracket, nullptr);
    CQNMsg* low = t.chord->GetMsg(0);
    CQNMsg* high = t.chord->GetMsg(1);
    ASSERT_EQ(t.bracket->m_lValue, static_cast<LONG>(low->m_dwKey));
    doc.m_pPointedChord = t.chord;
    ASSERT_EQ(doc.DeleteMsg(low, 0), 1);
    EXPECT_EQ(In(0).Note(t.bracket->m_lValue), high);
    BYTE owned = 0;
    ASSERT_TRUE(Entry::Holds(high, t.bracket, &owned));
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(t.bracket->m_pParent, high);

    // The whole chord goes: the next note of the triplet owns it.
    t = make(1);
    ASSERT_NE(t.chord, nullptr);
    ASSERT_NE(t.bracket, nullptr);
    const DWORD key = t.bracket->m_dwKey;
    doc.m_pPointedChord = nullptr;
    ASSERT_EQ(doc.DeleteMsg(t.chord, 0), 1);
    ASSERT_EQ(system.GetMsgFromMap(key), t.bracket);
    EXPECT_EQ(In(1).Note(t.bracket->m_lValue), t.notes[1]);
    ASSERT_TRUE(Entry::Holds(t.notes[1], t.bracket, &owned));
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(t.bracket->m_pParent, t.notes[1]);
}

TEST_F(TupletTest, MarkingAndAdjusting) {
    Build(1, 1, 2, 4);
    In().Run(Same(3, 4, kTriplet), 1);
    CQNMsg* beam = nullptr;
    ForEachMsg(Meas(0, 0), [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM) beam = p;
    });
    ASSERT_NE(beam, nullptr);
    CQNMsg* bracket = In().Brackets()[0];
    bracket->m_byParen = 0;
    beam->TupletPosOrderOfNote();
    EXPECT_EQ(bracket->m_byParen, 1);
    beam->AutoAdjustTuplet();
    EXPECT_EQ(bracket->m_byParen, 0);
}

class TupletDocTest : public DocTest {
protected:
    void Select(short kind, CQNMeas* meas) {
        auto* sel = new tagSelRect;
        sel->m_nKind = kind;
        sel->m_pMeas = meas;
        doc->m_arrSelRect.Add(sel);
    }
    Entry In(short m) { return Entry{Score(), Meas(0, m)}; }
    size_t BracketsIn(short m) {
        size_t n = 0;
        for (CQNMsg* b : In(m).Brackets())
            if (CQNMsg* first = In(m).Note(b->m_lValue); first && first->m_pParent == Meas(0, m)) ++n;
        return n;
    }
};

TEST_F(TupletDocTest, SelMeasTupletRebuildsEveryVoiceOfTheSelectedMeasures) {
    ExampleLine(3);
    for (short m = 0; m < 2; ++m)
        for (BYTE v = 1; v <= 2; ++v)
            In(m).Run({{4, kTriplet}, {4, kTriplet}, {4, kTriplet}}, 0, v, static_cast<short>(v == 1 ? -30 : -10));
    // Tuplet notes without brackets: deleting the brackets takes the ratios, which
    // come back without a rebuild.
    for (short m = 0; m < 2; ++m) {
        for (CQNMsg* b : In(m).Brackets()) doc->DeleteMsg(b, 0);
        In(m).SetRatios(kTriplet, 1);
        In(m).SetRatios(kTriplet, 2);
    }
    ASSERT_EQ(BracketsIn(0), 0u);
    Select(SELRECT_MEAS, Meas(0, 0));
    doc->SelMeasTuplet(0);
    EXPECT_EQ(BracketsIn(0), 2u);  // voices 1 and 2
    EXPECT_EQ(BracketsIn(1), 0u);  // not selected
    // The highest voice byte is a voice like any other: the walk ends.
    doc->SelMeasTuplet(255);
    EXPECT_EQ(BracketsIn(0), 2u);
}

TEST_F(TupletDocTest, SetTupletOverTheSelectionAndTypeWords) {
    ExampleLine(3);
    std::vector<CQNMsg*> notes = In(0).Run({{4, 0}, {4, 0}, {4, 0}, {3, 0}});
    Select(SELRECT_MEAS, Meas(0, 0));
    doc->m_bModified = 0;
    // Every symbol of the measure is selected: one bracket over the run of eighths and
    // the quarter (ratio by menu covers the whole run).
    doc->SetTuplet(1, kTriplet, 2, 0);
    EXPECT_EQ(doc->m_bModified, 1);
    ASSERT_EQ(BracketsIn(0), 1u);
    CQNMsg* b = In(0).Brackets()[0];
    EXPECT_EQ(b->m_nHeadType, 4);
    EXPECT_EQ(b->m_wFlags, 2);
    for (CQNMsg* p : notes) {
        EXPECT_EQ(p->m_nValue, static_cast<short>(kTriplet));
        EXPECT_EQ(static_cast<DWORD>(p->m_lValue) >> 16, 2u);
    }
    doc->UpdateTupletType(4);
    EXPECT_EQ(b->m_wFlags, 4);
    EXPECT_EQ(b->m_byParen, 0);
    for (CQNMsg* p : notes) EXPECT_EQ(static_cast<DWORD>(p->m_lValue) >> 16, 4u);
    doc->UpdateTupletType(0xFFFF);
    EXPECT_EQ(b->m_wFlags, 4);
}

TEST_F(TupletDocTest, ScoreWithTupletsSavesLoadsAndSavesTheSame) {
    ExampleLine(3);
    In(0).Run(Same(6, 4, kTriplet), 1);
    In(1).Run({{4, kTriplet}, {5, kQuintuplet}, {5, kQuintuplet}, {5, kQuintuplet}});
    // Every field a bracket carries, by its first note's place; the first bracket is laid
    // out, the others wait for their layout.
    auto fields = [](CQNSystem* sys) {
        std::vector<std::vector<int>> v;
        for (int k = 1; k < sys->m_arrMsgMap.GetSize(); ++k) {
            const CQNMsg* b = sys->GetMsgFromMap(static_cast<DWORD>(k));
            const CQNMsg* f = b && b->m_byKind == QNMSG_TUPLET ? sys->GetMsgFromMap(static_cast<DWORD>(b->m_lValue)) : nullptr;
            if (!f) continue;
            v.push_back({f->m_pParent == sys->GetMeas(0, 0) ? 0 : 1, f->m_nX, b->m_byVoice, b->m_wLengthCode, b->m_nValue,
                         b->m_wFlags, b->m_nHeadType, b->m_byParen, b->m_nX, b->m_nCx, b->m_nY, b->m_nCy, b->m_nStemDraw,
                         b->m_nMarkGap, b->m_nAcciGap});
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    In(0).Brackets()[0]->TupletPosOrder();
    ASSERT_EQ(fields(Score()).size(), 4u);
    // Nothing a bracket carries changes in a save and a load, and a save and a load
    // change nothing from the first load on.
    std::unique_ptr<CQNDoc> again = ExpectLoaded(ExpectSaved(*doc));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(fields(again->m_arrSystem.GetAt(0)), fields(Score()));
    const streambytes::Bytes third = ExpectSaved(*ExpectLoaded(ExpectSaved(*again)));
    EXPECT_EQ(ExpectSaved(*ExpectLoaded(third)), third);
    // The loaded brackets name the loaded notes.
    CQNSystem* sys = again->m_arrSystem.GetAt(0);
    int brackets = 0;
    for (int k = 1; k < sys->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* b = sys->GetMsgFromMap(static_cast<DWORD>(k));
        if (!b || b->m_byKind != QNMSG_TUPLET) continue;
        ++brackets;
        CQNMsg* f = sys->GetMsgFromMap(static_cast<DWORD>(b->m_lValue));
        CQNMsg* l = sys->GetMsgFromMap(static_cast<DWORD>(b->m_lNoteHeight));
        ASSERT_NE(f, nullptr);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(Entry::Holds(f, b));
        EXPECT_TRUE(Entry::Holds(l, b));
    }
    EXPECT_EQ(brackets, 2 + 2);
}

// A triplet set over part of a quintuplet that ends on a chord: the quintuplet's bracket
// is handed on (from its first note on) or goes as a whole (from a note between), and
// then no note keeps an entry naming it, not even the chord's note no walk over the
// measure reaches (a save would write the entry and a read drop it).
TEST_F(TupletDocTest, ATupletOverPartOfABracketLeavesNoEntryNamingAGoneBracket) {
    ExampleLine(3);
    struct Case {
        size_t from, to;  // the notes the triplet covers
        bool kept;        // the quintuplet's bracket is handed on to the notes after them
    };
    const Case cases[] = {{1, 2, false}, {2, 2, false}, {0, 1, true}};
    for (short m = 0; m < 3; ++m) {
        const Case& c = cases[m];
        SCOPED_TRACE(m);
        const std::vector<CQNMsg*> notes = In(m).Run(Same(5, 5, kQuintuplet));
        ASSERT_NE(In(m).Enter(QNMSG_NOTE, notes[4]->m_nX, -48, 5, kQuintuplet), nullptr);  // a chord at the end
        ASSERT_EQ(BracketsIn(m), 1u);
        Meas(0, m)->SetTupletByMenu(notes[c.from]->m_nX, notes[c.to]->m_nX, 1, kTriplet, 0, 0);
        auto spans = [&](size_t first, size_t last) {
            const std::vector<CQNMsg*> brackets = In(m).Brackets();
            return std::any_of(brackets.begin(), brackets.end(), [&](const CQNMsg* b) {
                return b->m_lValue == static_cast<LONG>(notes[first]->m_dwKey) &&
                       b->m_lNoteHeight == static_cast<LONG>(notes[last]->m_dwKey);
            });
        };
        EXPECT_TRUE(spans(c.from, c.to));
        if (c.kept) {
            EXPECT_TRUE(spans(c.to + 1, notes.size() - 1));
        }
        for (CQNMsg* p : notes) {
            for (int i = 0; i < p->m_arrMsgEntry.GetSize(); ++i)
                EXPECT_NE(In(m).Note(static_cast<LONG>(p->m_arrMsgEntry.GetAt(i)->dwKey)), nullptr);
        }
    }
    const streambytes::Bytes saved = ExpectSaved(*doc);
    EXPECT_EQ(ExpectSaved(*ExpectLoaded(saved)), saved);
}

// A key change that moves the notes lays their bracket out again by their new stems.
TEST_F(TupletTest, AKeyChangeThatMovesNotesLaysTheirBracketOutAgain) {
    Build(1, 1, 2, 4);
    const std::vector<CQNMsg*> notes = In().Run(Same(3, 4, kTriplet), 0, 1, 16);
    ASSERT_EQ(In().Brackets().size(), 1u);
    CQNMsg* bracket = In().Brackets()[0];
    auto geometry = [bracket] { return std::vector<int>{bracket->m_nX, bracket->m_nCx, bracket->m_nY, bracket->m_nCy}; };
    const std::vector<int> before = geometry();
    Meas(0, 0)->ChangeKeySignature(1, 5, 0x21);  // up a major seventh: the stems turn down
    ASSERT_GT(notes[0]->m_lNoteHeight, 0);
    const std::vector<int> afterKeyChange = geometry();
    EXPECT_NE(afterKeyChange, before);
    bracket->TupletPosOrder();
    EXPECT_EQ(geometry(), afterKeyChange);
}

}  // namespace
