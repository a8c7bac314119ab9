#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "DocFixture.h"
#include "model/Library.h"

TEST(DocumentMetrics, StaffSizeGivesHeightSpacingAndFontSize) {
    platform::ResetPlatformState();
    struct Case {
        short mm;
        LONG dpi;
        short points, height, space, font;
    } cases[] = {
        {7, 96, 20, 24, 6, 21},   // 19.84 pt to the nearest; 27 px to the nearest multiple of 8
        {10, 96, 28, 40, 10, 35},
        {1, 96, 3, 8, 2, 7},      // 4 px still makes a staff of 8
        {0, 96, 0, 8, 2, 7},      // nothing at all becomes 8 too
        {7, 0, 20, 8, 2, 7},      // a settings record without a resolution
        {7, 300, 20, 80, 20, 70},
    };
    for (const Case& c : cases) {
        CQNDoc doc;
        doc.m_CtrlTool.m_lDpiY = c.dpi;
        doc.SetScoreFontSize(c.mm);
        SCOPED_TRACE(testing::Message() << c.mm << " mm at " << c.dpi << " dpi");
        EXPECT_EQ(doc.m_nStaffPoint, c.points);
        EXPECT_EQ(doc.m_nStaffHeight, c.height);
        EXPECT_EQ(doc.m_nLineSpace, c.space);
        EXPECT_EQ(doc.m_nFontSize, c.font);
        for (const SIZE& s : doc.m_sizeGlyph) {
            EXPECT_EQ(s.cx, c.space);
            EXPECT_EQ(s.cy, c.space);
        }
    }
}

TEST(DocumentMetrics, GlyphTablesFollowTheirRules) {
    platform::ResetPlatformState();
    CQNDoc doc;
    doc.SetScoreFontSize(7);
    doc.GlyphSize(8, 5) = SIZE{77, 78};
    // A width measure that tells the glyphs apart: each glyph is as wide as its code.
    doc.FillSymbolSize([](BYTE code) { return static_cast<LONG>(code); });
    struct Case {
        int table, entry;
        LONG cx, cy;
    } cases[] = {
        {1, 0, 0, 0},       {1, 1, 93, 93},     {1, 28, 118, 59},   {1, 34, 121, 60},   {1, 35, 120, 120},
        {1, 40, 122, 183},  {1, 45, 212, 318},  {1, 47, 75, 75},    {2, 1, 28, 47},     {2, 7, 27, 45},
        {3, 0, 240, 120},   {3, 1, 241, 161},   {3, 2, 242, 242},   {3, 3, 243, 162},   {3, 5, 245, 245},
        {3, 12, 253, 126},  {4, 2, 102, 102},   {4, 3, 103, 128},   {4, 5, 105, 183},   {4, 10, 39, 97},
        {5, 1, 141, 141},   {6, 0, 214, 107},   {6, 8, 217, 217},   {7, 3, 182, 546},   {7, 6, 185, 370},
        {7, 8, 187, 374},   {8, 4, 173, 173},   {8, 5, 77, 78},     {9, 0, 144, 108},   {9, 1, 143, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.table << " entry " << c.entry);
        EXPECT_EQ(doc.GlyphSize(c.table, c.entry).cx, c.cx);
        EXPECT_EQ(doc.GlyphSize(c.table, c.entry).cy, c.cy);
    }
    // The tables lie one after the other in the flat numbering the renderer uses.
    EXPECT_EQ(&doc.GlyphSize(7, 0), &doc.m_sizeGlyph[91]);
    EXPECT_EQ(&doc.GlyphSize(9, 1), &doc.m_sizeGlyph[107]);
}

#ifdef KESTRUNE_MUSIC_FONT_PATH
TEST(DocumentMetrics, SymbolSizesAreMeasuredOnTheMusicFont) {
    platform::ResetPlatformState();
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    {
        CQNDoc doc;
        doc.SetScoreFontSize(7);
        doc.SetSymbolSize();
        const SIZE rest = doc.GlyphSize(7, 3);
        EXPECT_GT(rest.cx, 0);
        EXPECT_EQ(rest.cy, 3 * rest.cx);
        const SIZE clef = doc.GlyphSize(2, 1);
        EXPECT_GT(clef.cy, clef.cx);
    }
    platform::ResetPlatformState();
}
#endif

TEST_F(DocTest, ANewScoreIsLaidOutIntoLinesAndPages) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    ASSERT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(Line(0, 1)->m_nFirstMeas, 3);
    EXPECT_EQ(Line(0, 2)->m_nFirstMeas, 6);
    // Two staves: the second is a bass staff.
    EXPECT_EQ(Score()->GetStaff(0)->m_byClef, 1);
    EXPECT_EQ(Score()->GetStaff(1)->m_byClef, 2);
    for (int m = 0; m < 8; ++m) EXPECT_EQ(Meas(1, m)->m_byClef, 2) << m;
    EXPECT_EQ(Meas(0, 0)->m_byClef, 1);
    // The caret stands at the start.
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->m_nCurBlock, 0);
    EXPECT_EQ(doc->m_nCurStaff, 0);
    EXPECT_EQ(doc->m_nCurMeas, 0);
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);
    EXPECT_EQ(doc->m_pCurPage, Page(0));
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 0));
    EXPECT_EQ(doc->m_pCurSystem, Score());
    EXPECT_EQ(doc->m_pCurStaff, Score()->GetStaff(0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, 0));
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(doc->m_bSpaceDone, 0);
    EXPECT_EQ(g_nLineSpacing, 10);
    // The title's box sits in the room above the first line.
    EXPECT_EQ(doc->m_TitleMsg.m_nX, 150);
    EXPECT_EQ(doc->m_TitleMsg.m_nY, 25);
    EXPECT_EQ(doc->m_TitleMsg.m_nCx, 300);
    EXPECT_EQ(doc->m_TitleMsg.m_nCy, 50);
    EXPECT_EQ(doc->m_TitleMsg.m_pPage, DocumentSymbolPage());
    EXPECT_EQ(doc->m_FileInfoBackup.m_lPrintWidth, 601);
    EXPECT_EQ(doc->GetPage(doc->GetPageNum()), nullptr);
}

TEST_F(DocTest, MeasuresBeyondAPageStartANewPage) {
    ASSERT_EQ(doc->CreateDocument(2, 16, 1, 4, 4), 1);
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3, 3, 3}));
    EXPECT_EQ(Counts(1), (std::vector<int>{1}));
    EXPECT_EQ(Line(1, 0)->m_nFirstMeas, 15);
    EXPECT_EQ(Page(1)->m_pDoc, doc.get());
}

TEST_F(DocTest, AddedMeasuresFillTheLastLineFirst) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    ASSERT_EQ(Score()->AddMeas(4), 4);
    ASSERT_EQ(doc->MakeAddPage(8, 0), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Line(0, 3)->m_nFirstMeas, 9);
    EXPECT_EQ(doc->MakeAddPage(12, 0), 1);  // nothing left to lay out
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(DocTest, AddedMeasuresWithTheFlagStartANewLine) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    ASSERT_EQ(Score()->AddMeas(4), 4);
    ASSERT_EQ(doc->MakeAddPage(8, 1), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 2, 3, 1}));
}

TEST_F(DocTest, AddMeasAppendsAndLaysOut) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    ASSERT_EQ(doc->AddMeas(4, -1), 1);
    EXPECT_EQ(Score()->GetMeasNum(), 12);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(doc->AddMeas(1, 1), 0);  // no second system
}

TEST_F(DocTest, CountsOfZeroFromAFileNeitherHangNorDivide) {
    doc->m_FileInfo.m_nMeasPerBlock = 0;
    doc->m_FileInfo.m_nBlockPerPage = -3;
    ASSERT_EQ(doc->CreateDocument(1, 4, 1, 4, 4), 1);
    ASSERT_EQ(doc->GetPageNum(), 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Counts(p), (std::vector<int>{1})) << p;
    ASSERT_EQ(Score()->AddMeas(2), 2);
    EXPECT_EQ(doc->MakeAddPage(4, 0), 1);
    EXPECT_EQ(doc->GetPageNum(), 6);
}

TEST_F(DocTest, AddedStavesGrowEveryLineWithoutOverlap) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    ASSERT_EQ(doc->AddStaff(1, -1), 1);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(Ys(Line(0, b)), (std::vector<int>{40, 140, 240})) << b;
        EXPECT_EQ(Line(0, b)->GetStaffNum(), 3);
    }
    for (int b = 1; b < 3; ++b)
        EXPECT_GT(Line(0, b)->m_rcBlock.top, Line(0, b - 1)->m_rcBlock.top + 240) << b;
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, 100);
    EXPECT_EQ(doc->AddStaff(1, 3), 0);
}

TEST_F(DocTest, OpenPutsTheCaretAtTheStart) {
    doc->m_nCurPage = 3;
    doc->m_nCurStaff = 2;
    doc->m_nCaretMeasNo = 9;
    EXPECT_EQ(doc->Open(), 1);
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->m_nCurStaff, 0);
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);
}

TEST_F(DocTest, DocumentSymbolsBelongToNoPage) {
    const struct {
        const CQNMsg* msg;
        BYTE kind;
    } symbols[] = {{&doc->m_FooterMsg, 63}, {&doc->m_HeaderMsg, 64}, {&doc->m_TitleMsg, 4}};
    for (const auto& s : symbols) {
        EXPECT_EQ(s.msg->m_byKind, s.kind);
        EXPECT_EQ(s.msg->m_pPage, DocumentSymbolPage());
        EXPECT_EQ(s.msg->m_pSystem, nullptr);
    }
    EXPECT_EQ(doc->m_bUndoEnabled, 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);
}

class BackupFileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::memcpy(saved, szTempDirPath, MAX_PATH);
        std::snprintf(szTempDirPath, MAX_PATH, "%s/", dir.c_str());
    }
    void TearDown() override {
        std::memcpy(szTempDirPath, saved, MAX_PATH);
        TempFolderTest::TearDown();
    }
    static unsigned Number(const CQNDoc& d) {
        const std::string name = std::filesystem::path(d.m_szBackupFile).filename().string();
        EXPECT_EQ(name.rfind("QNC", 0), 0u) << name;
        return static_cast<unsigned>(std::stoul(name.substr(3), nullptr, 16));
    }
    char saved[MAX_PATH];
};

TEST_F(BackupFileTest, DocumentsGetConsecutiveWorkFilesThatGoWithThem) {
    auto first = std::make_unique<CQNDoc>();
    auto second = std::make_unique<CQNDoc>();
    ASSERT_NE(first->m_hBackupFile, nullptr);
    ASSERT_NE(second->m_hBackupFile, nullptr);
    EXPECT_EQ(Number(*second), Number(*first) + 1);
    const std::string a = first->m_szBackupFile, b = second->m_szBackupFile;
    EXPECT_EQ(std::filesystem::path(a).parent_path(), std::filesystem::path(dir));
    EXPECT_TRUE(std::filesystem::exists(a));
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    second->Initialize();  // emptying for another score gives the file up too
    EXPECT_EQ(second->m_hBackupFile, nullptr);
    EXPECT_FALSE(std::filesystem::exists(b));
}

TEST_F(BackupFileTest, ANumberTakenByAnotherProcessIsSkipped) {
    auto first = std::make_unique<CQNDoc>();
    const unsigned n = Number(*first);
    char next[16];
    std::snprintf(next, sizeof next, "QNC%X.TMP", (n + 1) & 0xFFFF);
    Put(next, "someone else's");
    CQNDoc second;
    EXPECT_EQ(Number(second), n + 2);
    EXPECT_EQ(Get(next), "someone else's");
}

TEST_F(BackupFileTest, AnUnusableFolderLeavesTheDocumentWithoutWorkFile) {
    std::snprintf(szTempDirPath, MAX_PATH, "%s/missing/", dir.c_str());
    CQNDoc d;
    EXPECT_EQ(d.m_hBackupFile, nullptr);
    EXPECT_EQ(d.m_szBackupFile[0], '\0');
}

TEST_F(DocTest, InitializeEmptiesTheDocument) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    doc->Initialize();
    EXPECT_EQ(doc->GetPageNum(), 0);
    EXPECT_EQ(doc->m_arrSystem.GetSize(), 0);
    EXPECT_EQ(doc->m_pCurPage, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
    EXPECT_EQ(doc->m_hBackupFile, nullptr);
    // A new score can come in.
    ASSERT_EQ(doc->CreateDocument(1, 2, 1, 3, 4), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{2}));
}
