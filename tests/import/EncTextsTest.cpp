// Measure texts, metronome marks, lyrics and chord symbols of an "Ancore" measure.
#include <gtest/gtest.h>

#include <string>

#include "AncoreConvert.h"
#include "model/ByteOrder.h"
#include "model/QNMeas.h"
#include "render/DrawAdapters.h"

namespace {

using namespace ancore;

class EncTextsTest : public EncPassTest {
protected:
    // A measure text over [left, right] of text entry `entry`.
    static Symbol MeasText(short left, short right, WORD entry) {
        Symbol s = Simple(ENC_OTHER, 30, 0, 0, 24);
        s.data.assign(24, 0);
        s.Word(4, static_cast<WORD>(left)).Word(6, static_cast<WORD>(-20)).Word(10, static_cast<WORD>(right));
        s.Word(12, 0).Word(20, 1).Word(22, entry);
        return s;
    }
    static Symbol Lyric(short x, BYTE verse, const std::string& text, BYTE track = 0) {
        Symbol s = Simple(ENC_LYRIC, 0, track, 0, 10);
        s.voice = verse;
        s.data.assign(10, 0);
        s.Word(0, static_cast<WORD>(x)).Word(2, 1).Word(4, 12);
        for (char c : text) s.data.push_back(static_cast<BYTE>(c));
        s.data.push_back(0);
        return s;
    }
    static Symbol QuarterNote(short x) {
        Symbol n = Note(0, 0, 0, x, 0);
        n.kind = 3;
        return n;
    }
};

// The head stream of a measure text from its tagged items.
std::string Head(const CQNMsg* msg) { return std::string(reinterpret_cast<const char*>(msg->m_pHead), msg->m_wHeadLen); }

TEST_F(EncTextsTest, MeasureTextRunsChunksAndSkips) {
    File f = ScoreFile({1}, 1, 1);
    f.texts = std::vector<TextEntry>{
        {{{0, 0}}, {{1, 12, 0x0103}}, "A\rB"},
        {{{0, 0}}, {{0, 24, 0}}, "narrow"},
        {{{0, 0}}, {{0, 128, 0}}, "tall"},
        {{{0, 0}, {2, 0}}, {{0, 10, 0}}, std::string("C\r\nD") + char(EncText::kEndMark) + "E"},
    };
    f.fonts = Bytes{'a', 0, 'b', 0};
    f.measures[0].symbols = {MeasText(20, 60, 0), MeasText(20, 30, 1), MeasText(20, 400, 2), MeasText(20, 60, 3),
                             MeasText(20, 60, 9)};
    ASSERT_EQ(First(f), 1);
    enc->m_arrFontMap.Add(0);
    enc->m_arrFontMap.Add(5);
    CQNMeas* m0 = Meas(0, 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(doc->EncToQNC_MeasText(enc.get(), nullptr, enc->m_arrMeas.GetAt(0), Other(0, i), m0, 1, 0), 1);
    // Box 10 wide with a 24 font, a font of 128, and an entry past the TEXT chunk: none.
    const std::vector<CQNMsg*> texts = OfKind(m0, 6);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->m_nX, m0->AbsXToMeasX(20));
    EXPECT_EQ(texts[0]->m_nY, 10 - 20);
    EXPECT_EQ(texts[0]->m_nCx, 40);
    EXPECT_EQ(texts[0]->m_nCy, 20);
    EXPECT_EQ(texts[0]->m_nHeadType, 256);
    const std::string run = std::string("\x01\x01\x00", 3) + std::string("\x02\x05\x00\x03\x03", 5) + std::string("\x04\x0c\x00", 3) +
                            std::string("\x05\x00\x00\x00\x00", 5) + std::string("\x07\x00\x00\x00\x00", 5);
    EXPECT_EQ(Head(texts[0]), run + std::string("\x06\x03\x00", 3) + "A\r\n" + std::string("\x06\x01\x00", 3) + "B");
    // Two runs: "C\r" gets its LF; then "\nD", a break for the 0x04, and "E".
    const std::string attrs = std::string("\x02\x00\x00\x03\x00\x04\x0a\x00", 8) +
                              std::string("\x05\x00\x00\x00\x00\x07\x00\x00\x00\x00", 10);
    EXPECT_EQ(Head(texts[1]), std::string("\x01\x01\x00", 3) + attrs + std::string("\x06\x03\x00", 3) + "C\r\n" +
                                  attrs + std::string("\x06\x02\x00", 3) + "\nD" + "\x0a" +
                                  std::string("\x06\x01\x00", 3) + "E");
}

TEST_F(EncTextsTest, LyricsGoToTheNearestNoteAndSetTheirVerseLine) {
    File f = ScoreFile({1}, 1, 1);
    f.lines[0].staves[0].SetByte("Song Pos", 3, 2);
    f.measures[0].symbols = {QuarterNote(10), QuarterNote(50)};
    f.measures[0].symbols.push_back(Lyric(30, 0, "mid"));  // as far from both notes
    f.measures[0].symbols.push_back(Lyric(50, 3, "three"));
    f.measures[0].symbols.push_back(Lyric(50, 9, "none"));  // no ninth verse line
    Symbol open = Lyric(10, 1, "");
    open.data.resize(10);
    for (char c : std::string("endless")) open.data.push_back(static_cast<BYTE>(c));  // no terminator
    f.measures[0].symbols.push_back(open);
    Symbol hidden = Lyric(10, 2, "hid");
    hidden.time = 0xFFFF;
    f.measures[0].symbols.push_back(hidden);
    ASSERT_EQ(Both(f), 1);
    CQNMeas* m0 = Meas(0, 0);
    const std::vector<CQNMsg*> notes = OfKind(m0, 1);
    ASSERT_EQ(notes.size(), 2u);
    const std::vector<CQNMsg*> left = OfKind(notes[0], 25), right = OfKind(notes[1], 25);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 1u);
    auto text = [](const CQNMsg* lyric) {
        const tagLYRICSUNIT unit = tagLYRICSUNIT::FromBytes(lyric->m_pHead);
        return std::string(reinterpret_cast<const char*>(lyric->m_pHead + tagLYRICSUNIT::kSize), unit.dwLength & 0xFF);
    };
    const CQNMsg* mid = text(left[0]) == "mid" ? left[0] : left[1];
    const CQNMsg* endless = mid == left[0] ? left[1] : left[0];
    EXPECT_EQ(text(mid), "mid");
    EXPECT_EQ(mid->m_nX, MulDiv(m0->AbsXToMeasX(50) - notes[0]->m_nX, m0->m_nWidth, 256));
    EXPECT_EQ(text(endless), "endless");
    EXPECT_EQ(text(right[0]), "three");
    EXPECT_EQ(right[0]->m_nY, 3);
    EXPECT_EQ(right[0]->m_nX, 0);
    // Verse 3 sets its own line value only; verses 0 and 1 sit on the line's song
    // positions (0 here).
    EXPECT_EQ(m0->m_nLyricY[3], 10 - 2 * 5 - 12 + 5);
    EXPECT_EQ(m0->m_nLyricY[2], kLyricYUnset);
    for (int v = 4; v < kLyricVerses; ++v) EXPECT_EQ(m0->m_nLyricY[v], kLyricYUnset) << v;
    ASSERT_EQ(m0->m_wHeadLen, 16);
    EXPECT_EQ(static_cast<short>(GetLE16(m0->m_pHead + 6)), 10 - 2 * 5 - 12 + 5);
    EXPECT_EQ(static_cast<short>(GetLE16(m0->m_pHead + 4)), 0x7FFF);
}

TEST_F(EncTextsTest, MetronomeMarksAndChordSymbols) {
    File f = ScoreFile({1}, 1, 1);
    auto metronome = [](BYTE a, BYTE b, WORD tempo) {
        Symbol s = Simple(ENC_OTHER, 50, 0, 0, 28);
        s.data.assign(28, 0);
        s.Word(0, 40).Word(2, 0).Byte(18, a).Byte(19, b).Word(20, tempo).Word(22, 0).Word(24, 11).Byte(26, 1);
        return s;
    };
    f.measures[0].symbols = {metronome(2, 0x83, 0), metronome(2, 0, 96)};
    auto chord = [](BYTE suffix, BYTE root, BYTE param, WORD time = 0) {
        Symbol s = Simple(ENC_CHORD, suffix, 0, 0, 6);
        s.data.assign(6, 0);
        s.Word(0, 30).Byte(2, root).Byte(3, 0x14);
        s.param1 = param;
        s.time = time;
        return s;
    };
    f.measures[0].symbols.push_back(chord(12, 0x10, 0x02));  // C sharp maj7 over E flat
    f.measures[0].symbols.push_back(chord(64, 0, 0));        // no such suffix
    f.measures[0].symbols.push_back(chord(0, 0, 0, 0xFFFF)); // hidden
    ASSERT_EQ(Both(f), 1);
    CQNMeas* m0 = Meas(0, 0);
    const std::vector<CQNMsg*> marks = OfKind(m0, 5);
    ASSERT_EQ(marks.size(), 1u);  // a measure column keeps one metronome mark
    const CQNMsg* eq = marks[0]->m_nX == m0->AbsXToMeasX(40) ? marks[0] : nullptr;
    ASSERT_NE(eq, nullptr);
    // The last one stays: the tempo of 96.
    EXPECT_EQ(eq->m_lValue, 96);
    EXPECT_EQ(eq->m_wLengthCode, 0xFFFF);
    EXPECT_EQ(eq->m_byVoice, 2);
    EXPECT_EQ(eq->m_nY, 30);
    ASSERT_EQ(eq->m_wHeadLen, 5);
    EXPECT_EQ(GetLE16(eq->m_pHead + 2), 11);
    const std::vector<CQNMsg*> chords = OfKind(m0, 69);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_TRUE(OfKind(m0, 37).empty());
}

TEST_F(EncTextsTest, TempoZeroIsAnEquationOfTwoNotesAtOneHundredTwenty) {
    File f = ScoreFile({1}, 1, 1);
    Symbol s = Simple(ENC_OTHER, 50, 0, 0, 28);
    s.data.assign(28, 0);
    s.Word(0, 40).Byte(18, 2).Byte(19, 0x83);
    f.measures[0].symbols.push_back(s);
    ASSERT_EQ(Both(f), 1);
    const CQNMsg* mark = OneOf(Meas(0, 0), 5);
    ASSERT_NE(mark, nullptr);
    // Note value 2 is a quarter (glyph 3), 0x83 becomes 7, a dotted half (glyph 4).
    EXPECT_EQ(mark->m_nHeadType, 3);
    EXPECT_EQ(mark->m_wLengthCode, 4);
    EXPECT_EQ(mark->m_byDots, 1);
    EXPECT_EQ(mark->m_lNoteHeight, 60000000 / 120);
}

}  // namespace
