// Chords (seconds across the stem, note heights from the common stem, the joining
// stem) and what sits on a note: marks, written, cautionary and derived accidentals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteRenderFixture.h"

namespace {

using platform::RecordedOp;

class ChordDrawTest : public NoteRenderTest {
protected:
    // A chord of the measure at x 40 with notes at these y, all with that stem.
    CQNMsg* Chord(std::initializer_list<short> ys, WORD code = 3, LONG stem = -28) {
        CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 40, 0, code);
        chord->m_lNoteHeight = stem;
        for (short y : ys) {
            CQNMsg* n = Note(40, y, code, stem, chord);
            n->m_pParent = m;  // members keep the measure as their parent
            n->m_byParentType = QNOBJ_MEAS;
        }
        return chord;
    }
    CQNMsg* Member(CQNMsg* chord, int i) { return chord->GetMsg(static_cast<short>(i)); }
    // Where each head of that glyph was drawn, in drawing order.
    std::vector<POINT> Heads(BYTE glyph = 0xD9) const {
        std::vector<POINT> at;
        for (const auto* c : Glyphs(glyph)) at.push_back(At(c));
        return at;
    }
    // A comparable trace of the text output.
    std::vector<std::string> Trace() const {
        std::vector<std::string> out;
        for (const auto* c : rec->Of(RecordedOp::Text))
            out.push_back(c->text + "@" + std::to_string(c->points[0].x) + "," + std::to_string(c->points[0].y) + "/" +
                          std::to_string(c->state.textAlign));
        return out;
    }
};

TEST_F(ChordDrawTest, AOneMemberChordDrawsExactlyAsTheNoteAlone) {
    CQNMsg* lone = Note(40, -12, 4, -28);
    lone->m_byDots = 1;
    View().QNDrawMsg(*lone, 0);
    const auto alone = Trace();
    ASSERT_FALSE(alone.empty());
    rec->Clear();
    CQNMsg* chord = Chord({-12}, 4, -28);
    Member(chord, 0)->m_byDots = 1;
    EXPECT_EQ(View().QNDrawMsg(*chord, 0), 1);
    EXPECT_EQ(Trace(), alone);
}

TEST_F(ChordDrawTest, SecondsGoAcrossTheStem) {
    const LONG w = W(0xD9), up = 140 + W(0xD8);
    struct Case {
        const char* what;
        std::initializer_list<short> ys;
        LONG stem;
        std::vector<POINT> heads;  // in drawing order
    };
    const Case cases[] = {
        {"up: the upper goes right", {0, -4}, -28, {{up, 200}, {up + w - 1, 196}}},
        {"down: the lower goes left", {0, -4}, 28, {{140, 196}, {140 - (w - 1), 200}}},
        {"three seconds: only the middle", {0, -4, -8}, -28, {{up, 200}, {up + w - 1, 196}, {up, 192}}},
        {"a third: none", {0, -8}, -28, {{up, 200}, {up, 192}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg* chord = Chord(c.ys, 3, c.stem);
        View().DrawChord(*chord, 1, 1, 1, 0);
        EXPECT_EQ(Heads(), c.heads);
    }
}

TEST_F(ChordDrawTest, TheHeadHandleFollowsADisplacedHead) {
    CQNMsg* chord = Chord({0, -4}, 3, -28);
    for (int i = 0; i < 2; ++i) Member(chord, i)->MakeMsgCtrlPoint();
    View().DrawChord(*chord, 1, 1, 1, 0);
    const LONG w = W(0xD9);
    const RECT standard = Member(chord, 0)->m_arrCtrlPoint.GetAt(0)->m_rect;
    const RECT moved = Member(chord, 1)->m_arrCtrlPoint.GetAt(0)->m_rect;
    EXPECT_EQ(standard.left, 0);
    EXPECT_EQ(moved.left, w - 1);
    EXPECT_EQ(moved.right - moved.left, standard.right - standard.left);
    // A small up-stem head is offset by its share of a line spacing.
    CQNMsg* small = Note(100, 0, 3, -28);
    small->MakeMsgCtrlPoint();
    small->m_wSize = 12;
    View().DrawNote(*small, 1, 0, 1, 0, 0);
    EXPECT_EQ(small->m_arrCtrlPoint.GetAt(0)->m_rect.left, MulDiv(kS, 12, 16));
}

TEST_F(ChordDrawTest, MembersTakeTheirNoteHeightFromTheCommonStem) {
    CQNMsg* chord = Chord({0, -16, -24}, 4, -28);
    Member(chord, 1)->m_lNoteHeight = 28;  // a member whose stem points the other way
    // The joining stem runs from the lowest head to the highest: 24 px, one stem character.
    EXPECT_EQ(View().DrawChord(*chord, 1, 1, 1, 0), -24);
    const short heights[] = {-52, -36, -28};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CQNMsg* n = Member(chord, i);
        EXPECT_TRUE(n->m_wFlags & 0x08);
        EXPECT_EQ(n->m_nStemDraw, heights[i]);
        EXPECT_LT(n->m_lNoteHeight, 0);
    }
    // One flag, on the last head drawn: the highest.
    const auto flags = Glyphs(0xBF);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(At(flags[0]).y, 176);
}

TEST_F(ChordDrawTest, ASmallChordsJoiningStemRunsBetweenItsHeadsOnTheStaff) {
    CQNMsg* chord = Chord({-8, -24}, 4, -28);
    for (int i = 0; i < 2; ++i) Member(chord, i)->m_wSize = 8;
    // Heads at 192 and 176 on the full-size staff: the column spans those 16 px, in
    // stem characters of the half-size font (14 px), not half of it from a moved start.
    EXPECT_EQ(View().DrawChord(*chord, 1, 1, 1, 0), -16);
    std::vector<LONG> ys;
    for (const auto* c : Glyphs(0xCC)) ys.push_back(At(c).y);
    EXPECT_EQ(ys, (std::vector<LONG>{192, 176, 192, 190}));
    EXPECT_EQ(View().m_nStaffSizePercent, 100);
}

TEST_F(ChordDrawTest, InABeamEveryHeadTakesTheChordsStemSide) {
    CQNMsg* chord = Chord({0, -16}, 4, -28);
    Member(chord, 1)->m_lNoteHeight = 28;  // left pointing down by an earlier layout
    View().DrawChord(*chord, 0, 0, 1, 0);
    EXPECT_LT(Member(chord, 1)->m_lNoteHeight, 0);
    const LONG up = 140 + W(0xD8);
    EXPECT_EQ(Heads(), (std::vector<POINT>{{up, 200}, {up, 184}}));
}

TEST_F(ChordDrawTest, AnOuterMemberWithoutStemLeavesTheChordHeadsOnly) {
    CQNMsg* chord = Chord({0, -16}, 4, -28);
    Member(chord, 0)->m_lNoteHeight = 0;
    View().DrawChord(*chord, 1, 1, 1, 0);
    EXPECT_EQ(Heads().size(), 2u);
    EXPECT_TRUE(AnyOf({0xCC, 0xCD, 0xCE, 0xCF, 0x72, 0xBF}).empty());
    // So does the stem switch 0 (a chord inside a beam).
    rec->Clear();
    chord = Chord({0, -16}, 4, -28);
    View().DrawChord(*chord, 0, 0, 1, 0);
    EXPECT_EQ(Heads().size(), 2u);
    EXPECT_TRUE(AnyOf({0xCC, 0xCD, 0xCE, 0xCF, 0x72, 0xBF}).empty());
}

TEST_F(ChordDrawTest, AHiddenOrEmptyChordDrawsNothing) {
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 40, 0);
    EXPECT_EQ(View().DrawChord(*chord, 1, 1, 1, 0), 1);
    chord = Chord({0, -16});
    doc->m_CtrlTool.m_wVoiceMask |= 0x80 << 1;
    EXPECT_EQ(View().DrawChord(*chord, 1, 1, 1, 0), 1);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(ChordDrawTest, ChordStatusNamesTheNoteAtTheStemStartFirst) {
    CQNMsg* up = Chord({0, -8, -16}, 3, -28);
    CQNMsg* down = Chord({0, -8, -16}, 3, 28);
    CQNMsg* note = Note(60, 0);
    CQNMsg* rest = AddSymbol(m, QNMSG_REST, 80, 0);
    struct Case {
        CQNMsg* msg;
        CQNMsg* first;
        CQNMsg* last;
        short count;
    };
    const Case cases[] = {
        {note, note, note, 1},
        {up, Member(up, 2), Member(up, 0), 3},
        {down, Member(down, 0), Member(down, 2), 3},
        {rest, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        CQNMsg* first = rest;
        CQNMsg* last = rest;
        EXPECT_EQ(View().GetChordStatus(*c.msg, &first, &last), c.count);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

class NoteMarksTest : public NoteRenderTest {
protected:
    // The accidental glyphs drawn.
    std::vector<BYTE> Accidentals() const {
        std::vector<BYTE> out;
        for (const auto* c : AnyOf({0xA9, 0xAA, 0xAB, 0xAC, 0xAD})) out.push_back(static_cast<BYTE>(c->text[0]));
        return out;
    }
    const platform::RecordedCall* TextOf(const std::string& s) const {
        for (const auto* c : rec->Of(RecordedOp::Text))
            if (c->text == s) return c;
        return nullptr;
    }
};

TEST_F(NoteMarksTest, MarksStandOppositeTheStemAndBelowTheNote) {
    const LONG w = W(0xD9);
    const char g1 = static_cast<char>(MarkTB[1].byCode), g2 = static_cast<char>(MarkTB[2].byCode),
               g3 = static_cast<char>(MarkTB[3].byCode);
    struct Case {
        const char* what;
        BYTE up, down;
        std::string upText;
        POINT upAt;
        std::string downText;
        POINT downAt;
    };
    // Stem up 28: the up mark goes to y - note height = 196 + 28; the down mark 3 below.
    const Case cases[] = {
        {"plain", 1, 2, std::string(1, g1), {140 + w / 2, 224}, std::string(1, g2), {140 + w / 2, 199}},
        {"in parentheses", 0x81, 0, std::string("(") + g1 + ")", {140 + w / 2, 224}, "", {}},
        {"mark 3 at the head's right", 3, 2, std::string(1, g3), {140 + w, 224}, std::string(1, g2), {140, 199}},
        {"past the table: nothing", 60, 0x7F, "", {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg* n = Note(40, -4, 3, -28);
        n->m_byMark1 = c.up;
        n->m_byMark2 = c.down;
        n->m_nMarkGap = 3;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        size_t expected = 0;
        for (const auto& [text, at] : {std::pair{c.upText, c.upAt}, std::pair{c.downText, c.downAt}}) {
            if (text.empty()) continue;
            ++expected;
            const auto* call = TextOf(text);
            ASSERT_NE(call, nullptr) << text;
            EXPECT_EQ(At(call), at);
            EXPECT_EQ(Align(call), static_cast<UINT>(TA_CENTER | TA_BASELINE));
        }
        size_t centred = 0;
        for (const auto* call : rec->Of(RecordedOp::Text)) centred += Align(call) == (TA_CENTER | TA_BASELINE);
        EXPECT_EQ(centred, expected);
    }
}

TEST_F(NoteMarksTest, WrittenAccidentalsStandRightAlignedAtTheirGap) {
    struct Case {
        BYTE byte;
        std::vector<BYTE> drawn;
    };
    for (const Case& c : {Case{1, {0xA9}}, Case{2, {0xAA}}, Case{3, {0xAB}}, Case{4, {0xAC}}, Case{5, {0xAD}},
                          Case{0, {}}, Case{6, {}}, Case{7, {}}}) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        rec->Clear();
        CQNMsg* n = Note(40, -4, 3, 0);
        n->m_byAccidental = c.byte;
        n->m_nAcciGap = 10;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        EXPECT_EQ(Accidentals(), c.drawn);
        if (!c.drawn.empty()) {
            const auto* a = AnyOf({c.drawn[0]})[0];
            EXPECT_EQ(At(a), (POINT{130, 196}));
            EXPECT_EQ(Align(a), static_cast<UINT>(TA_RIGHT | TA_BASELINE));
        }
    }
}

TEST_F(NoteMarksTest, AnAccidentalFromThePitchShowsTheDistanceToTheStaffPosition) {
    struct Case {
        int sounding;  // semitones above the staff position's own pitch
        std::vector<BYTE> drawn;
    };
    for (const Case& c : {Case{2, {0xAC}}, Case{1, {0xA9}}, Case{0, {}}, Case{-1, {0xAA}}, Case{-2, {0xAD}},
                          Case{3, {}}}) {
        SCOPED_TRACE(c.sounding);
        rec->Clear();
        CQNMsg* n = Note(40, -12, 3, 0);
        n->MakeMidiMsgFromY(1);
        const int natural = n->GetDoReMiFromPosY(m->m_byClef, 0, 0);
        n->SetMidiKey(static_cast<unsigned char>(natural + c.sounding));
        n->m_wFlags |= QNFLAG_MARKED_NEW;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        EXPECT_EQ(Accidentals(), c.drawn);
        // Without the flag the pitch is not consulted.
        rec->Clear();
        n->m_wFlags &= ~QNFLAG_MARKED_NEW;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        EXPECT_TRUE(Accidentals().empty());
    }
}

TEST_F(NoteMarksTest, ATiedToNoteRepeatsItsAccidentalOnlyAcrossABarLine) {
    CQNMsg* start = AddSymbol(Meas(0, 0), QNMSG_NOTE, 200, -4);
    CQNMsg* end = Note(40, -4, 3, 0);
    end->m_byAccidental = 1;
    end->m_wFlags |= QNFLAG_TIE_LAST;
    // Without a tie from another measure: none.
    View().DrawNote(*end, 1, 0, 1, 0, 0);
    EXPECT_TRUE(Accidentals().empty());
    // Unless the settings show every accidental.
    rec->Clear();
    doc->m_CtrlTool.m_byMarkNewNotes = 1;
    View().DrawNote(*end, 1, 0, 1, 0, 0);
    EXPECT_EQ(Accidentals(), (std::vector<BYTE>{0xA9}));
    doc->m_CtrlTool.m_byMarkNewNotes = 0;
    // A tie from the measure before: shown.
    CQNMsg* tie = AddSymbol(end, QNMSG_TIE, 0, 0);
    tie->m_lValue = static_cast<LONG>(start->m_dwKey);
    tie->m_lNoteHeight = static_cast<LONG>(end->m_dwKey);
    rec->Clear();
    View().DrawNote(*end, 1, 0, 1, 0, 0);
    EXPECT_EQ(Accidentals(), (std::vector<BYTE>{0xA9}));
}

TEST_F(NoteMarksTest, ACautionaryAccidentalStandsInParenthesesRightToLeft) {
    CQNMsg* n = Note(40, -4, 3, 0);
    n->m_byAccidental = 0x0A;
    n->m_nAcciGap = 10;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    const auto* close = TextOf(")");
    const auto* flat = TextOf(std::string(1, static_cast<char>(0xAA)));
    const auto* open = TextOf("(");
    ASSERT_TRUE(close && flat && open);
    const LONG e = 6;  // MulDiv(6, 8, 8)
    EXPECT_EQ(At(close), (POINT{130, 196 + e}));
    const LONG ax = 130 - W(')') - 1;
    EXPECT_EQ(At(flat), (POINT{ax, 196}));
    EXPECT_EQ(At(open), (POINT{ax - W(0xAA) - 1, 196 + e}));
}

TEST_F(NoteMarksTest, ARestHasMarksButNeverAnAccidental) {
    CQNMsg* rest = AddSymbol(m, QNMSG_REST, 40, -16);
    rest->m_byMark1 = 1;
    rest->m_byAccidental = 1;
    View().DrawRest(*rest, 0);
    EXPECT_NE(TextOf(std::string(1, static_cast<char>(MarkTB[1].byCode))), nullptr);
    EXPECT_TRUE(Accidentals().empty());
}

TEST_F(NoteMarksTest, ChildSymbolsAreDrawnAtTheUndisplacedPlace) {
    CQNMsg* n = Note(40, 0, 3, 0);
    AddSymbol(n, QNMSG_REST, 12, -8, 3);  // a child outside any measure: x in pixels
    View().QNSetOrgXY(kOx, kOy);
    View().DrawSubMsgs(*n, 1, 9);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_FALSE(texts.empty());
    rec->Clear();
    View().QNSetOrgXY(kOx - 9, kOy);
    View().DrawSubMsgs(*n, 1, 0);
    ASSERT_EQ(rec->Of(RecordedOp::Text).size(), texts.size());
    EXPECT_EQ(At(rec->Of(RecordedOp::Text)[0]), At(texts[0]));
    // The origin is left as found; CorrectSubMsgPos sets the note height.
    LONG x = 0, y = 0;
    View().QNGetOrgXY(x, y);
    EXPECT_EQ(x, kOx - 9);
    View().CorrectSubMsgPos(*n, 0, 0, -33);
    EXPECT_EQ(n->m_nStemDraw, -33);
}

}  // namespace
