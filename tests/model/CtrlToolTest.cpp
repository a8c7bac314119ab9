#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "File.h"
#include "MemFileBytes.h"
#include "Host.h"
#include "model/CtrlTool.h"

namespace {

constexpr int kRec = CQNCtrlTool::kRecordSize;

std::vector<BYTE> FromHex(const char* hex) {
    std::vector<BYTE> out;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        out.push_back(static_cast<BYTE>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

std::vector<BYTE> Written(CQNCtrlTool& tool) {
    CMemFile file;
    EXPECT_EQ(tool.Write(&file), 1146);
    return MemFileBytes(file);
}

// Reads a stored form (length word included) into the tool; the file stays for position checks.
int ReadBytes(CQNCtrlTool& tool, std::vector<BYTE> bytes, CMemFile& file) {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return tool.Read(&file);
}
int ReadBytes(CQNCtrlTool& tool, const std::vector<BYTE>& bytes) {
    CMemFile file;
    return ReadBytes(tool, bytes, file);
}

// A stored form: length word n and the given record bytes.
std::vector<BYTE> Stored(const std::vector<BYTE>& record) {
    std::vector<BYTE> out{static_cast<BYTE>(record.size() & 0xFF), static_cast<BYTE>(record.size() >> 8)};
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

class CtrlToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        auto& strings = platform::DefaultHost().strings;
        strings[62132] = "Face12";
        strings[62133] = "Face13";
        strings[62134] = "Face14";
        strings[62135] = "Face15";
        CQNCtrlTool::m_bShowRhythm = 1;
    }
    void TearDown() override {
        CQNCtrlTool::m_bShowRhythm = 1;
        CQNCtrlTool::m_fAutoSave = CQNCtrlTool::m_fIsMakeBackFile = CQNCtrlTool::m_fAutoLoad = 0;
        platform::ResetPlatformState();
    }
};

// The default record, byte for byte, from the documented layout (record offsets).
TEST_F(CtrlToolTest, DefaultRecordMatchesTheGoldenLayout) {
    std::vector<BYTE> expected(2 + kRec, 0);
    expected[0] = 0x78;
    expected[1] = 0x04;
    const auto put = [&](int at, const std::vector<BYTE>& bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + 2 + at);
    };
    // LOGFONT head: height, 0, 0, 0, weight 300, not italic/underlined/struck, charset 1,
    // out precision 2, clip 0, quality 0, roman family; then the face.
    struct FontRow {
        int at;
        int height;
        const char* face;
    };
    const FontRow fonts[] = {{0, 10, "Face13"},   {60, 12, "Face12"},  {120, 11, "Face15"},
                             {180, 10, "Face15"}, {240, 12, "Face14"}, {300, 12, "Face14"},
                             {360, 12, "Face15"}, {420, 10, "Face15"}, {1032, 12, "Face12"}};
    for (const auto& f : fonts) {
        auto head = FromHex("000000000000000000000000000000002C01000000000001" "02000010");
        head[0] = static_cast<BYTE>(f.height);
        put(f.at, head);
        put(f.at + 28, std::vector<BYTE>(f.face, f.face + std::strlen(f.face)));
    }
    struct Row {
        int at;
        const char* hex;
    };
    const Row rows[] = {
        {480, "80808000"},
        {516, "FFFFFF00"},
        {816, "00000000FFFFFF0080808000C0C0C00080000000FF00000080800000FFFF00000080000000FF0000008080000"
              "0FFFF00000080000000FF0080008000FF00FF00"},
        {880, "A3002E000B0011003A003E0017001300400036002000"},
        {902, "0E00FCFF0A000500"},
        {910, "020004000100040004000200000004001C000A000800FF00"},
        {936, "1C0700000A0A0000DC000000C8000000DC000000FA000000"},  // paper, margins
        {960, "6400C8000600"},
        {980, "01000000010000000100000004000001020001020001"},
        {1004, "01000000"},
        {1020, "60000000600000000300"},  // dpi x, dpi y
        {1099, "010700"},
        {1103, "64"},
        {1112, "010001000500FFFF010130404C54606E787F280F0028145F4B3201"},
    };
    for (const auto& r : rows) put(r.at, FromHex(r.hex));

    CQNCtrlTool tool;
    const auto bytes = Written(tool);
    ASSERT_EQ(bytes.size(), expected.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], expected[i]) << "file offset " << i;
}

// Every stored field survives a read and a write: a record of arbitrary bytes (kept
// inside the value rules) comes back unchanged apart from the reserved bytes, which
// the writer zeroes, and the three bytes Read clears.
TEST_F(CtrlToolTest, ReadThenWriteKeepsEveryStoredByte) {
    std::mt19937 rng(7);
    std::vector<BYTE> rec(kRec);
    for (auto& b : rec) b = static_cast<BYTE>(rng() % 255 + 1);  // no zero: zero rules stay out
    const auto put16 = [&](int at, int v) {
        rec[at] = static_cast<BYTE>(v & 0xFF);
        rec[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
    };
    put16(902, -37);
    put16(904, 99);
    put16(906, 48);
    put16(908, 16);
    for (const int at : {1139, 1140, 1141, 1142}) rec[at] = 0;

    CQNCtrlTool tool;
    ASSERT_EQ(ReadBytes(tool, Stored(rec)), kRec);
    const auto out = Written(tool);

    const std::vector<int> reserved = {934, 935, 966, 967, 974, 975, 1018, 1019, 1030, 1031, 1105, 1106, 1107, 1143};
    const std::vector<int> cleared = {1097, 1098, 1102};
    for (int i = 0; i < kRec; ++i) {
        const bool zeroed = std::find(reserved.begin(), reserved.end(), i) != reserved.end() ||
                            std::find(cleared.begin(), cleared.end(), i) != cleared.end();
        EXPECT_EQ(out[2 + i], zeroed ? 0 : rec[i]) << "record offset " << i;
    }
    EXPECT_EQ(tool.m_bySetting39, 0);
    EXPECT_EQ(tool.m_byMarkNewNotes, 0);
    EXPECT_EQ(tool.m_bySetting43, 0);
    EXPECT_EQ(CQNCtrlTool::m_bShowRhythm, rec[1120]);
    EXPECT_EQ(tool.m_bRecordRead, 1);
}

TEST_F(CtrlToolTest, ReadClampsTieAndSlurValues) {
    struct Case {
        int index;
        SHORT stored;
        SHORT read;
    };
    const Case cases[] = {{0, -150, -99}, {0, 150, 99}, {1, -100, -99}, {1, 12, 12}, {2, 0, 1},
                          {2, 49, 48},    {3, 20, 16},  {3, -1, 0},     {3, 16, 16}};
    for (const auto& c : cases) {
        CQNCtrlTool source;
        source.m_wTieSlur[c.index] = c.stored;
        const auto bytes = Written(source);
        CQNCtrlTool tool;
        ASSERT_EQ(ReadBytes(tool, bytes), kRec);
        EXPECT_EQ(tool.m_wTieSlur[c.index], c.read) << "value " << c.index << " stored " << c.stored;
    }
}

TEST_F(CtrlToolTest, ZeroBytesReadAsDefaultsAndSixteenBitValuesSignExtend) {
    std::vector<BYTE> rec(kRec, 0);
    rec[1116] = 0xFE;  // offset -2
    rec[1117] = 0xFF;
    rec[1104] = 0xC8;  // show measure numbers: the byte zero-extended
    CQNCtrlTool tool;
    ASSERT_EQ(ReadBytes(tool, Stored(rec)), kRec);
    EXPECT_EQ(tool.m_bySetting44, 100);
    const BYTE levels[8] = {48, 64, 76, 84, 96, 110, 120, 127};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tool.m_byLevel[i], levels[i]);
    EXPECT_EQ(tool.m_bySetting46, 40);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tool.m_bySetting48[i], 40);
    EXPECT_EQ(tool.m_bySetting47, 0);  // taken as stored
    EXPECT_EQ(tool.m_wTieSlur[2], 1);
    EXPECT_EQ(tool.m_lMeasNumOffset, -2);
    EXPECT_EQ(tool.m_bShowMeasNum, 200);
}

TEST_F(CtrlToolTest, ShortRecordReadsItsMissingTailAsZero) {
    CQNCtrlTool source;
    auto bytes = Written(source);
    std::vector<BYTE> head(bytes.begin() + 2, bytes.begin() + 2 + 1000);
    CQNCtrlTool tool;
    tool.m_bySetting44 = 7;
    ASSERT_EQ(ReadBytes(tool, Stored(head)), kRec);
    EXPECT_EQ(tool.m_sizePaper.cx, 1820);  // inside the short record
    EXPECT_EQ(tool.m_lDpiX, 0);            // past its end
    EXPECT_EQ(tool.m_lfFont3.lfHeight, 0);
    EXPECT_EQ(tool.m_bySetting44, 100);
    EXPECT_EQ(tool.m_byLevel[0], 48);
}

TEST_F(CtrlToolTest, LongRecordIsConsumedWhole) {
    CQNCtrlTool source;
    source.m_lDpiX = 300;
    auto bytes = Written(source);
    std::vector<BYTE> rec(bytes.begin() + 2, bytes.end());
    rec.resize(1200, 0xEE);
    auto stored = Stored(rec);
    stored.push_back(0x5A);  // what follows the record

    CQNCtrlTool tool;
    CMemFile file;
    ASSERT_EQ(ReadBytes(tool, stored, file), kRec);
    EXPECT_EQ(file.GetPosition(), 2u + 1200u);
    BYTE next = 0;
    EXPECT_EQ(file.Read(&next, 1), 1u);
    EXPECT_EQ(next, 0x5A);
    EXPECT_EQ(tool.m_lDpiX, 300);
}

TEST_F(CtrlToolTest, BadLengthOrTruncatedRecordChangesNothing) {
    CQNCtrlTool source;
    const auto good = Written(source);
    const std::vector<std::vector<BYTE>> inputs = {
        {},                                          // nothing
        {0x78},                                      // half a length word
        {0x00, 0x00},                                // length 0
        {0x00, 0x80, 1, 2, 3},                       // negative length
        std::vector<BYTE>(good.begin(), good.begin() + 500),  // ends inside the record
    };
    for (const auto& in : inputs) {
        CQNCtrlTool tool;
        tool.m_lDpiX = 123;
        CQNCtrlTool::m_fAutoSave = 1;
        EXPECT_EQ(ReadBytes(tool, in), 0) << "input of " << in.size() << " bytes";
        EXPECT_EQ(tool.m_lDpiX, 123);
        EXPECT_EQ(tool.m_bRecordRead, 0);
        EXPECT_EQ(CQNCtrlTool::m_fAutoSave, 1);
    }
    EXPECT_EQ(CQNCtrlTool().Read(nullptr), 0);
}

TEST_F(CtrlToolTest, ReadClearsTheFileStatics) {
    CQNCtrlTool source;
    const auto bytes = Written(source);
    CQNCtrlTool::m_fAutoSave = CQNCtrlTool::m_fIsMakeBackFile = CQNCtrlTool::m_fAutoLoad = 1;
    CQNCtrlTool tool;
    ASSERT_EQ(ReadBytes(tool, bytes), kRec);
    EXPECT_EQ(CQNCtrlTool::m_fAutoSave, 0);
    EXPECT_EQ(CQNCtrlTool::m_fIsMakeBackFile, 0);
    EXPECT_EQ(CQNCtrlTool::m_fAutoLoad, 0);
}

TEST_F(CtrlToolTest, WriteKeepsTheFaceNamesOfTheRecordRead) {
    CQNCtrlTool source;
    const auto bytes = Written(source);
    CQNCtrlTool tool;
    ASSERT_EQ(ReadBytes(tool, bytes), kRec);
    std::strcpy(tool.m_lfFont2.lfFaceName, "Other");
    std::strcpy(tool.m_lfFont3.lfFaceName, "Other");
    tool.m_lfFont2.lfHeight = 20;

    auto out = Written(tool);
    EXPECT_STREQ(reinterpret_cast<const char*>(&out[2 + 28]), "Face13");
    EXPECT_STREQ(reinterpret_cast<const char*>(&out[2 + 1060]), "Face12");
    EXPECT_EQ(out[2], 20);  // the other font fields are the current ones

    tool.m_bWriteCurrentFaces = 1;
    out = Written(tool);
    EXPECT_STREQ(reinterpret_cast<const char*>(&out[2 + 28]), "Other");
    EXPECT_STREQ(reinterpret_cast<const char*>(&out[2 + 1060]), "Other");
}

TEST_F(CtrlToolTest, FaceOfThirtyTwoBytesIsReadAsTerminatedAndWrittenBackWhole) {
    CQNCtrlTool source;
    auto bytes = Written(source);
    std::memset(&bytes[2 + 28], 'X', 32);
    CQNCtrlTool tool;
    ASSERT_EQ(ReadBytes(tool, bytes), kRec);
    EXPECT_EQ(std::strlen(tool.m_lfFont2.lfFaceName), 31u);
    const auto out = Written(tool);
    EXPECT_EQ(out[2 + 28 + 31], 'X');
}

TEST_F(CtrlToolTest, WriteReportsAFileThatRefusesTheBytes) {
    BYTE small[100];
    CMemFile file(small, sizeof small, 0);
    CQNCtrlTool tool;
    EXPECT_EQ(tool.Write(&file), 0);
    EXPECT_EQ(tool.Write(nullptr), 0);
}

TEST_F(CtrlToolTest, SettingFourtyFourIsWrittenAsOneWhenZero) {
    CQNCtrlTool tool;
    tool.m_bySetting44 = 0;
    EXPECT_EQ(Written(tool)[2 + 1103], 1);
}

TEST_F(CtrlToolTest, NoteDirectionOfAVoice) {
    CQNCtrlTool tool;
    const struct {
        short voice;
        int direction;
    } cases[] = {{0, 0}, {9, 0}, {-3, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {8, 1}};
    for (const auto& c : cases) EXPECT_EQ(tool.GetNoteDirection(c.voice), c.direction) << "voice " << c.voice;
    tool.m_byNoteDirection[4] = 0x32;  // only the low 4 bits count
    EXPECT_EQ(tool.GetNoteDirection(5), 2);
}

TEST_F(CtrlToolTest, MarginsRespectTheirLimits) {
    CQNCtrlTool tool;
    tool.SetMargin(50, 60, 70, 80);
    EXPECT_EQ(tool.m_rcMargin.left, 50);  // no limits by default
    tool.SetMarginLimit(100, 100, 100, 100);
    tool.SetMargin(50, 150, 50, 150);
    EXPECT_EQ(tool.m_rcMargin.left, 100);
    EXPECT_EQ(tool.m_rcMargin.top, 150);
    EXPECT_EQ(tool.m_rcMargin.right, 100);
    EXPECT_EQ(tool.m_rcMargin.bottom, 150);
    tool.SetMarginLimit(-5, 0, 0, 0);
    EXPECT_EQ(tool.m_lMarginLimit[0], -5);
}

TEST_F(CtrlToolTest, DefaultFontFromAnEntry) {
    DEFAULT_FONT bold{62133, 0x0001FFF4, 1, 1, 0x0101};
    LOGFONTA lf;
    GetDefaultFont(&lf, &bold);
    EXPECT_EQ(lf.lfHeight, -12);  // low 16 bits, sign-extended
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_STREQ(lf.lfFaceName, "Face13");

    DEFAULT_FONT plain = pDefaultFonts[2];
    GetDefaultFont(&lf, &plain);
    EXPECT_EQ(lf.lfWeight, 300);
    EXPECT_EQ(lf.lfHeight, 11);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfOutPrecision, 2);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x10);

    // A host without the strings still gets a face.
    platform::DefaultHost().strings.clear();
    GetDefaultFont(&lf, &plain);
    EXPECT_NE(lf.lfFaceName[0], '\0');
}

TEST_F(CtrlToolTest, ConstructionSetsTheProgramFolders) {
    platform::DefaultHost().moduleFileName = "/opt/host/bin/score-host";
    CQNCtrlTool::m_bIsMeasErrorCheck = 1;
    CQNCtrlTool tool;
    EXPECT_STREQ(CQNCtrlTool::m_szWorkDir, "/opt/host/bin/Scores");
    EXPECT_STREQ(CQNCtrlTool::m_szTempDir, "/opt/host/bin/Temp");
    EXPECT_EQ(CQNCtrlTool::m_bIsMeasErrorCheck, 0);

    platform::DefaultHost().moduleFileName = std::string();
    CQNCtrlTool nameless;
    EXPECT_STREQ(CQNCtrlTool::m_szWorkDir, "Scores");
    EXPECT_STREQ(CQNCtrlTool::m_szTempDir, "Temp");
}

TEST_F(CtrlToolTest, CopiesCarryEveryField) {
    CQNCtrlTool source;
    const auto bytes = Written(source);
    CQNCtrlTool a;
    ASSERT_EQ(ReadBytes(a, bytes), kRec);
    a.m_wCurVoice = 3;
    a.m_lSetting42 = 9;
    a.SetRavelinVersion(0x20001);
    CQNCtrlTool b(a);
    CQNCtrlTool c;
    c = a;
    for (const CQNCtrlTool* t : {&b, &c}) {
        EXPECT_EQ(t->m_wCurVoice, 3);
        EXPECT_EQ(t->m_lSetting42, 9);
        EXPECT_EQ(t->GetRavelinVersion(), 0x20001u);
        EXPECT_EQ(t->m_bRecordRead, 1);
        EXPECT_EQ(std::memcmp(t->m_byLastRecord, a.m_byLastRecord, kRec), 0);
    }
}

}  // namespace
