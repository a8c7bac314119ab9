#include <gtest/gtest.h>

#include <vector>

#include "File.h"
#include "MemFileBytes.h"
#include "model/FileInfo.h"

namespace {

const POINT kA4{2100, 2970};
const RECT kMargins200{200, 200, 200, 200};

std::vector<BYTE> Written(CQNFileInfo& info) {
    CMemFile file;
    EXPECT_EQ(info.Write(&file), 32);
    return MemFileBytes(file);
}

short ReadFrom(CQNFileInfo& info, const std::vector<BYTE>& bytes) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return info.Read(&file);
}

TEST(FileInfoTest, NewRecordHoldsFiveLinesOfThreeMeasures) {
    CQNFileInfo info;
    EXPECT_EQ(info.m_nBlockPerPage, 5);
    EXPECT_EQ(info.m_nMeasPerBlock, 3);
    for (short v : {info.m_nLeftMargin, info.m_nRightMargin, info.m_nTopMargin, info.m_nBottomMargin,
                    info.m_nLeftIndent, info.m_nFirstBlockTop, info.m_nBlockGap, info.m_nStaffGap})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(info.m_lPrintWidth, 0);
    EXPECT_EQ(info.m_lPrintHeight, 0);
}

TEST(FileInfoTest, SetLogicPageInfoConvertsAndReportsChange) {
    CQNFileInfo info;
    EXPECT_EQ(info.SetLogicPageInfo(kA4, kMargins200, 300, 100, 4, 2, POINT{254, 254}), 1);
    EXPECT_EQ(info.m_nLeftMargin, 200);
    EXPECT_EQ(info.m_nRightMargin, 200);
    EXPECT_EQ(info.m_nTopMargin, 200);
    EXPECT_EQ(info.m_nBottomMargin, 200);
    EXPECT_EQ(info.m_lPrintWidth, 1700);
    EXPECT_EQ(info.m_lPrintHeight, 2570);
    EXPECT_EQ(info.m_nFirstBlockTop, 300);
    EXPECT_EQ(info.m_nLeftIndent, 100);
    EXPECT_EQ(info.m_nBlockGap, 4);
    EXPECT_EQ(info.m_nStaffGap, 2);
    EXPECT_EQ(info.SetLogicPageInfo(kA4, kMargins200, 300, 100, 4, 2, POINT{254, 254}), 0);
    // The indent alone is no change, but it is stored.
    EXPECT_EQ(info.SetLogicPageInfo(kA4, kMargins200, 300, 50, 4, 2, POINT{254, 254}), 0);
    EXPECT_EQ(info.m_nLeftIndent, 50);
    EXPECT_EQ(info.SetLogicPageInfo(kA4, kMargins200, 300, 50, 4, 3, POINT{254, 254}), 1);
}

TEST(FileInfoTest, ConversionTruncatesAndFollowsEachAxis) {
    CQNFileInfo info;
    ASSERT_EQ(info.SetLogicPageInfo(kA4, kMargins200, 254, 254, 0, 0, POINT{96, 300}), 1);
    EXPECT_EQ(info.m_nLeftMargin, 75);    // 200 * 96 / 254 = 75.59
    EXPECT_EQ(info.m_nTopMargin, 236);    // y: 200 * 300 / 254 = 236.2
    EXPECT_EQ(info.m_lPrintWidth, 793 - 150);
    EXPECT_EQ(info.m_lPrintHeight, 3507 - 472);
    EXPECT_EQ(info.m_nFirstBlockTop, 96);  // first-line top and indent follow x
    EXPECT_EQ(info.m_nLeftIndent, 96);
}

TEST(FileInfoTest, UpdateLogicDocRescalesPerAxis) {
    CQNFileInfo info;
    ASSERT_EQ(info.SetLogicPageInfo(kA4, kMargins200, 200, 200, 3, 2, POINT{96, 96}), 1);
    info.UpdateLogicDoc(POINT{96, 96}, POINT{300, 600});
    EXPECT_EQ(info.m_nLeftMargin, 234);     // 75 * 300 / 96 = 234.375
    EXPECT_EQ(info.m_nRightMargin, 234);
    EXPECT_EQ(info.m_nTopMargin, 234);      // top goes with x
    EXPECT_EQ(info.m_nLeftIndent, 234);
    EXPECT_EQ(info.m_nBottomMargin, 469);   // 75 * 600 / 96 = 468.75
    EXPECT_EQ(info.m_nFirstBlockTop, 469);  // first-line top goes with y
    EXPECT_EQ(info.m_lPrintWidth, MulDiv(643, 300, 96));
    EXPECT_EQ(info.m_lPrintHeight, MulDiv(1122 - 150, 600, 96));
    EXPECT_EQ(info.m_nBlockGap, 3);
    EXPECT_EQ(info.m_nStaffGap, 2);
    EXPECT_EQ(info.m_nBlockPerPage, 5);

    info.UpdateLogicDoc(POINT{0, 600}, POINT{96, 600});  // a zero divisor gives -1 on its axis
    EXPECT_EQ(info.m_nLeftMargin, -1);
    EXPECT_EQ(info.m_nBottomMargin, 469);
}

TEST(FileInfoTest, RecordLayoutAndRoundTrip) {
    CQNFileInfo info;
    info.m_nBlockPerPage = 6;
    info.m_nMeasPerBlock = 4;
    info.m_nLeftMargin = 0x0102;
    info.m_nRightMargin = -2;
    info.m_nTopMargin = 3;
    info.m_nBottomMargin = 4;
    info.m_nLeftIndent = 5;
    info.m_nFirstBlockTop = 6;
    info.m_nBlockGap = 7;
    info.m_nStaffGap = 8;
    info.m_nSpare1 = 9;
    info.m_nSpare2 = 10;
    info.m_lPrintWidth = 0x01020304;
    info.m_lPrintHeight = -1;
    const std::vector<BYTE> expected = {6, 0, 4, 0, 2, 1, 0xFE, 0xFF, 3, 0, 4, 0, 5, 0, 6, 0,
                                        7, 0, 8, 0, 9, 0, 10, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Written(info), expected);

    CQNFileInfo back;
    ASSERT_EQ(ReadFrom(back, expected), 32);
    EXPECT_EQ(Written(back), expected);
    CQNFileInfo copy(back);
    EXPECT_EQ(Written(copy), expected);
    CQNFileInfo assigned;
    assigned = back;
    EXPECT_EQ(Written(assigned), expected);
}

TEST(FileInfoTest, ShortReadKeepsTheRecord) {
    CQNFileInfo info;
    info.m_nLeftMargin = 77;
    EXPECT_EQ(ReadFrom(info, std::vector<BYTE>(20, 0x11)), 0);
    EXPECT_EQ(info.m_nLeftMargin, 77);
    EXPECT_EQ(info.m_nBlockPerPage, 5);
    EXPECT_EQ(info.Read(nullptr), 0);
}

TEST(FileInfoTest, CountsFromAFileAreUsableButKeptAsStored) {
    std::vector<BYTE> rec(32, 0);
    rec[0] = 0x00;  // 0 lines per page
    rec[2] = 0xFD;  // -3 measures per line
    rec[3] = 0xFF;
    CQNFileInfo info;
    ASSERT_EQ(ReadFrom(info, rec), 32);
    EXPECT_EQ(info.UsableBlockPerPage(), 1);
    EXPECT_EQ(info.UsableMeasPerBlock(), 1);
    EXPECT_EQ(info.m_nMeasPerBlock, -3);
    EXPECT_EQ(Written(info), rec);
    EXPECT_EQ(CQNFileInfo().UsableMeasPerBlock(), 3);
}

TEST(FileInfoTest, WriteReportsAFileThatRefusesTheBytes) {
    BYTE small[10];
    CMemFile file(small, sizeof small, 0);
    CQNFileInfo info;
    EXPECT_EQ(info.Write(&file), 0);
}

}  // namespace
