// Symbol records of an "Ancore" measure: reading them from the area and from a file,
// their type, voice, staff and chord suffix, and the big-endian conversion.
#include <gtest/gtest.h>

#include "AncoreRead.h"
#include "model/ByteOrder.h"

namespace {

using namespace ancore;

// A document of tracks with the given staff counts, read from a generated file, and a
// measure of it whose area is given.
struct SymbolFixture {
    explicit SymbolFixture(std::vector<int> staves, bool big = false) {
        File f;
        for (int n : staves) f.tracks.push_back(Track(n));
        f.pages.resize(1);
        EXPECT_EQ(ReadInto(doc, Build(f, big)), 1);
        meas.m_pDoc = &doc;
    }
    void Area(const Bytes& bytes) {
        area = bytes;
        PutLE32(meas.m_byRecord + EncMeas::dwNotesSize, static_cast<DWORD>(area.size()));
    }
    CEncDoc doc;
    CEncMeas meas;
    Bytes area;
};

TEST(EncSymbol, ReadFromTheArea) {
    struct Case {
        int length;   // byLength
        size_t area;  // bytes of the area
        int result;
        LONG dataLen;
    } cases[] = {
        {10, 10, 1, 0}, {18, 18, 1, 8}, {255, 255, 1, 245}, {9, 20, 0, 0},
        {0, 20, 0, 0},  {19, 18, 0, 0}, {10, 9, 0, 0},      {10, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " area " << c.area);
        SymbolFixture fx({1});
        Bytes bytes(c.area, 0x11);
        if (c.area > 3) bytes[EncSymbolHead::byLength] = static_cast<BYTE>(c.length);
        fx.Area(bytes);
        CEncSymbol s;
        s.m_pMeas = &fx.meas;
        DWORD pos = 0;
        EXPECT_EQ(s.Read(fx.area.data(), pos), c.result);
        EXPECT_EQ(pos, c.result ? static_cast<DWORD>(c.length) : 0u);
        EXPECT_EQ(s.m_nDataLen, c.dataLen);
        EXPECT_EQ(s.m_pData == nullptr, c.dataLen == 0);
    }
}

TEST(EncSymbol, ReadsOneAfterAnotherUpToTheAreaEnd) {
    SymbolFixture fx({1});
    Bytes area = Note(0, 0, 1, 10, 0).Emit(false);
    Append(area, Simple(ENC_TIE, 0, 0, 0, 8).Emit(false));
    fx.Area(area);
    DWORD pos = 0;
    CEncSymbol a, b, c;
    a.m_pMeas = b.m_pMeas = c.m_pMeas = &fx.meas;
    EXPECT_EQ(a.Read(fx.area.data(), pos), 1);
    EXPECT_EQ(b.Read(fx.area.data(), pos), 1);
    EXPECT_EQ(pos, fx.area.size());
    EXPECT_EQ(c.Read(fx.area.data(), pos), 0);
    EXPECT_EQ(b.WhatIsSymbol(), ENC_TIE);
}

TEST(EncSymbol, TypeVoiceTrackAndStaff) {
    SymbolFixture fx({1, 2});
    Bytes rec = Note(1, 1, 3, 0, 0).Emit(false);
    EXPECT_EQ(rec[EncSymbolHead::byType_Voice], 0x93);
    EXPECT_EQ(rec[EncSymbolHead::byStaff], 0x41);
    fx.Area(rec);
    CEncSymbol s;
    s.m_pMeas = &fx.meas;
    DWORD pos = 0;
    ASSERT_EQ(s.Read(fx.area.data(), pos), 1);
    EXPECT_EQ(s.WhatIsSymbol(), 9);
    EXPECT_EQ(s.WhatIsVoice(), 3);
    EXPECT_EQ(s.WhichStaff(), 0x41);
    EXPECT_EQ(s.GetTrackNo(), 1);
    EXPECT_EQ(s.GetStaffInTrack(), 1);
    EXPECT_EQ(s.GetStaffIndex(), 2);
}

TEST(EncSymbol, StaffIndexOfAStaffTheTrackLacks) {
    SymbolFixture fx({2, 1});
    Bytes rec = Note(1, 1, 1, 0, 0).Emit(false);  // staff 1 of a one-staff track
    fx.Area(rec);
    CEncSymbol s;
    s.m_pMeas = &fx.meas;
    DWORD pos = 0;
    ASSERT_EQ(s.Read(fx.area.data(), pos), 1);
    EXPECT_EQ(s.GetStaffIndex(), 2);
}

TEST(EncSymbol, ChordSuffix) {
    struct Case {
        BYTE type;
        BYTE kind;
        int result;
        const char* text;
    } cases[] = {
        {ENC_CHORD, 63, 1, "m13"},  {ENC_CHORD, 0, 1, ""},        {ENC_CHORD, 1, 1, "m"},
        {ENC_CHORD, 24, 1, "7"},    {ENC_CHORD, 64, 0, "before"}, {ENC_CHORD, 255, 0, "before"},
        {ENC_REST, 3, 1, "before"}, {0, 3, 1, "before"},          {ENC_NOTE, 3, 1, "dim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.kind));
        CEncSymbol s;
        s.m_byHead[EncSymbolHead::byType_Voice] = static_cast<BYTE>(c.type << 4);
        s.m_byHead[EncSymbolHead::byKind] = c.kind;
        CString text("before");
        EXPECT_EQ(s.GetSufix(text), c.result);
        EXPECT_STREQ(text, c.text);
    }
}

// Records shorter than their type's layout are converted as far as their data goes;
// a group converts no more entries than it holds, whatever byKind says.
TEST(EncSymbol, BigEndianConversionStaysInsideTheData) {
    struct Case {
        const char* what;
        Symbol symbol;
    } cases[] = {
        {"note of 1 data byte", Simple(ENC_NOTE, 0, 0, 0, 1)},
        {"note of 7 data bytes", Simple(ENC_NOTE, 0, 0, 0, 7)},
        {"group claiming 200 entries with one", Simple(ENC_GROUP, 200, 0, 0, 4 + 16)},
        {"group of 2 entries and a half", Simple(ENC_GROUP, 3, 0, 0, 4 + 40)},
        {"metronome of 21 bytes", Simple(ENC_OTHER, 50, 0, 0, 21)},
        {"measure text of 24 bytes", Simple(ENC_OTHER, 30, 0, 0, 24)},
        {"kind 251 of 5 bytes", Simple(ENC_OTHER, 251, 0, 0, 5)},
        {"kind 164 left as stored", Simple(ENC_OTHER, 164, 0, 0, 6)},
        {"type 12 left as stored", Simple(12, 0, 0, 0, 6)},
        {"lyric", Simple(ENC_LYRIC, 0, 0, 0, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Symbol sym = c.symbol;
        sym.time = 0x1234;
        SymbolFixture little({1}, false), big({1}, true);
        little.Area(sym.Emit(false));
        big.Area(sym.Emit(true));
        CEncSymbol a, b;
        a.m_pMeas = &little.meas;
        b.m_pMeas = &big.meas;
        DWORD pa = 0, pb = 0;
        ASSERT_EQ(a.Read(little.area.data(), pa), 1);
        ASSERT_EQ(b.Read(big.area.data(), pb), 1);
        EXPECT_EQ(GetLE16(b.m_byHead), 0x1234);
        ASSERT_EQ(a.m_nDataLen, b.m_nDataLen);
        EXPECT_EQ(Bytes(a.m_pData, a.m_pData + a.m_nDataLen), Bytes(b.m_pData, b.m_pData + b.m_nDataLen));
        EXPECT_EQ(Bytes(a.m_pData, a.m_pData + a.m_nDataLen), sym.data);
    }
}

// Written by hand, not by the generator: a big-endian group with one entry. Its first
// 16 bits (the sort key) and the entry's values at 0, 2 and 6 are turned around; the
// bytes between stay as stored.
TEST(EncSymbol, HandWrittenBigEndianGroup) {
    SymbolFixture fx({1}, true);
    const Bytes record = {0x01, 0x02, 0x41, 30,   0x00, 1,    0,    0,    0, 0,                     // head
                          0xFF, 0xF6, 2,    3,                                                      // group head: x -10
                          0x00, 0x05, 0x00, 0x06, 0x07, 0x08, 0x00, 0x09, 0, 0, 0, 0, 0, 0, 0, 0};  // entry
    fx.Area(record);
    CEncSymbol s;
    s.m_pMeas = &fx.meas;
    DWORD pos = 0;
    ASSERT_EQ(s.Read(fx.area.data(), pos), 1);
    EXPECT_EQ(GetLE16(s.m_byHead + EncSymbolHead::wTime), 0x0102);
    EXPECT_EQ(static_cast<short>(s.DataWord(0)), -10);
    EXPECT_EQ(s.DataByte(2), 2);
    EXPECT_EQ(s.DataWord(4), 5);
    EXPECT_EQ(s.DataWord(6), 6);
    EXPECT_EQ(s.DataByte(8), 7);
    EXPECT_EQ(s.DataByte(9), 8);
    EXPECT_EQ(s.DataWord(10), 9);
}

TEST(EncSymbol, ReadFromAFile) {
    Bytes bytes = Note(0, 0, 2, 77, 3).Emit(false);
    Append(bytes, Simple(ENC_KEY, 1, 0, 0, 4).Emit(false));
    Bytes shortRecord = Simple(ENC_TIE, 0, 0, 0, 8).Emit(false);
    shortRecord.resize(12);
    Append(bytes, shortRecord);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CEncSymbol a, b, c, d;
    EXPECT_EQ(a.Read(file), 1);
    EXPECT_EQ(a.DataWord(EncNote::wX), 77);
    EXPECT_EQ(b.Read(file), 1);
    EXPECT_EQ(b.WhatIsSymbol(), ENC_KEY);
    EXPECT_EQ(c.Read(file), 0);  // 18 bytes claimed, 12 there
    Bytes tooShort = {0, 0, 0x90, 9};
    CMemFile other(tooShort.data(), static_cast<UINT>(tooShort.size()));
    EXPECT_EQ(d.Read(other), 0);
}

TEST(EncSymbol, Dump) {
    SymbolFixture fx({1});
    Symbol n = Note(0, 0, 1, 0x50, 4);
    n.Byte(EncNote::byDot, 0x80).Byte(EncNote::UpMark, 7).Byte(EncNote::UpMarkPos, 2);
    Bytes area = n.Emit(false);
    Symbol line = Simple(ENC_OTHER, 33, 0, 0, 18);
    line.Word(0, static_cast<WORD>(-5));
    Append(area, line.Emit(false));
    Append(area, Simple(ENC_OTHER, 200, 0, 0, 9).Emit(false));
    fx.Area(area);
    DWORD pos = 0;
    CEncSymbol a, b, c;
    a.m_pMeas = b.m_pMeas = c.m_pMeas = &fx.meas;
    ASSERT_TRUE(a.Read(fx.area.data(), pos) && b.Read(fx.area.data(), pos) && c.Read(fx.area.data(), pos));
    CString ta, tb, tc;
    a.PrintOutOfStatus(ta);
    b.PrintOutOfStatus(tb);
    c.PrintOutOfStatus(tc);
    EXPECT_EQ(std::string(ta).rfind("wTime = 0\r\nbyType_Voice = 91\r\nbyLength = 1a\r\n", 0), 0u);
    EXPECT_NE(
        std::string(ta).find("Symbol Data Len = 10 \r\n\r\nSymbol is Note\r\n\r\nbyAccidental = 00\r\nbyDot = 80\r\n"),
        std::string::npos);
    EXPECT_NE(std::string(ta).find("wX = 50 \r\nwReserved = 0 \r\nUpMark = 7 \r\nUpMarkPos = 2 \r\n"),
              std::string::npos);
    EXPECT_EQ(std::string(ta).find("DownMark"), std::string::npos);
    EXPECT_NE(std::string(tb).find("wXs = -5 \r\nwYs = 774 \r\n"), std::string::npos);
    EXPECT_NE(std::string(tc).find("Symbol Data Len = 9 \r\n02 01 06 03 0a 05 0e 07\r\n00 "), std::string::npos);
}

}  // namespace
