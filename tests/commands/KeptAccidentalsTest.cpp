// The accidentals a user set stay through the commands that move symbols or re-place
// notes from their keys: spacing in every form, clef changes, key changes, paste.
#include <functional>
#include <ostream>
#include <vector>

#include "HostEntry.h"
#include "UndoFixture.h"
#include "notation/PitchContext.h"

namespace {

constexpr short kTreble = 1;
constexpr short kBass = 2;
constexpr int kNormalStaff = 1002;  // the staff-type command's plain five-line staff

// What a note shows: its accidental byte and whether the sign is forced.
struct Shown {
    BYTE accidental;
    bool forced;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << int(s.accidental) << (s.forced ? " forced}" : "}");
}

void CollectNotes(CQNObject* holder, std::vector<CQNMsg*>& out) {
    for (int i = 0; i < holder->GetMsgNum(); ++i) {
        CQNMsg* p = holder->GetMsg(i);
        if (!p) continue;
        if (p->m_byKind == QNMSG_NOTE) out.push_back(p);
        if (p->m_byKind == QNMSG_CHORD || p->m_byKind == QNMSG_BEAM) CollectNotes(p, out);
    }
}

class KeptAccidentalsTest : public UndoTest {
protected:
    // One treble staff in C major, 4/4: m0 F4 G4 A4, m1 F#4 G4 F4 E4, m2 F4 G4 A4, m3
    // C5, laid out as a host does. The user forces a natural on m0's first note, a sharp
    // on m1's first and a cautionary natural on m2's first, and sets an unforced natural
    // on m3's C; m1's third note shows the natural the engine gives it. The score is
    // kept as saved.
    void Build() {
        ASSERT_EQ(doc->CreateDocument(1, 4, 1, 4, 4), 1);
        host::DrawOnce(*doc);
        const std::vector<std::vector<short>> steps = {{1, 2, 3}, {1, 2, 1, 0}, {1, 2, 3}, {5}};
        for (LONG m = 0; m < 4; ++m)
            for (size_t i = 0; i < steps[m].size(); ++i)
                ASSERT_NE(host::Note(*doc, 0, m, static_cast<int>(i) * host::kQuarter, 3, steps[m][i]), nullptr);
        host::LayOut(*doc, false);
        doc->ResetBackup();
        ASSERT_EQ(Force(0, pitch::kNatural), 1);
        ASSERT_EQ(Force(1, pitch::kSharp), 1);
        ASSERT_EQ(Force(2, pitch::kNatural), 1);
        ASSERT_EQ(Force(3, pitch::kNatural, 0), 1);
        doc->ResetBackup();
        saved = ExpectSaved(*doc);
    }

    // The accidental tool on the first note of a measure, forcing the sign (flags 2).
    int Force(int meas, BYTE accidental, int flags = 2) {
        CQNMsg* note = Notes(meas).at(0);
        CQNMeas* m = Meas(0, meas);
        CQNBlock* line = doc->GetBlockByMeas(m);
        if (!line) return 0;
        const LONG left = line->m_rcBlock.left + line->MeasX(meas - line->m_nFirstMeas);
        const POINT onHead{left + m->MeasXToAbsX(note->m_nX) + 3, line->m_rcBlock.top + line->StaffY(0) + note->m_nY};
        return doc->SetSymbol(0, onHead, accidental, flags, 2);
    }

    std::vector<CQNMsg*> Notes(int meas) {
        std::vector<CQNMsg*> notes;
        CollectNotes(Meas(0, meas), notes);
        return notes;
    }
    std::vector<std::vector<Shown>> Signs() {
        std::vector<std::vector<Shown>> signs;
        for (int m = 0; m < 4; ++m) {
            signs.emplace_back();
            for (CQNMsg* n : Notes(m))
                signs.back().push_back({n->m_byAccidental, (n->m_wFlags & QNFLAG_FORCED_ACCIDENTAL) != 0});
        }
        return signs;
    }
    std::vector<std::vector<int>> Keys() {
        std::vector<std::vector<int>> keys;
        for (int m = 0; m < 4; ++m) {
            keys.emplace_back();
            for (CQNMsg* n : Notes(m)) keys.back().push_back(n->GetMidiKey());
        }
        return keys;
    }

    // The saved score opened again and shown, as a host has it.
    void Reopen() {
        const CQNFileInfo setup = doc->m_FileInfo;
        doc = ExpectLoaded(saved);
        doc->m_FileInfo = setup;
        host::DrawOnce(*doc);
        doc->JumpToPage(0);
    }

    streambytes::Bytes saved;
};

TEST_F(KeptAccidentalsTest, TheScoreShowsWhatTheUserSet) {
    Build();
    const Shown none{0, false};
    const std::vector<std::vector<Shown>> expected = {
        {{pitch::kNatural, true}, none, none},
        {{pitch::kSharp, true}, none, {pitch::kNatural, false}, none},
        {{pitch::kNatural, true}, none, none},
        {{pitch::kNatural, false}}};
    EXPECT_EQ(Signs(), expected);
    EXPECT_EQ(Keys(), (std::vector<std::vector<int>>{{65, 67, 69}, {66, 67, 65, 64}, {65, 67, 69}, {72}}));
}

// Spacing in every form moves symbols only: every sign stays as it is. Commands that
// re-place notes from their keys (a clef, a key, a paste) may drop a sign the context
// makes redundant, but not one the user forced; where they keep the pitches, the signs
// the context asks for stay too.
TEST_F(KeptAccidentalsTest, NoCommandDropsASignTheUserForced) {
    Build();
    enum Kept { kEverySign, kForcedSigns, kForcedShown };
    struct Case {
        const char* name;
        Kept kept;
        std::function<void(KeptAccidentalsTest&)> run;
    };
    auto space = [](int mode, int fit, int reflow, int all) {
        return [=](KeptAccidentalsTest& t) { t.doc->SetNoteSpace(mode, 0, 3, fit, reflow, all); };
    };
    auto selectMeasure = [](KeptAccidentalsTest& t, int meas) {
        CQNMeas* m = t.Meas(0, meas);
        t.Select(SELRECT_MEAS, t.Page(0), t.doc->GetBlockByMeas(m), t.Staff(0), m);
    };
    auto placeSelected = [](short kind, int meas) {
        return [=](KeptAccidentalsTest& t) {
            CQNMeas* m = t.Meas(0, meas);
            t.Select(kind, t.Page(0), t.doc->GetBlockByMeas(m), t.Staff(0), m);
            t.doc->NoteSpaceOrder(0);
        };
    };
    const Case cases[] = {
        {"natural spacing", kEverySign, space(0, 0, 0, 1)},
        {"proportional spacing", kEverySign, space(1, 0, 0, 1)},
        {"natural spacing, current staff", kEverySign, space(0, 0, 0, 0)},
        {"proportional spacing, current staff", kEverySign, space(1, 0, 0, 0)},
        {"natural fitting", kEverySign, space(0, 1, 0, 1)},
        {"proportional fitting and reflow", kEverySign, space(1, 1, 1, 1)},
        {"natural reflow", kEverySign, space(0, 0, 1, 1)},
        {"placing a selected staff", kEverySign, placeSelected(SELRECT_STAFF, 0)},
        {"placing a selected staff of a line", kEverySign, placeSelected(SELRECT_BLOCK_STAFF, 0)},
        {"placing a selected measure", kEverySign, placeSelected(SELRECT_MEAS, 2)},
        {"placing a selected area", kEverySign,
         [](KeptAccidentalsTest& t) {
             RECT all{0, 0, 2000, 2000};
             t.doc->AddSelRect(SELRECT_AREA, &all, nullptr, nullptr, nullptr);
             t.doc->NoteSpaceOrder(0);
         }},
        {"placing every page", kEverySign,
         [](KeptAccidentalsTest& t) {
             t.doc->SelectCurrentPage();
             t.doc->SelectAllPages();
             t.doc->NoteSpaceOrder(0);
         }},
        {"placing at the caret in m2", kEverySign,
         [](KeptAccidentalsTest& t) {
             ASSERT_EQ(t.doc->JumpToMeas(3), 1);
             t.doc->NoteSpaceOrder(0);
         }},
        {"the same clef again", kEverySign,
         [](KeptAccidentalsTest& t) { t.doc->UpdateClefType(t.Meas(0, 0), kTreble, 0); }},
        {"the clef passed on again", kEverySign, [](KeptAccidentalsTest& t) { t.doc->UpdateClefType(t.Meas(0, 0)); }},
        {"a bass clef", kForcedSigns, [](KeptAccidentalsTest& t) { t.doc->UpdateClefType(t.Meas(0, 0), kBass, 0); }},
        {"a bass clef from m1's middle", kForcedSigns,
         [](KeptAccidentalsTest& t) {
             CQNMeas* m = t.Meas(0, 1);
             ASSERT_EQ(t.doc->InsertNewClefMsg(m, kBass, m->m_nContentX + m->m_nWidth / 2), 1);
         }},
        {"a bass clef from m1's middle, deleted again", kForcedSigns,
         [](KeptAccidentalsTest& t) {
             CQNMeas* m = t.Meas(0, 1);
             ASSERT_EQ(t.doc->InsertNewClefMsg(m, kBass, m->m_nContentX + m->m_nWidth / 2), 1);
             CQNMsg* clef = FindMsg(m, [](const CQNMsg* p) { return p->m_byKind == QNMSG_CLEF; });
             ASSERT_NE(clef, nullptr);
             EXPECT_EQ(t.doc->DeleteMsg(clef, 0), 1);
         }},
        {"a bass staff", kForcedSigns,
         [](KeptAccidentalsTest& t) { t.doc->ChangeStaffType(0, kNormalStaff, kBass, 5, 100); }},
        {"a key of one sharp", kForcedSigns,
         [](KeptAccidentalsTest& t) { t.doc->ChangeKeySignature(0, 3, 0, pitch::kSharp, 1, 0, 0); }},
        {"a key of one sharp, the notes moved into it", kForcedShown,
         [](KeptAccidentalsTest& t) { t.doc->ChangeKeySignature(0, 3, 0, pitch::kSharp, 1, 0x01, 0); }},
        {"m0 and m2 up an octave", kForcedShown,
         [=](KeptAccidentalsTest& t) {
             selectMeasure(t, 0);
             selectMeasure(t, 2);
             t.doc->ChangePitchSelNote(0, 1, 0, 0, 1);
         }},
    };
    const auto before = Signs();
    const auto keys = Keys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        c.run(*this);
        const auto after = Signs();
        if (c.kept == kEverySign) {
            EXPECT_EQ(after, before);
        }
        if (c.kept != kForcedShown) {
            EXPECT_EQ(Keys(), keys);
        }
        ASSERT_EQ(after.size(), before.size());
        for (size_t m = 0; m < before.size(); ++m) {
            ASSERT_EQ(after[m].size(), before[m].size()) << "m" << m;
            for (size_t i = 0; i < before[m].size(); ++i) {
                if (!before[m][i].forced) continue;
                EXPECT_TRUE(after[m][i].forced) << "m" << m << " note " << i;
                if (c.kept == kForcedShown) {
                    EXPECT_NE(after[m][i].accidental & 7, 0) << "m" << m << " note " << i;
                } else {
                    EXPECT_EQ(after[m][i].accidental, before[m][i].accidental) << "m" << m << " note " << i;
                }
            }
        }
    }
}

// A measure's notes pasted into another keep the signs the user forced, and so do
// the notes they join.
TEST_F(KeptAccidentalsTest, APastedMeasureKeepsItsForcedSigns) {
    Build();
    Reopen();
    const auto before = Signs();
    CQNMeas* m0 = Meas(0, 0);
    Select(SELRECT_MEAS, Page(0), doc->GetBlockByMeas(m0), Staff(0), m0);
    BYTE* blob = nullptr;
    ASSERT_GT(doc->CopyDataToMem(&blob, 0, 0), 4u);
    doc->RemoveAllSelRect(1, 0);
    ASSERT_EQ(doc->JumpToMeas(3), 1);  // m2
    EXPECT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), 1);
    delete[] blob;
    auto expected = before;
    expected[2].insert(expected[2].begin(), before[0].begin(), before[0].end());
    EXPECT_EQ(Signs(), expected);
}

}  // namespace
