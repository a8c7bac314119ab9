// The old records and the score stream share the layouts of the symbol header and of
// the measure and staff settings. Where they do, an old record holds the stream's bytes
// except in the fields that only the stream carries, which it leaves zero: a field
// written in the wrong form would change the bytes of old files or of copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "File.h"
#include "MemFileBytes.h"
#include "PlatformFixture.h"
#include "WriteBuffer.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

namespace {

constexpr int kObjectHeader = 12;

// Bytes [from, to) of a record.
struct Span {
    int from;
    int to;
};

// Compares the record part of an old record with the stream's: equal outside the spans
// that only the stream fills, zero inside them.
void ExpectSharedLayout(const BYTE* old, const BYTE* stream, int size, const std::vector<Span>& streamOnly) {
    for (int i = 0; i < size; ++i) {
        bool only = false;
        for (const Span& s : streamOnly) only |= i >= s.from && i < s.to;
        if (only)
            EXPECT_EQ(old[i], 0) << "byte " << i;
        else
            EXPECT_EQ(old[i], stream[i]) << "byte " << i;
    }
}

class RecordLayoutTest : public PlatformTest {};

TEST_F(RecordLayoutTest, OldSymbolRecordIsTheStreamHeaderWithoutTheNotationDetails) {
    CQNMsg m;
    m.m_byKind = QNMSG_REST;
    m.m_byParen = 1;
    m.m_byVoice = 3;
    m.m_wSize = 12;
    m.m_byMark1 = 7;
    m.m_byMark2 = 9;
    m.m_byAccidental = 2;
    m.m_byDots = 1;
    m.m_nHeadType = -2;
    m.m_wLengthCode = 0x0304;
    m.m_wFlags = 0x8421;
    m.m_nStemDraw = 5;
    m.m_nAcciGap = -6;
    m.m_nMarkGap = 0x0708;
    m.m_nDotGap = 9;
    m.m_nSecondTime = 0x0A0B;
    m.m_nX = -12;
    m.m_nY = 34;
    m.m_nCx = 0x0C0D;
    m.m_nCy = -6;
    m.m_lNoteHeight = -40;
    m.m_dwKey = 0x01020304;
    m.m_dwColor = 0x00AABBCC;

    std::vector<BYTE> old(kObjectHeader + kOldMsgRecordSize);
    ASSERT_EQ(m.CopyToBuff(old.data()), static_cast<short>(old.size()));
    CMemFile file;
    ASSERT_EQ(m.Save(&file), static_cast<short>(old.size()));
    EXPECT_EQ(MemFileBytes(file), old);
    BufferOwner stream;
    ASSERT_EQ(m.Write(stream.p, &stream.used, &stream.cap, 1), 1);
    ASSERT_GE(stream.used, static_cast<DWORD>(kOldMsgRecordSize));
    // Marks, accidental and dots, stem and the three gaps.
    ExpectSharedLayout(old.data() + kObjectHeader, stream.p, kOldMsgRecordSize, {{3, 6}, {12, 20}});
}

TEST_F(RecordLayoutTest, OldMeasureRecordsAreTheStreamSettingsWithoutTheEnding) {
    CQNMeas m;
    m.m_byTimeSigKind = 3;
    std::strcpy(m.TimeSigText, "2+2+3");
    std::strcpy(m.m_szEndingText, "1.-3.");
    m.m_byStartBar = 4;
    m.m_byEndBar = 3;
    m.m_byClef = 2;
    m.m_bySpare = 9;
    m.m_byViewAttr = 0x2D;
    m.m_byEndingType = 1;
    m.m_byEndingPos = 2;
    m.m_byEndingStyle = 3;
    m.m_byEndingHeight = 4;
    m.m_nEndingTextX = -5;
    m.m_nEndingTextY = 0x0607;
    m.m_nTempo = 96;
    m.m_nNumerator = 7;
    m.m_nDenominator = 8;
    m.m_byKeyKind = 2;
    m.m_byKeyCount = 3;
    m.m_nEndingOffset = -9;

    CMemFile file;
    ASSERT_EQ(m.Save(&file), kObjectHeader + kOldMeasRecordSize);
    const std::vector<BYTE> old = MemFileBytes(file);
    std::vector<BYTE> copy(kObjectHeader + kOldMeasRecordSize);
    ASSERT_EQ(m.CopyToBuff(copy.data()), kObjectHeader + kOldMeasRecordSize);
    BufferOwner stream;
    ASSERT_EQ(m.Write(stream.p, &stream.used, &stream.cap), 1);
    ASSERT_GE(stream.used, static_cast<DWORD>(kOldMeasRecordSize));
    const BYTE* settings = stream.p + stream.used - kOldMeasRecordSize;

    // The ending bracket: its text, type, place, style, height, text position, offset.
    const std::vector<Span> ending = {{51, 67}, {74, 82}, {94, 96}};
    ExpectSharedLayout(old.data() + kObjectHeader, settings, kOldMeasRecordSize, ending);
    // A copy leaves the time-signature kind, the spare byte, the view switches and the
    // key out as well.
    std::vector<Span> copied = ending;
    copied.insert(copied.end(), {{0, 1}, {72, 74}, {90, 94}});
    ExpectSharedLayout(copy.data() + kObjectHeader, settings, kOldMeasRecordSize, copied);
}

TEST_F(RecordLayoutTest, OldStaffRecordIsTheStreamSettingsWithoutTheVoices) {
    CQNStaff s;
    std::strcpy(s.m_szName, "Flute");
    s.m_byClef = 2;
    s.m_byLineType = 3;
    s.m_byLines = 4;
    for (int v = 0; v < kStaffVoices; ++v) {
        s.m_byChannel[v] = static_cast<BYTE>(v + 1);
        s.m_byVolume[v] = static_cast<BYTE>(100 + v);
        s.m_byVoiceReserved[v] = static_cast<BYTE>(20 + v);
        s.m_byInstrument[v] = static_cast<BYTE>(40 + v);
    }
    s.m_byVisible = 0x0B;
    s.m_byBracket[0] = 1;
    s.m_byBracket[1] = 2;
    s.m_byBracket[2] = 4;
    s.m_nKey = -3;

    CMemFile file;
    ASSERT_EQ(s.Save(&file), kObjectHeader + kOldStaffRecordSize);
    const std::vector<BYTE> old = MemFileBytes(file);
    std::vector<BYTE> copy(kObjectHeader + kOldStaffRecordSize);
    ASSERT_EQ(s.CopyToBuff(copy.data()), kObjectHeader + kOldStaffRecordSize);
    EXPECT_EQ(copy, old);
    BufferOwner stream;
    ASSERT_EQ(s.Write(stream.p, &stream.used, &stream.cap), 1);
    ASSERT_EQ(stream.used, static_cast<DWORD>(kObjectHeader + kOldStaffRecordSize));
    // The voices' MIDI settings, shown header elements and brackets; the second
    // constant and the key.
    ExpectSharedLayout(old.data() + kObjectHeader, stream.p + kObjectHeader, kOldStaffRecordSize,
                       {{35, 79}, {82, 86}});
}

}  // namespace
