#include <gtest/gtest.h>

#include <vector>

#include "WriteBuffer.h"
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

}  // namespace
