#include <string>

#include "PitchNotes.h"
#include "ScoreFixture.h"

namespace {

// Line spacing 16, treble: C4 is y 16, each step 8 higher.
using AccidentalsTest = ScoreTest;

constexpr short kC4 = 16;
constexpr int kSemis[7] = {0, 2, 4, 5, 7, 9, 11};
const char* const kLetters = "CDEFGAB";

short StepY(int step) { return static_cast<short>(kC4 - 8 * step); }

int CodeOf(const std::string& s) {
    if (s == "S") return 1;
    if (s == "F") return 2;
    if (s == "N") return 3;
    if (s == "SS") return 4;
    if (s == "FF") return 5;
    ADD_FAILURE() << "bad code " << s;
    return 0;
}

int Delta(int code) {
    static const int d[8] = {0, 1, -1, 0, 2, -2, 0, 0};
    return d[code & 7];
}

// The expected outcome of a cell for a step: steps moved up and byte, or unchanged.
// Cells read "S", "-" (no change) or "CDFGA:+1S|+2N" (letters named first take the
// first rule).
bool Expect(const std::string& cell, int step, int& up, int& code) {
    if (cell == "-") return false;
    const size_t colon = cell.find(':');
    if (colon == std::string::npos) {
        up = 0;
        code = CodeOf(cell);
        return true;
    }
    const std::string letters = cell.substr(0, colon);
    const size_t bar = cell.find('|');
    const std::string rule = letters.find(kLetters[step]) != std::string::npos ? cell.substr(colon + 1, bar - colon - 1)
                                                                               : cell.substr(bar + 1);
    up = std::stoi(rule.substr(0, 2));
    code = CodeOf(rule.substr(2));
    return true;
}

struct RepairRow {
    int d;
    int own;
    int force;  // used with own 0
    const char* cell;
    const char* moving;
};

// The repair table for written pitches one or two semitones off the stored key.
const RepairRow kRepairTable[] = {
    {-1, 0, 0, "S", "S"},
    {-1, 0, 1, "SS", "SS"},
    {-1, 0, 2, "N", "N"},
    {-1, 0, 3, "S", "S"},
    {-1, 0, 4, "CDFGA:+1S|+2N", "CDFGA:+1S|+2N"},
    {-1, 0, 5, "F", "F"},
    {-1, 1, 0, "SS", "SS"},
    {-1, 2, 0, "N", "N"},
    {-1, 3, 0, "S", "S"},
    {-1, 4, 0, "-", "CDFGA:+1S|+1SS"},
    {-1, 5, 0, "F", "F"},
    {+1, 0, 0, "F", "F"},
    {+1, 0, 1, "N", "N"},
    {+1, 0, 2, "FF", "FF"},
    {+1, 0, 3, "F", "F"},
    {+1, 0, 4, "S", "S"},
    {+1, 0, 5, "CF:-2N|-1F", "CF:-2N|-1F"},
    {+1, 1, 0, "N", "N"},
    {+1, 2, 0, "FF", "FF"},
    {+1, 3, 0, "F", "F"},
    {+1, 4, 0, "S", "S"},
    {+1, 5, 0, "-", "CF:-1FF|-1F"},
    {-2, 0, 0, "SS", "SS"},
    {-2, 0, 1, "CDFGA:+1S|+2N", "CDFGA:+1S|+2N"},
    {-2, 0, 2, "S", "S"},
    {-2, 0, 3, "SS", "SS"},
    {-2, 0, 4, "CDFGA:+1SS|+2S", "CDFGA:+1SS|+2S"},
    {-2, 0, 5, "N", "N"},
    {-2, 1, 0, "-", "CDFGA:+1S|+1SS"},
    {-2, 2, 0, "S", "S"},
    {-2, 3, 0, "SS", "SS"},
    {-2, 4, 0, "-", "CDFGA:+1SS|+2S"},
    {-2, 5, 0, "N", "N"},
    {+2, 0, 0, "FF", "FF"},
    {+2, 0, 1, "F", "F"},
    {+2, 0, 2, "CF:-2N|-1F", "CF:-2N|-1F"},
    {+2, 0, 3, "FF", "FF"},
    {+2, 0, 4, "N", "N"},
    {+2, 0, 5, "CF:-2F|-1FF", "CF:-2F|-1FF"},
    {+2, 1, 0, "F", "F"},
    {+2, 2, 0, "-", "CF:-1FF|-1F"},
    {+2, 3, 0, "FF", "FF"},
    {+2, 4, 0, "N", "N"},
    {+2, 5, 0, "-", "CF:-2F|-1FF"},
};

TEST_F(AccidentalsTest, RepairTableRowByRow) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    // An earlier note on the same place gives the accidental in force.
    CQNMsg* context = AddKeyedNote(m, 10, 0, 60);
    CQNMsg* n = AddKeyedNote(m, 100, 0, 60);
    for (const RepairRow& row : kRepairTable) {
        for (int move = 0; move <= 1; ++move) {
            for (int step = 0; step < 7; ++step) {
                const short y = StepY(step);
                context->m_nY = y;
                context->m_byAccidental = static_cast<BYTE>(row.own == 0 ? row.force : 0);
                n->m_nY = y;
                n->m_byAccidental = static_cast<BYTE>(row.own);
                const int written = 60 + kSemis[step] + Delta(row.own ? row.own : row.force);
                GiveKey(n, static_cast<BYTE>(written - row.d));
                ASSERT_EQ(n->GetMidiKeyFromPosY(), written);
                EXPECT_EQ(n->UpdateNoteKeySignature(0, move), 1);
                int up = 0, code = 0;
                const std::string cell = move ? row.moving : row.cell;
                const std::string where = "d " + std::to_string(row.d) + " own " + std::to_string(row.own) + " force " +
                                          std::to_string(row.force) + " " + kLetters[step] + (move ? " moving" : "");
                if (Expect(cell, step, up, code)) {
                    EXPECT_EQ(n->m_nY, y - 8 * up) << where;
                    EXPECT_EQ(n->m_byAccidental, code) << where;
                } else {
                    EXPECT_EQ(n->m_nY, y) << where;
                    EXPECT_EQ(n->m_byAccidental, row.own) << where;
                }
            }
        }
    }
}

TEST_F(AccidentalsTest, RepairLeavesFarOrEqualPitchesAsTheyAre) {
    Build(1, 1);
    CQNMsg* n = AddKeyedNote(Meas(0, 0), 100, 0, 64);
    EXPECT_EQ(n->UpdateNoteKeySignature(0, 0), 0);  // written equals stored
    GiveKey(n, 70);
    EXPECT_EQ(n->UpdateNoteKeySignature(0, 1), 1);  // more than four apart: unchanged
    EXPECT_EQ(n->m_nY, 0);
    EXPECT_EQ(n->m_byAccidental, 0);
    // Without moving, d -3 from a double flat in force... here own double flat: sharp.
    n->m_byAccidental = 5;  // E double flat = 62, stored 65
    GiveKey(n, 65);
    EXPECT_EQ(n->UpdateNoteKeySignature(0, 0), 1);
    EXPECT_EQ(n->m_byAccidental, 1);
    // A note without a MIDI block has no stored key to be repaired against.
    CQNMsg* bare = AddSymbol(Meas(0, 0), QNMSG_NOTE, 200, 0);
    EXPECT_EQ(bare->UpdateNoteKeySignature(0, 1), 0);
    EXPECT_EQ(bare->m_nY, 0);
}

TEST_F(AccidentalsTest, NormaliseTakesTheSimplerSpelling) {
    Build(1, 1);
    CQNMsg* n = AddKeyedNote(Meas(0, 0), 100, StepY(2), 65, 1);  // E sharp, written 65
    GiveKey(n, 66);                                              // one higher: double sharp
    EXPECT_EQ(n->UpdateNoteKeySignature(1, 0), 1);
    EXPECT_EQ(n->m_nY, StepY(3));  // F sharp
    EXPECT_EQ(n->m_byAccidental, 1);
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 66);
    // A written pitch that already sounds the key is normalised all the same.
    n->m_nY = StepY(6);
    n->m_byAccidental = 1;  // B sharp
    GiveKey(n, 72);
    EXPECT_EQ(n->UpdateNoteKeySignature(1, 0), 0);
    EXPECT_EQ(n->m_nY, StepY(7));
    EXPECT_EQ(n->m_byAccidental, 0);
}

// Whatever the clef, key, spelling and context, a note moved to its stored key sounds
// it, with at most a double accidental.
TEST_F(AccidentalsTest, MovingRepairAlwaysReachesTheStoredKey) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* context = AddKeyedNote(m, 10, 0, 60);
    CQNMsg* n = AddKeyedNote(m, 100, 0, 60);
    int failures = 0;
    for (int clef = 1; clef <= 7; ++clef) {
        m->m_byClef = static_cast<BYTE>(clef);
        for (int key = -7; key <= 7; ++key) {
            m->m_byKeyKind = static_cast<BYTE>(key == 0 ? 0 : key > 0 ? 1 : 2);
            m->m_byKeyCount = static_cast<BYTE>(key < 0 ? -key : key);
            for (int step = 0; step < 7; ++step) {
                const short y = static_cast<short>(-8 * step);
                for (int own = 0; own <= 5; ++own) {
                    for (int force = 0; force <= (own == 0 ? 5 : 0); ++force) {
                        for (int d = -4; d <= 4; ++d) {
                            context->m_nY = y;
                            context->m_byAccidental = static_cast<BYTE>(force);
                            n->m_nY = y;
                            n->m_byAccidental = static_cast<BYTE>(own);
                            GiveKey(n, 0);
                            const int written = n->GetMidiKeyFromPosY();
                            const int stored = written - d;
                            GiveKey(n, static_cast<BYTE>(stored));
                            n->UpdateNoteKeySignature(0, 1);
                            const bool ok = n->GetMidiKeyFromPosY() == stored && (n->m_byAccidental & 7) <= 5;
                            if (!ok && ++failures <= 10)
                                ADD_FAILURE() << "clef " << clef << " key " << key << " step " << step << " own " << own
                                              << " force " << force << " d " << d << ": sounds "
                                              << n->GetMidiKeyFromPosY() << " for " << stored;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(AccidentalsTest, FromKeysAFlatInGMajorShowsANaturalOnce) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_byKeyKind = 1;
    m->m_byKeyCount = 1;
    CQNMsg* f1 = AddKeyedNote(m, 10, StepY(3), 65);
    CQNMsg* f2 = AddKeyedNote(m, 100, StepY(3), 65);
    CQNMsg* fs = AddKeyedNote(m, 200, StepY(10), 78);  // F sharp an octave up: the key's sharp
    EXPECT_EQ(m->SetParamFromMidiKey(), 1);
    EXPECT_EQ(f1->m_byAccidental, 3);
    EXPECT_EQ(f2->m_byAccidental, 0);
    EXPECT_EQ(f2->GetMidiKeyFromPosY(), 65);
    EXPECT_EQ(fs->m_byAccidental, 0);
    EXPECT_EQ(fs->GetMidiKeyFromPosY(), 78);
}

TEST_F(AccidentalsTest, FromKeysNotesMoveWhereTheirKeysAreWritten) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* n = AddKeyedNote(m, 10, StepY(0), 67);  // written C, stored G
    CQNMsg* sharp = AddKeyedNote(m, 100, StepY(1), 66);
    m->SetParamFromMidiKey();
    EXPECT_EQ(n->m_nY, StepY(4));
    EXPECT_EQ(n->m_byAccidental, 0);
    EXPECT_EQ(sharp->m_nY, StepY(3));  // F sharp
    EXPECT_EQ(sharp->m_byAccidental, 1);
    // A custom key signature on F gives the step its sharp.
    CQNMsg* custom = AddSymbol(m, QNMSG_KEYSIGN, 50, StepY(3));
    custom->m_wLengthCode = 1;
    sharp->m_nX = 150;
    CQNMsg* f = AddKeyedNote(m, 120, StepY(10), 78);
    m->SetParamFromMidiKey();
    EXPECT_EQ(f->m_byAccidental, 0);
    EXPECT_EQ(f->m_nY, StepY(10));
    EXPECT_EQ(sharp->m_byAccidental, 0);
}

TEST_F(AccidentalsTest, AfterEditsARepeatedSharpShowsOnceUnlessForced) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = AddKeyedNote(m, 10, StepY(3), 66, 1);
    CQNMsg* b = AddKeyedNote(m, 100, StepY(3), 66, 1);
    CQNMsg* other = AddKeyedNote(m, 200, StepY(10), 78, 1);  // another octave keeps its sharp
    m->UpdateNoteKeySignature(0, 0, 1, 0);
    EXPECT_EQ(a->m_byAccidental, 1);
    EXPECT_EQ(b->m_byAccidental, 0);
    EXPECT_EQ(other->m_byAccidental, 1);
    b->m_byAccidental = 1;
    b->m_wFlags |= QNFLAG_FORCED_ACCIDENTAL;
    m->UpdateNoteKeySignature(0, 0, 1, 0);
    EXPECT_EQ(b->m_byAccidental, 1);
}

TEST_F(AccidentalsTest, AfterEditsATieWithinTheMeasureKeepsItsByte) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = AddKeyedNote(m, 10, StepY(3), 66, 1);
    CQNMsg* b = AddKeyedNote(m, 100, StepY(3), 66, 1);
    CQNMsg* tie = NewSymbol(QNMSG_TIE);
    ASSERT_EQ(b->CQNObject::AddMsg(tie, 1, 1), 1);
    tie->m_lValue = static_cast<LONG>(a->m_dwKey);
    tie->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
    b->m_wFlags |= QNFLAG_TIE_LAST;
    m->UpdateNoteKeySignature(0, 0, 1, 0);
    EXPECT_EQ(b->m_byAccidental, 1);  // skipped by this pass
}

TEST_F(AccidentalsTest, AccidentalInForceAndPositionOnlyPitch) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_byKeyKind = 2;
    m->m_byKeyCount = 1;
    CQNMsg* nat = AddKeyedNote(m, 10, StepY(6), 71, 3);
    CQNMsg* b = AddKeyedNote(m, 100, StepY(6), 71);
    CQNMsg* e = AddKeyedNote(m, 200, StepY(2), 64);
    short step = -1;
    EXPECT_EQ(b->WhatIsAccidental(&step), 3);
    EXPECT_EQ(step, 6);
    EXPECT_EQ(nat->WhatIsAccidental(), 3);
    EXPECT_EQ(e->WhatIsAccidental(), 0);
    EXPECT_EQ(b->GetMidiKeyFromOnlyPosY(), 71);
    nat->m_byAccidental = 0;
    EXPECT_EQ(b->GetMidiKeyFromOnlyPosY(), 70);
    EXPECT_EQ(AddSymbol(m, QNMSG_REST, 250)->WhatIsAccidental(), -1);
    // Redundant accidentals go; an altered note without one gets a natural.
    nat->m_byAccidental = 2;  // B flat, as the key gives it anyway
    GiveKey(nat, 70);
    m->RegulAccidants();
    EXPECT_EQ(nat->m_byAccidental, 0);
    EXPECT_EQ(b->m_byAccidental, 3);
}

}  // namespace

namespace {

using ChordTidyTest = ScoreTest;

TEST_F(ChordTidyTest, ChordsDropRestsAndBeamsHandBackLeadingRests) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 20);
    AddSymbol(chord, QNMSG_NOTE, 20, 0);
    AddSymbol(chord, QNMSG_REST, 20, -16);
    CQNMsg* restChord = AddSymbol(m, QNMSG_CHORD, 60);
    AddSymbol(restChord, QNMSG_REST, 60, 0, 2);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 100);
    CQNMsg* r1 = AddSymbol(beam, QNMSG_REST, 100, 0, 4);
    CQNMsg* r2 = AddSymbol(beam, QNMSG_REST, 120, 0, 4);
    CQNMsg* n = AddSymbol(beam, QNMSG_NOTE, 140, 0, 4);
    CQNMsg* r3 = AddSymbol(beam, QNMSG_REST, 160, 0, 4);
    m->UpdateChord();
    EXPECT_EQ(chord->GetMsgNum(), 1);
    EXPECT_EQ(restChord->m_byKind, QNMSG_REST);
    EXPECT_EQ(restChord->m_wLengthCode, 2);
    ASSERT_EQ(beam->GetMsgNum(), 2);
    EXPECT_EQ(beam->GetMsg(0), n);
    EXPECT_EQ(beam->GetMsg(1), r3);  // only leading rests leave
    for (CQNMsg* r : {r1, r2}) EXPECT_EQ(r->m_pParent, m);
    EXPECT_NE(FindMsg(m, [r1](const CQNMsg* p) { return p == r1; }), nullptr);
}

}  // namespace
