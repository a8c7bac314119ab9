// Title, header, footer and copyright texts of an "Ancore" title block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AncoreRead.h"
#include "DocFixture.h"
#include "EditHooks.h"
#include "import/EncImport.h"
#include "import/EncTitles.h"
#include "model/ByteOrder.h"
#include "model/Switches.h"
#include "render/DrawAdapters.h"

namespace {

using namespace ancore;

// Sets sub-title record i (or copyright record i - 14) of a title block.
void SetRecord(Bytes& title, int i, const std::string& text, WORD font = 0, WORD height = 14, WORD style = 0,
               short align = 0, short firstPage = 0, WORD step = 0) {
    const size_t base = i < EncTitle::kSubtitleCount
                            ? i * EncTitle::kSubtitleSize
                            : EncTitle::kCopyrightAt + (i - EncTitle::kSubtitleCount) * EncTitle::kCopyrightSize;
    PutWord(title, base + EncTitle::wFont, font);
    PutWord(title, base + EncTitle::wHeight, height);
    PutWord(title, base + EncTitle::wStyle, style);
    PutWord(title, base + EncTitle::nAlign, static_cast<WORD>(align));
    PutWord(title, base + EncTitle::nFirstPage, static_cast<WORD>(firstPage));
    PutWord(title, base + EncTitle::wPageStep, step);
    std::memcpy(title.data() + base + EncTitle::szText, text.data(), text.size());
}
constexpr int kCopyright = EncTitle::kSubtitleCount;

class EncTitlesTest : public DocTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        g_bImportPlacement = 0;
        DocTest::TearDown();
    }
    // Six pages of one line each.
    void Convert(File& f) { ConvertInto(f, enc); }
    void ConvertInto(File& f, CEncDoc& e) {
        ASSERT_EQ(ReadInto(e, Build(f, GetParam())), 1);
        long r = 0, b = 0;
        ASSERT_EQ(doc->FirstConvertEncToQnc(nullptr, &e, r, b), 1);
        e.m_arrFontMap.Add(0);
        e.m_arrFontMap.Add(5);
    }
    File Six() { return ScoreFile({1}, 6, 1, 1); }
    CEncDoc enc;
};

TEST_P(EncTitlesTest, RichTextOfRecords) {
    File f = Six();
    SetRecord(*f.title, 0, "Sonata", 1, 24, 0x0101);
    SetRecord(*f.title, 2, std::string(64, 'x'), 9);  // no zero byte; a font past the map
    Convert(f);
    char buf[3 * 93];
    int cx = -1, cy = -1;
    const int n = doc->EncToQNC_MakeText(&enc, EncSubtitle(&enc, 0), 3, buf, &cx, &cy);
    EXPECT_EQ(n, 29 + 6 + 29 + 64);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    const BYTE* p = reinterpret_cast<const BYTE*>(buf);
    const BYTE first[] = {1, 1, 0, 2, 5, 0, 3, 0x01, 4, 24, 0, 5, 0, 0, 0, 0, 7, 0, 0, 0, 0, 9, 0, 0, 6, 8, 0};
    EXPECT_EQ(std::memcmp(p, first, sizeof first), 0);
    EXPECT_EQ(std::string(buf + 27, 8), "Sonata\r\n");
    EXPECT_EQ(p[35 + 4], 0);  // font past the map: font 0
    EXPECT_EQ(GetLE16(p + 35 + 25), 66);
    EXPECT_EQ(std::string(buf + 35 + 27, 64), std::string(64, 'x'));
    EXPECT_EQ(doc->EncToQNC_MakeText(&enc, EncSubtitle(&enc, 3), 3, buf, &cx, &cy), 0);
}

TEST_P(EncTitlesTest, TitleGroupsOnTheFirstPage) {
    File f = Six();
    SetRecord(*f.title, 4, "Left");
    SetRecord(*f.title, 9, "Right");
    Convert(f);
    EXPECT_EQ(doc->EncToQNC_Title(nullptr, &enc), 1);
    CQNPage* page = Page(0);
    ASSERT_EQ(page->GetMsgNum(), 2);  // no title group: its message is left out
    const LONG w = page->m_rcPage.right - page->m_rcPage.left;
    const CQNMsg* left = page->m_arrMsg.GetAt(0);
    const CQNMsg* right = page->m_arrMsg.GetAt(1);
    EXPECT_EQ(left->m_byKind, 6);
    EXPECT_EQ(left->m_nX, 0);
    EXPECT_EQ(left->m_nY, 20);
    EXPECT_EQ(right->m_nX, w);
    EXPECT_EQ(right->m_nY, 20);
    // Standing at the page's edges, they are aligned to them: left (-2) and right (-1).
    EXPECT_EQ(static_cast<short>(GetLE16(left->m_pHead + 1)), -2);
    EXPECT_EQ(static_cast<short>(GetLE16(right->m_pHead + 1)), -1);
    EXPECT_EQ(Page(1)->GetMsgNum(), 0);
}

TEST_P(EncTitlesTest, HeaderAndFooterBlocks) {
    File f = Six();
    SetRecord(*f.title, 11, "Page", 1, 10, 2, -1, -3, 4);
    SetRecord(*f.title, 12, "L", 0, 9, 0, 7);
    SetRecord(*f.title, 13, "R", 0, 9, 0, 1);
    Convert(f);
    const WORD before = doc->m_HeaderMsg.m_wHeadLen;
    EXPECT_EQ(doc->EncToQNC_Header(nullptr, &enc), 1);
    ASSERT_EQ(doc->m_HeaderMsg.m_wHeadLen, 24 + 4);
    const BYTE* h = doc->m_HeaderMsg.m_pHead;
    EXPECT_EQ(tagHEADER_FOOTER::FromBytes(h).byTextLen, 0);  // the empty first part
    const tagHEADER_FOOTER second = tagHEADER_FOOTER::FromBytes(h + 12);
    EXPECT_EQ(second.nFont, 5);
    EXPECT_EQ(second.byPoint, 10);
    EXPECT_EQ(second.byStyle, 2);
    EXPECT_EQ(second.byAlign, 0);
    EXPECT_EQ(second.wFirstPage, 0);
    EXPECT_EQ(second.wNumOffset, 5);
    EXPECT_EQ(second.byTextLen, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h) + 24, 4), "Page");
    (void)before;
    EXPECT_EQ(doc->EncToQNC_Footer(nullptr, &enc), 1);
    ASSERT_EQ(doc->m_FooterMsg.m_wHeadLen, 24 + 2);
    EXPECT_EQ(tagHEADER_FOOTER::FromBytes(doc->m_FooterMsg.m_pHead).byAlign, 1);  // 7: centred
    EXPECT_EQ(tagHEADER_FOOTER::FromBytes(doc->m_FooterMsg.m_pHead + 13).byAlign, 2);
}

TEST_P(EncTitlesTest, EmptyHeaderLeavesTheMessageAlone) {
    File f = Six();
    Convert(f);
    const BYTE keep[3] = {7, 8, 9};
    EXPECT_GT(doc->m_HeaderMsg.SetHead(3, keep), 0);
    EXPECT_EQ(doc->EncToQNC_Header(nullptr, &enc), 1);
    ASSERT_EQ(doc->m_HeaderMsg.m_wHeadLen, 3);
    EXPECT_EQ(doc->m_HeaderMsg.m_pHead[0], 7);
}

TEST_P(EncTitlesTest, CopyrightOnPagesByItsStep) {
    struct Case {
        short first;
        WORD step;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {0, 1, {0, 2, 4}},
        {1, 0, {1, 2, 3, 4, 5}},
        {6, 0, {}},
        {0, 0xFFFF, {0}},  // a step that would be 0 as a signed value must still move on
        {-1, 0, {}},       // 65535 as unsigned: past the last page
    };
    for (const Case& c : cases) {
        DocTest::SetUp();  // a fresh document for each case
        File f = Six();
        SetRecord(*f.title, kCopyright, "(c) 2026", 0, 8, 0, 1, c.first, c.step);
        SetRecord(*f.title, kCopyright + 1, "All rights");
        CEncDoc e;
        ConvertInto(f, e);
        EXPECT_EQ(doc->EncToQNC_Copyright(nullptr, &e), 1);
        std::vector<int> got;
        for (int p = 0; p < doc->GetPageNum(); ++p)
            if (Page(p)->GetMsgNum() > 0) got.push_back(p);
        EXPECT_EQ(got, c.pages) << c.first << " " << c.step;
        if (!got.empty()) {
            const CQNPage* page = Page(got[0]);
            const CQNMsg* m = page->m_arrMsg.GetAt(0);
            EXPECT_EQ(m->m_nX, page->m_rcPage.right - page->m_rcPage.left);
            EXPECT_EQ(m->m_nY, page->m_rcPage.bottom - page->m_rcPage.top);
            EXPECT_EQ(m->m_wHeadLen, 29 + 8 + 29 + 10);
            EXPECT_EQ(static_cast<short>(GetLE16(m->m_pHead + 1)), -1);  // right-aligned at the right edge
        }
        TearDown();
    }
    DocTest::SetUp();
}

// A whole import short of memory at any one allocation fails, or gives every title,
// header, footer and copyright text that an import with memory enough gives.
TEST_P(EncTitlesTest, AnImportShortOfMemoryKeepsEveryPageTextOrFails) {
    File f = Six();
    SetRecord(*f.title, 0, "Sonata");
    SetRecord(*f.title, 4, "Left");
    SetRecord(*f.title, 9, "Right");
    SetRecord(*f.title, 10, "Head");
    SetRecord(*f.title, 12, "Foot");
    SetRecord(*f.title, kCopyright, "(c) 2026", 0, 8, 0, 1, 0, 1);
    const Bytes bytes = Build(f, GetParam());
    auto import = [&bytes](CQNDoc& d) {
        CEncDoc e;
        CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        return ImportAncoreFile(file, &e, &d, nullptr, nullptr, nullptr);
    };
    // The header's and footer's bytes and those of every page text.
    auto texts = [](CQNDoc& d) {
        std::vector<std::vector<BYTE>> out;
        for (const CQNMsg* m : {&d.m_HeaderMsg, &d.m_FooterMsg}) out.emplace_back(m->m_pHead, m->m_pHead + m->m_wHeadLen);
        for (int p = 0; p < d.GetPageNum(); ++p) {
            const CQNPage* page = d.GetPage(static_cast<short>(p));
            for (int i = 0; i < page->m_arrMsg.GetSize(); ++i) {
                const CQNMsg* m = page->m_arrMsg.GetAt(i);
                out.emplace_back(m->m_pHead, m->m_pHead + m->m_wHeadLen);
            }
        }
        return out;
    };
    CQNDoc whole;
    ASSERT_EQ(import(whole), 1);
    const auto expected = texts(whole);
    ASSERT_EQ(expected.size(), 2u + 3 + 3);  // three title groups, the copyright on three pages
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 50000);
        CQNDoc d;
        alloc_hook::FailOneChecked(k);
        const int r = import(d);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 1) {
            EXPECT_EQ(texts(d), expected) << "allocation " << k;
        } else {
            ++failures;
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, EncTitlesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Big") : std::string("Little"); });

}  // namespace
