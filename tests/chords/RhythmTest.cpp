#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Afxgdi.h"
#include "Host.h"
#include "PlatformFixture.h"
#include "RecordingDC.h"
#include "WriteBuffer.h"
#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"
#include "model/ByteOrder.h"
#include "platform.h"

namespace {

void AddEvent(CRtmData& d, BYTE key, short time, DWORD value, BYTE part) {
    auto* e = new RTM_EVENT;
    e->byKey = key;
    e->byVelocity = 90;
    e->byPart = part;
    e->dwValue = value;
    e->nTime = time;
    e->byChannel = 3;
    e->dwReserved = 0xA1B2C3D4;  // carried as it is
    d.m_arrEvent.Add(e);
}

void AddPart(CRtmData& d, BYTE channel, short transpose) {
    auto* p = new RTM_PART;
    p->byVolume = 100;
    p->byChannel = channel;
    p->byProgram = 33;
    p->nTranspose = transpose;
    d.m_arrPart.Add(p);
}

// A pattern of two events and one part.
void Fill(CRtmData& d) {
    d.m_nMeasCount = 2;
    d.m_nMeasLength = 960;
    AddEvent(d, 60, 0, 256, 0);
    AddEvent(d, 0, -5, 0x00407BB0, 1);
    AddPart(d, 9, -12);
}

TEST(RtmData, RecordLayout) {
    CRtmData d;
    Fill(d);
    BufferOwner b;
    ASSERT_EQ(d.WriteToMem(b.p, &b.used, &b.cap), 1);
    ASSERT_EQ(b.used, 20u + 16 * 2 + 6 * 1);
    EXPECT_EQ(GetLE32(b.p), 24u + 16 * 2 + 6);  // four more than the record
    EXPECT_EQ(GetLE16(b.p + 4), 16);
    EXPECT_EQ(GetLE16(b.p + 6), 2);
    EXPECT_EQ(GetLE16(b.p + 8), 960);
    EXPECT_EQ(GetLE32(b.p + 10), 2u);
    EXPECT_EQ(GetLE16(b.p + 14), 16);
    const BYTE* e1 = b.p + 32;
    EXPECT_EQ(e1[1], 0);
    EXPECT_EQ(GetLE32(e1 + 4), 0xA1B2C3D4u);
    EXPECT_EQ(GetLE32(e1 + 8), 0x00407BB0u);
    EXPECT_EQ(static_cast<short>(GetLE16(e1 + 12)), -5);
    EXPECT_EQ(e1[14], 64);
    EXPECT_EQ(e1[15], 3);
    EXPECT_EQ(GetLE16(b.p + 48), 1);
    EXPECT_EQ(GetLE16(b.p + 50), 6);
    EXPECT_EQ(std::vector<BYTE>(b.p + 52, b.p + 58), (std::vector<BYTE>{100, 9, 0, 33, 0xF4, 0xFF}));

    CRtmData empty;
    BufferOwner e;
    ASSERT_EQ(empty.WriteToMem(e.p, &e.used, &e.cap), 1);
    EXPECT_EQ(e.used, 20u);
    EXPECT_EQ(GetLE32(e.p), 24u);
}

TEST(RtmData, RoundTripAndCopyLeavePlayEventsBehind) {
    CRtmData d;
    Fill(d);
    d.m_arrPlayEvent.Add(new RTM_EVENT);
    BufferOwner b;
    ASSERT_EQ(d.WriteToMem(b.p, &b.used, &b.cap), 1);

    CRtmData back;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, end);
    EXPECT_EQ(back.m_bLoaded, 1);
    EXPECT_EQ(back.m_arrPlayEvent.GetSize(), 0);
    BufferOwner again;
    ASSERT_EQ(back.WriteToMem(again.p, &again.used, &again.cap), 1);
    EXPECT_EQ(again.Bytes(), b.Bytes());

    CRtmData copy;
    copy.m_arrPlayEvent.Add(new RTM_EVENT);
    copy = d;
    EXPECT_EQ(copy.m_arrPlayEvent.GetSize(), 0);
    ASSERT_EQ(copy.m_arrEvent.GetSize(), 2);
    EXPECT_NE(copy.m_arrEvent[0], d.m_arrEvent[0]);
    EXPECT_EQ(copy.m_arrPart[0]->nTranspose, -12);
    EXPECT_EQ(copy.m_nMeasLength, 960);
}

TEST(RtmData, DamagedRecordsFailWithoutMovingOrAllocating) {
    CRtmData d;
    Fill(d);
    BufferOwner b;
    ASSERT_EQ(d.WriteToMem(b.p, &b.used, &b.cap), 1);
    for (DWORD end = 0; end < b.used; ++end) {
        std::vector<BYTE> cut(b.p, b.p + end);
        CRtmData back;
        DWORD pos = 0;
        EXPECT_EQ(back.ReadFromMem(cut.data(), &pos, &end), 0) << end;
        EXPECT_EQ(pos, 0u);
        EXPECT_EQ(back.m_arrEvent.GetSize(), 0);
    }

    struct Patch {
        DWORD offset;
        DWORD value;
        int width;
    } patches[] = {
        {10, 0xFFFFFFFF, 4},  // an absurd event count
        {14, 0, 2},           // events of no size
        {14, 1, 2},           // one-byte events: an object per byte of the file
        {48, 0x8000, 2},      // a negative part count
        {50, 0, 2},           // parts of no size
        {50, 600, 2},         // parts longer than the record
    };
    for (const Patch& p : patches) {
        std::vector<BYTE> bad = b.Bytes();
        if (p.width == 4)
            PutLE32(bad.data() + p.offset, p.value);
        else
            PutLE16(bad.data() + p.offset, static_cast<WORD>(p.value));
        CRtmData back;
        DWORD pos = 0, end = static_cast<DWORD>(bad.size());
        EXPECT_EQ(back.ReadFromMem(bad.data(), &pos, &end), 0) << p.offset;
        EXPECT_EQ(pos, 0u);
    }
}

TEST(RtmData, ElementsOfAnotherSizeTakeTheirKnownPart) {
    // Events stored 20 bytes long (surplus skipped), parts 4 bytes long (tail zero).
    std::vector<BYTE> rec(16 + 20 + 4 + 4, 0);
    PutLE16(rec.data() + 6, 1);
    PutLE32(rec.data() + 10, 1);
    PutLE16(rec.data() + 14, 20);
    rec[16 + 1] = 62;
    rec[16 + 15] = 7;
    rec[16 + 16] = 0xEE;  // surplus
    PutLE16(rec.data() + 36, 1);
    PutLE16(rec.data() + 38, 4);
    rec[40] = 80;
    rec[43] = 5;
    CRtmData d;
    DWORD pos = 0, end = static_cast<DWORD>(rec.size());
    ASSERT_EQ(d.ReadFromMem(rec.data(), &pos, &end), 1);
    EXPECT_EQ(pos, end);
    ASSERT_EQ(d.m_arrEvent.GetSize(), 1);
    EXPECT_EQ(d.m_arrEvent[0]->byKey, 62);
    EXPECT_EQ(d.m_arrEvent[0]->byChannel, 7);
    ASSERT_EQ(d.m_arrPart.GetSize(), 1);
    EXPECT_EQ(d.m_arrPart[0]->byProgram, 5);
    EXPECT_EQ(d.m_arrPart[0]->nTranspose, 0);
}

TEST(RhythmSymbol, BuildsEmptyAndCopiesWithoutPlayEvents) {
    CRhythm r;
    EXPECT_EQ(r.m_byKind, QNMSG_RHYTHM);
    EXPECT_EQ(r.m_dwColor, 0u);
    EXPECT_STREQ(r.GetRtmPatName(), "");
    r.m_strGrpName = "Rock";
    r.m_RtmInfo.strName = "8 Beat";
    r.m_RtmInfo.strFileName = "rock\\8beat.qnc";
    r.m_nX = 12;
    Fill(r.m_RtmData);
    r.m_RtmData.m_arrPlayEvent.Add(new RTM_EVENT);
    CRhythm copy;
    copy = r;
    EXPECT_STREQ(copy.GetRtmGrpName(), "Rock");
    EXPECT_STREQ(copy.GetRtmPatName(), "8 Beat");
    EXPECT_STREQ(copy.GetRtmFileName(), "rock\\8beat.qnc");
    EXPECT_EQ(copy.m_nX, 12);
    EXPECT_EQ(copy.m_RtmData.m_arrEvent.GetSize(), 2);
    EXPECT_EQ(copy.m_RtmData.m_arrPlayEvent.GetSize(), 0);
}


// ---- re-keying and play events ------------------------------------------------------------

std::unique_ptr<CChordSymbol> Chord(short root, short bass, const char* intervals) {
    auto c = std::make_unique<CChordSymbol>();
    c->m_nRoot = root;
    c->m_nBass = bass;
    c->m_Surfix.InfoFromString(intervals);
    return c;
}

TEST(RtmPlay, KeysMoveOntoTheChordTones) {
    auto c7 = Chord(0, 0, "433"), am = Chord(13, 0, "34"), cOverE = Chord(0, 7, "43"), d = Chord(3, 0, ""),
         g = Chord(10, 0, "43");
    struct Case {
        std::unique_ptr<CChordSymbol>* chord;
        BYTE key, want;
        const char* what;
    } cases[] = {
        {&c7, 60, 60, "C7: C of octave 5 is the root"},
        {&c7, 72, 70, "C7: C of octave 6 is the seventh below it"},
        {&c7, 84, 82, "C7: and above"},
        {&c7, 64, 64, "C7: E is the third"},
        {&c7, 67, 67, "C7: G is the fifth"},
        {&c7, 62, 62, "C7: D stays a whole tone above the root"},
        {&am, 64, 60, "Am: E becomes C of the same octave"},
        {&am, 67, 64, "Am: G becomes E"},
        {&am, 60, 57, "Am: C becomes A an octave down"},
        {&am, 72, 69, "Am: a C of octave 6 without a seventh stays the root"},
        {&cOverE, 48, 52, "C/E: a C below octave 5 is the bass"},
        {&cOverE, 36, 40, "C/E: in its own octave"},
        {&cOverE, 60, 60, "C/E: C of octave 5 is the root"},
        {&d, 64, 66, "no intervals: E keeps its step above the root"},
        {&g, 67, 62, "G: roots from G on sound an octave lower"},
        {&g, 5, 0, "G: the lowest keys stay at 0 instead of wrapping"},
        {&g, 0, 0, "G: key 0"},
    };
    CRtmData d0;
    for (const Case& k : cases) EXPECT_EQ(d0.GetRealMidiKey(k.chord->get(), k.key), k.want) << k.what;
}

// A pattern of three measures: two parts, the second on the drum channel.
void FillPattern(CRtmData& d) {
    AddPart(d, 2, -12);
    AddPart(d, 9, 5);
    const struct {
        BYTE key;
        short time;
        BYTE part;
    } events[] = {{60, 0, 0},    {64, 1023, 0}, {0, 1024, 0},  {72, 2048, 0}, {67, 3071, 0},
                  {36, 2100, 1}, {60, 2200, 7}, {60, 3072, 0}};
    for (const auto& e : events) AddEvent(d, e.key, e.time, 0x00407BB0, e.part);
}

TEST(RtmPlay, WindowOfThePatternReKeyedToTheChord) {
    CRtmData d;
    FillPattern(d);
    auto chord = Chord(0, 0, "433");
    CChordSymbol* c7 = chord.get();

    // Pattern measure 2: times from 0; the event at the window's end is left out, the
    // one of a part the pattern lacks is skipped.
    ASSERT_EQ(d.ConvertToPlayData(c7, 0, 1024, 2), 3);
    struct Want {
        BYTE key;
        short time;
        BYTE channel;
    } want[] = {{70 - 12, 0, 2}, {67 - 12, 1023, 2}, {36, 52, 9}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RTM_EVENT& e = *d.m_arrPlayEvent[i];
        EXPECT_EQ(e.byKey, want[i].key);
        EXPECT_EQ(e.nTime, want[i].time);
        EXPECT_EQ(e.byChannel, want[i].channel);
    }
    EXPECT_EQ(d.m_arrEvent[3]->byKey, 72) << "the pattern itself stays";

    // A negative offset leaves the window, but moves every time on by its measures; a
    // message event (key 0) is not re-keyed.
    ASSERT_EQ(d.ConvertToPlayData(c7, 0, 1025, -1), 3);
    EXPECT_EQ(d.m_arrPlayEvent[0]->nTime, 1024);
    EXPECT_EQ(d.m_arrPlayEvent[1]->nTime, 2047);
    EXPECT_EQ(d.m_arrPlayEvent[2]->byKey, 0);
    EXPECT_EQ(d.m_arrPlayEvent[2]->nTime, 2048);

    // Nothing to do: the play events of the last call stay.
    EXPECT_EQ(d.ConvertToPlayData(c7, 5, 5, 0), 0);
    EXPECT_EQ(d.ConvertToPlayData(c7, 6, 5, 0), 0);
    EXPECT_EQ(d.ConvertToPlayData(nullptr, 0, 1024, 0), 0);
    CRtmData empty;
    EXPECT_EQ(empty.ConvertToPlayData(c7, 0, 1024, 0), 0);
    EXPECT_EQ(d.m_arrPlayEvent.GetSize(), 3);
}

// ---- the rhythm symbol's record and drawing ----------------------------------------------

TEST(RhythmSymbol, EmptyRhythmWritesThreeEmptyNamesAndAnEmptyPattern) {
    CRhythm r;
    BufferOwner b;
    ASSERT_EQ(r.WriteToMem(b.p, &b.used, &b.cap), 1);
    ASSERT_GE(b.used, 26u);
    const BYTE* tail = b.p + b.used - 26;
    EXPECT_EQ(std::vector<BYTE>(tail, tail + 6), std::vector<BYTE>(6, 0));
    EXPECT_EQ(GetLE32(tail + 6), 24u);
    CRhythm back;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, end);
}

class RhythmDrawTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::DefaultHost().strings[IDS_RTM_NAME_FACE] = "Liberation Sans";
        hdc = platform::CreateRecordingDC(96);
        ASSERT_NE(hdc, nullptr);
        dc.Attach(hdc);
    }
    void TearDown() override {
        dc.Detach();
        ::DeleteDC(hdc);
        PlatformTest::TearDown();
    }
    HDC hdc = nullptr;
    CDC dc;
};

TEST_F(RhythmDrawTest, NameAtItsOffsetsInABoldFontOfTheZoom) {
    CRhythm r;
    r.m_RtmInfo.strName = "Bossa";
    r.m_dwColor = RGB(200, 0, 0);
    r.m_nX = 10;
    r.m_nY = 10;
    const int objects = platform::LiveGdiObjectCount();
    const COLORREF colour = dc.GetTextColor();
    const CRect rc = r.Draw(&dc, 200, 100, 50);
    EXPECT_EQ(platform::LiveGdiObjectCount(), objects) << "the font is deleted";
    EXPECT_EQ(dc.GetTextColor(), colour);

    const auto texts = platform::RecordingOf(hdc)->Of(platform::RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    const platform::RecordedCall& t = *texts[0];
    EXPECT_EQ(t.text, "Bossa");
    EXPECT_EQ(t.points[0].x, 110) << "x offset not zoomed";
    EXPECT_EQ(t.points[0].y, 70) << "y offset zoomed";
    EXPECT_EQ(t.state.fontFace, "Liberation Sans");
    EXPECT_EQ(t.state.fontWeight, 700);
    EXPECT_EQ(t.state.fontHeight, -MulDiv(200, 96, 720));
    EXPECT_EQ(t.state.textAlign, TA_LEFT | TA_TOP);
    EXPECT_EQ(t.state.textColour, RGB(200, 0, 0));
    EXPECT_EQ(t.state.bkMode, TRANSPARENT);

    // The rectangle is the name's extent from (0, 0), wherever it was drawn.
    const CSize extent = dc.GetTextExtent("Bossa", 5);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_GT(rc.right, 0);
    EXPECT_GT(rc.bottom, 0);
    EXPECT_NE(rc.Width(), extent.cx) << "measured in the bold font of the zoom, not the DC's";
}

}  // namespace
