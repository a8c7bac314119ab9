#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "EditHooks.h"
#include "NamerFixture.h"
#include "StreamFixture.h"
#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"

namespace {

// A chord symbol as a musician reads it, with where it hangs.
struct Written {
    int meas;
    int tick;        // start of the note or rest it hangs on
    std::string name;
    int y;
    bool operator==(const Written&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Written& w) {
    return os << "{m" << w.meas << " @" << w.tick << " " << w.name << " y " << w.y << "}";
}

std::string NameOf(const CChordSymbol& c) {
    return std::string(static_cast<const char*>(procChordRtBsInfo.GetRootName(c.m_nRoot))) +
           static_cast<const char*>(c.m_Surfix.GetRealName());
}

// Every chord symbol of the first staff, in measure order and, within a measure, in
// the order of the symbols they hang on; nested symbols (notes in beams) included.
template <class F>
void ForEachChordSymbol(CQNObject* pHolder, int nDepth, F visit) {
    if (nDepth > 4) return;
    ForEachMsg(pHolder, [&](CQNMsg* p) {
        if (auto* c = dynamic_cast<CChordSymbol*>(p)) visit(*c);
        ForEachChordSymbol(p, nDepth + 1, visit);
    });
}

class OutputTest : public NamerTest {
protected:
    static void Codes(CAutoMeas& m, int area, std::initializer_list<int> codes) {
        tagCandCode& r = m.m_CandCode[area];
        r = tagCandCode{};
        for (int c : codes) r.byCode[r.byCodeCount++] = static_cast<BYTE>(c);
    }
    std::vector<CChordSymbol*> Symbols(int meas) {
        std::vector<CChordSymbol*> out;
        ForEachChordSymbol(Meas(0, meas), 0, [&out](CChordSymbol& c) { out.push_back(&c); });
        return out;
    }
    std::vector<Written> All() {
        std::vector<Written> out;
        for (int m = 0; m < doc->GetMeasCount(0, 0); ++m)
            for (CChordSymbol* c : Symbols(m)) {
                const bool onSymbol = c->m_pParent && c->m_pParent->m_byObjectType == QNOBJ_MSG;
                const int tick = onSymbol ? static_cast<CQNMsg*>(c->m_pParent)->m_nStartTime : -1;
                out.push_back({m, tick, NameOf(*c), c->m_nY});
            }
        return out;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const Written& w : All()) out.push_back(w.name);
        return out;
    }
    // The chord record of every symbol with its colour, voice and place.
    using Record = std::vector<BYTE>;
    std::vector<Record> Records() {
        std::vector<Record> out;
        for (int m = 0; m < doc->GetMeasCount(0, 0); ++m)
            for (CChordSymbol* c : Symbols(m)) {
                BYTE* buffer = nullptr;
                DWORD used = 0, capacity = 0;
                EXPECT_EQ(c->WriteToMem(buffer, &used, &capacity), 1);
                Record r(buffer, buffer + used);
                delete[] buffer;
                for (DWORD v : {DWORD(c->m_dwColor), DWORD(c->m_byVoice), DWORD(WORD(c->m_nX)), DWORD(WORD(c->m_nY)),
                                DWORD(c->m_nRoot), DWORD(c->m_nBass)})
                    r.insert(r.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
                out.push_back(r);
            }
        return out;
    }
    void Run() {
        ASSERT_EQ(namer.Open(doc.get()), 1);
        ASSERT_EQ(namer.Process(0), 1);
    }
    // Three measures named C, then G and G7, then C.
    void SeventhCadence() {
        Build(3);
        Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
        Enter(1, {{G4, QUARTER}, {B4, QUARTER}, {F4, QUARTER}, {D4, QUARTER}});
        Enter(2, {{C5, WHOLE}});
    }
};

TEST_F(OutputTest, ACMajorCadenceIsNamedAndASecondRunWritesTheSameSymbols) {
    Build(4);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
    Enter(1, {{F4, QUARTER}, {A4, QUARTER}, {C5, QUARTER}, {A4, QUARTER}});
    Enter(2, {{G4, QUARTER}, {B4, QUARTER}, {D5, EIGHTH}, {C5, EIGHTH}, {B4, QUARTER}});
    Enter(3, {{C5, WHOLE}});
    doc->m_CtrlTool.m_crTieSlur = 0x0000FF;
    Run();
    const std::vector<Written> first = All();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first.front().name, "C");
    EXPECT_EQ(first.back().name, "C");
    EXPECT_TRUE(first[2].name == "G" || first[2].name == "G7") << first[2];
    for (const Written& w : first) EXPECT_EQ(w.tick, 0) << w;
    // Every chord here is decided: none keeps the settings colour of a guess.
    for (int m = 0; m < 4; ++m)
        for (CChordSymbol* c : Symbols(m)) EXPECT_EQ(c->m_dwColor, 0u) << m;
    EXPECT_EQ(doc->m_bModified, 1);

    // A second run writes the same symbols, record for record.
    const std::vector<Record> records = Records();
    Run();
    EXPECT_EQ(All(), first);
    EXPECT_EQ(Records(), records);
    // The model is gone after each run.
    EXPECT_EQ(namer.m_pAutoStaff, nullptr);
}

// A run short of memory at any one allocation fails, or writes every chord a run with
// memory enough writes.
TEST_F(OutputTest, ARunShortOfMemoryWritesEveryChordOrFails) {
    Build(4);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
    Enter(1, {{F4, QUARTER}, {A4, QUARTER}, {C5, QUARTER}, {A4, QUARTER}});
    Enter(2, {{G4, QUARTER}, {B4, QUARTER}, {D5, EIGHTH}, {C5, EIGHTH}, {B4, QUARTER}});
    Enter(3, {{C5, WHOLE}});
    Run();
    const std::vector<Written> expected = All();
    ASSERT_EQ(expected.size(), 4u);
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 20000);
        alloc_hook::FailOneChecked(k);
        const int r = namer.Process(0);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 1) {
            EXPECT_EQ(All(), expected) << "allocation " << k;
        } else {
            ++failures;
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

// Two scores entered alike and named alike are saved byte for byte alike. (A second
// run on one score writes the same symbols under new keys, as every added symbol gets
// a key of its own, so its save differs in the keys alone.)
TEST_F(OutputTest, ScoresEnteredAlikeAreNamedAndSavedAlike) {
    auto enter = [this] {
        SeventhCadence();
        Run();
    };
    enter();
    const streambytes::Bytes first = SaveBytes(*doc);
    DocTest::SetUp();
    enter();
    EXPECT_EQ(SaveBytes(*doc), first);
}

TEST_F(OutputTest, AChordIsWrittenOnlyWhereItChanges) {
    Build(5);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
    Enter(1, {{E4, HALF}, {C4, HALF}});  // C again: nothing written
    Enter(2, {Rest(WHOLE)});             // no chord: the chain breaks
    Enter(3, {Rest(QUARTER), {C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}});
    Enter(4, {{C5, WHOLE}});
    Run();
    const std::vector<Written> all = All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].meas, 0);
    EXPECT_EQ(all[0].name, "C");
    // After the silent measure C is written again, on the rest that opens the measure.
    EXPECT_EQ(all[1].meas, 3);
    EXPECT_EQ(all[1].name, "C");
    EXPECT_EQ(all[1].tick, 0);
    CChordSymbol* onRest = Symbols(3).at(0);
    EXPECT_EQ(static_cast<CQNMsg*>(onRest->m_pParent)->m_byKind, QNMSG_REST);
}

// Halves take their chords on the first note or rest of the measure and on the first
// that starts at or after its middle, each only when it changes the chord.
TEST_F(OutputTest, SplitMeasuresTakeTheirChordsAtTheStartAndAtTheMiddle) {
    Build(4);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, HALF}});
    Enter(1, {{C4, QUARTER}, {E4, HALF, 1}});  // nothing starts at the middle
    Enter(2, {{C4, QUARTER}, {E4, QUARTER}, {G4, HALF}});
    Enter(3, {{C4, QUARTER}, {E4, QUARTER}, {G4, HALF}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_TRUE(namer.Candidates());
    for (int i = 0; i < 4; ++i) {
        CAutoMeas& m = namer.Meas(i);
        m.m_bySplit = 1;
        Codes(m, 0, {});
        Codes(m, 1, i == 3 ? std::initializer_list<int>{} : std::initializer_list<int>{1});
        Codes(m, 2, {5});
    }
    namer.Model().InsertChordCode();
    EXPECT_EQ(All(), (std::vector<Written>{{0, 0, "C", -43},
                                           {0, 480, "G", -23},
                                           {1, 0, "C", -43},
                                           {2, 480, "G", -23},
                                           {3, 480, "G", -23}}));
}

TEST_F(OutputTest, AFlatMinorMelodyIsSpelledWithFlats) {
    Build(5);
    Key(2, 3);  // three flats: C minor
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
    Enter(1, {{F4, QUARTER}, {A4, QUARTER}, {C5, QUARTER}, {A4, QUARTER}});
    Enter(2, {{A4, QUARTER}, {C5, QUARTER}, {E5, QUARTER}, {C5, QUARTER}});
    Enter(3, {{G4, QUARTER}, {D5, QUARTER}, {G4, QUARTER}, {D4, QUARTER}});
    Enter(4, {{C5, WHOLE}});
    Run();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cm", "Fm", "Ab", "G", "Cm"}));
}

TEST(ChordSpelling, RootsFollowTheModeTheTonicAndTheKindOfKey) {
    const struct {
        BYTE mode, tonic, keyKind, code;
        const char* root;
    } cases[] = {
        {AUTOMODE_MAJOR, 60, 0, 12, "G"},   // dominant seventh on the fifth
        {AUTOMODE_MAJOR, 60, 0, 6, "A"},
        {AUTOMODE_MINOR, 69, 0, 5, "E"},    // minor dominant on the fifth
        {AUTOMODE_MINOR, 69, 0, 1, "A"},
        {AUTOMODE_MINOR, 60, 2, 6, "Ab"},   // flat keys spell black keys as flats
        {AUTOMODE_MINOR, 60, 2, 3, "Eb"},
        {AUTOMODE_MAJOR, 66, 2, 4, "Cb"},   // and B as C flat
        {AUTOMODE_MAJOR, 62, 1, 3, "F#"},   // sharp keys as sharps
        {AUTOMODE_UNDECIDED, 62, 1, 3, "F#"},  // an undecided mode counts as major
        {AUTOMODE_NONOTES, 60, 0, 6, "A"},
    };
    CAutoStaff staff;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        staff.m_byMode = c.mode;
        staff.m_byTonic = c.tonic;
        staff.m_byKeyKind = c.keyKind;
        EXPECT_EQ(std::string(procChordRtBsInfo.GetRootName(static_cast<short>(staff.CalcuRoot(c.code)))), c.root);
    }
}

TEST_F(OutputTest, SuffixesFollowTheModeAndTheCode) {
    // A cadence ending in a dominant seventh before the tonic: the seventh is named.
    SeventhCadence();
    Run();
    // G and B make the first half G; F and D in the second, with G and B before them,
    // make it the dominant seventh leading home.
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "G", "G7", "C"}));

    // In minor the tonic is "m", the dominant plain.
    DocTest::SetUp();
    Build(3);
    Enter(0, {{A4, QUARTER}, {C5, QUARTER}, {E5, QUARTER}, {C5, QUARTER}});
    Enter(1, {{E4, HALF}, {B4, HALF}});
    Enter(2, {{A4, WHOLE}});
    Run();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Am", "E", "Am"}));
}

// The namer writes each chord as a read of it gives it back, whichever suffix list
// holds its suffix: a read gives a stored suffix the intervals the chord symbols'
// catalogue has for its name (the namer once wrote a suffix that only the catalogue
// held without them).
TEST_F(OutputTest, ANamedScoreIsItsOwnReloadWhicheverListHoldsTheSuffix) {
    auto seventh = [] {
        auto* p = new CChordSurfix;
        p->SetRealName("7");
        p->InfoFromString("433");
        return p;
    };
    struct Lists {
        ~Lists() {
            procChordSurfix.DeleteAllSurfixes();
            procCustomSurfix.DeleteAllSurfixes();
        }
    } lists;
    const struct {
        const char* what;
        bool chords, custom;  // the lists that hold the suffix
        const char* intervals;
    } cases[] = {
        {"no list", false, false, ""},
        {"the chord symbols' catalogue", true, false, "433"},
        {"the namer's list", false, true, "433"},
        {"both lists", true, true, "433"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        procChordSurfix.DeleteAllSurfixes();
        procCustomSurfix.DeleteAllSurfixes();
        if (c.chords) procChordSurfix.AddSurfix(seventh());
        if (c.custom) procCustomSurfix.AddSurfix(seventh());
        DocTest::SetUp();
        SeventhCadence();
        Run();
        ASSERT_EQ(Names(), (std::vector<std::string>{"C", "G", "G7", "C"}));
        EXPECT_EQ(std::string(static_cast<const char*>(Symbols(1).back()->m_Surfix.StringFromInfo())), c.intervals);
        const streambytes::Bytes saved = SaveBytes(*doc);
        auto again = Loaded(saved);
        ASSERT_TRUE(again);
        EXPECT_TRUE(SaveBytes(*again) == saved) << "the reload differs";
    }
}

TEST_F(OutputTest, ChordsStandAboveTheirNoteAndGuessesKeepTheSettingsColour) {
    Build(1);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, HALF}});
    namer.Open(doc.get());
    ASSERT_TRUE(namer.Candidates());
    CAutoMeas& m = namer.Meas(0);
    doc->m_CtrlTool.m_crTieSlur = 0x00FF00;
    const struct {
        short noteY;
        short chordY;
    } places[] = {{0, -33}, {10, -43}, {-30, -3}, {-31, -6}, {-80, -6}};
    for (const auto& p : places) {
        CQNMsg note;
        note.m_nY = p.noteY;
        CChordSymbol c;
        c.m_nX = 17;
        m.SetCodeCordinate(&c, &note);
        EXPECT_EQ(c.m_nX, 0);
        EXPECT_EQ(c.m_nY, p.chordY) << p.noteY;
    }
    const struct {
        BYTE flags;
        DWORD colour;
    } colours[] = {{0, 0x00FF00},
                   {AUTOCODE_COVERED | AUTOCODE_SINGLE, 0x00FF00},
                   {AUTOCODE_FIXED, 0},
                   {AUTOCODE_RULE, 0},
                   {AUTOCODE_FIXED | AUTOCODE_FUNCTION, 0}};
    for (const auto& k : colours) {
        m.m_CandCode[0].byFlags = k.flags;
        CChordSymbol c;
        m.SetCodeColor(&c, 0);
        EXPECT_EQ(c.m_dwColor, k.colour) << int(k.flags);
    }
}

// A chord symbol with a named rhythm pattern, through the document.
CChordSymbol* AddOldChord(CQNDoc& doc, CQNObject* pTarget, const char* pattern) {
    CChordSymbol proto;
    proto.m_byVoice = 1;
    proto.m_nRoot = 3;
    proto.m_nY = -40;
    if (pattern) {
        proto.m_pRhythm = new CRhythm;
        proto.m_pRhythm->m_RtmInfo.strName = pattern;
    }
    return dynamic_cast<CChordSymbol*>(doc.AddMsg(pTarget, &proto, 1, 0));
}

TEST_F(OutputTest, OldChordSymbolsGoEverywhereAndAMeasureKeepsItsFirstPattern) {
    Build(3);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
    Enter(1, {Rest(WHOLE)});
    Enter(2, {{C4, EIGHTH}, {E4, EIGHTH}, {G4, EIGHTH}, {E4, EIGHTH}, {C5, HALF}});
    Meas(0, 2)->AutoBindByBeam(1, 1);
    const size_t live = CQNMsg::LiveCount();
    // Old symbols on the measure, on a note, on a beamed note, on a rest.
    CQNMsg* firstNote = nullptr;
    CQNMsg* beamed = nullptr;
    CQNMsg* rest = nullptr;
    for (int m = 0; m < 3; ++m) {
        Meas(0, m)->ResetGetNextMsg(0, 1, 0);
        short cur = 0;
        while (CQNMsg* p = Meas(0, m)->GetNextMsg(cur)) {
            if (m == 0 && !firstNote && p->m_byKind == QNMSG_NOTE) firstNote = p;
            if (m == 1 && p->m_byKind == QNMSG_REST) rest = p;
            if (m == 2 && p->m_byKind == QNMSG_NOTE && p->m_nStartTime == 120) beamed = p;
        }
        Meas(0, m)->NextMsgArray.RemoveAll();
    }
    ASSERT_TRUE(firstNote && rest && beamed);
    int beams = 0;
    ForEachMsg(Meas(0, 2), [&beams](CQNMsg* p) { beams += p->m_byKind == QNMSG_BEAM; });
    ASSERT_EQ(beams, 1);
    ASSERT_NE(AddOldChord(*doc, Meas(0, 0), "waltz"), nullptr);
    ASSERT_NE(AddOldChord(*doc, firstNote, "bossa"), nullptr);
    ASSERT_NE(AddOldChord(*doc, rest, "swing"), nullptr);
    ASSERT_NE(AddOldChord(*doc, beamed, "rock"), nullptr);
    Run();
    // Measure 0 takes the first pattern in time order for its new chord; the silent
    // measure gets no chord and its pattern goes.
    ASSERT_EQ(Symbols(0).size(), 1u);
    ASSERT_NE(Symbols(0)[0]->m_pRhythm, nullptr);
    const std::string kept = static_cast<const char*>(Symbols(0)[0]->m_pRhythm->GetRtmPatName());
    EXPECT_TRUE(kept == "waltz" || kept == "bossa") << kept;
    EXPECT_TRUE(Symbols(1).empty());
    for (const Written& w : All()) EXPECT_NE(w.y, -40) << w;
    size_t patterns = 0;
    for (int m = 0; m < 3; ++m)
        for (CChordSymbol* c : Symbols(m)) patterns += c->m_pRhythm ? 1 : 0;
    EXPECT_EQ(patterns, 2u);
    // The beamed measure's pattern went to its new chord.
    ASSERT_FALSE(Symbols(2).empty());
    ASSERT_NE(Symbols(2)[0]->m_pRhythm, nullptr);
    EXPECT_EQ(std::string(Symbols(2)[0]->m_pRhythm->GetRtmPatName()), "rock");
    // Nothing of the old symbols is left over: without the new ones the score is the
    // melody again.
    EXPECT_EQ(namer.DeleteChordCode(), 1);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
}

TEST_F(OutputTest, DeletingAloneRemovesTheSymbolsWithTheirPatterns) {
    Build(2);
    Enter(0, {{C4, WHOLE}});
    Enter(1, {{C4, WHOLE}});
    const size_t live = CQNMsg::LiveCount();
    ASSERT_NE(AddOldChord(*doc, Meas(0, 0), "waltz"), nullptr);
    ASSERT_NE(AddOldChord(*doc, Meas(0, 1), nullptr), nullptr);
    ASSERT_EQ(namer.Open(doc.get()), 1);
    EXPECT_EQ(namer.DeleteChordCode(), 1);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
    EXPECT_TRUE(All().empty());
}

// A run takes no undo step of its own: once it changes the score a pending step of
// single objects goes (its undo gave back the measure it held without the namer's chord
// and kept the chords of the other measures), a whole-document step a host took stays
// and gives back the score before the run. A run that changes nothing leaves the step.
TEST_F(OutputTest, ARunTakesNoUndoStepOfItsOwn) {
    enum class Pending { None, SingleObjects, WholeDocument };
    const struct {
        const char* what;
        Pending pending;
        bool named;  // the melody has chords to name
    } cases[] = {
        {"nothing pending", Pending::None, true},
        {"a measure's step", Pending::SingleObjects, true},
        {"a host's whole-document step", Pending::WholeDocument, true},
        {"a measure's step, nothing to name", Pending::SingleObjects, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocTest::SetUp();
        if (c.named) {
            SeventhCadence();
        } else {
            Build(3);
            for (LONG m = 0; m < 3; ++m) Enter(m, {Rest(WHOLE)});
        }
        const streambytes::Bytes original = CanonicalBytes(*doc);
        if (c.pending == Pending::SingleObjects) {
            // A measure's step whose change (a colour) the namer does not read.
            ASSERT_EQ(Meas(0, 1)->ObjectBackup(), 1);
            Meas(0, 1)->GetMsg(0)->m_dwColor = 0x0000FF;
        } else if (c.pending == Pending::WholeDocument) {
            ASSERT_EQ(doc->Backup(1), 1);
        }
        const streambytes::Bytes before = CanonicalBytes(*doc);
        Run();
        const streambytes::Bytes after = CanonicalBytes(*doc);
        ASSERT_EQ(after != before, c.named);
        EXPECT_EQ(doc->Feedback(), 1);
        if (c.pending == Pending::WholeDocument) {
            EXPECT_TRUE(CanonicalBytes(*doc) == before) << "undo gave a score no command made";
        } else if (!c.named) {
            EXPECT_TRUE(CanonicalBytes(*doc) == original) << "the earlier step is gone";
        } else {
            EXPECT_TRUE(CanonicalBytes(*doc) == after) << "undo gave a score no command made";
        }
    }
}

}  // namespace
