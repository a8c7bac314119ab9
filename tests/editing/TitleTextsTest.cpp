// The title, lyricist and composer read from the rich texts of the first page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocFixture.h"

namespace {

// The credit words in code page 932.
const std::string kLyrics = "\x8D\xEC\x8E\x8C";
const std::string kMusic = "\x8D\xEC\x8B\xC8";

class TitleTextsTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    }
    // A text of a kind on a page: one size item and one text item.
    void Text(const std::string& text, int size, BYTE kind = QNMSG_RICHTEXT, int page = 0) {
        std::vector<BYTE> b{4, static_cast<BYTE>(size & 0xFF), static_cast<BYTE>(size >> 8), 6,
                            static_cast<BYTE>(text.size() & 0xFF), static_cast<BYTE>(text.size() >> 8)};
        b.insert(b.end(), text.begin(), text.end());
        auto* msg = new CQNMsg;
        msg->m_byKind = kind;
        EXPECT_GT(msg->SetHead(static_cast<short>(b.size()), b.data()), 0);
        Page(page)->AddMsg(msg);
    }
    struct Read {
        std::string title, lyricist, composer;
    };
    Read Get() {
        CString lyricist, composer;
        const CString title = doc->GetTittle(lyricist, composer);
        return {title.str(), lyricist.str(), composer.str()};
    }
};

TEST_F(TitleTextsTest, TheLargestTextIsTheTitleAsItStands) {
    Text("  small  ", 14);
    Text(" Big\rTitle ", 24);
    Text("same size, later", 24);
    Text("plain kind", 40, QNMSG_TITLE);
    const Read r = Get();
    EXPECT_EQ(r.title, " Big\rTitle ");
    EXPECT_EQ(r.lyricist, "");
    EXPECT_EQ(r.composer, "");
}

TEST_F(TitleTextsTest, CreditsAreReadAfterTheirWords) {
    struct Case {
        std::string text, lyricist, composer;
    } const cases[] = {
        {kLyrics + "P Q, " + kMusic + "R S", "PQ", "RS"},
        {kMusic + "R S", "RS", "RS"},
        {kLyrics + "P\r" + kMusic + "R", "P", "R"},
        // Alone, the name keeps its inner spaces.
        {"  " + kLyrics + "P Q  ", "P Q", "P Q"},
        // A comma without a space after it keeps the first byte of the next name.
        {kLyrics + "P," + kMusic + "R", "P", "R"},
        // A credit word's bytes inside another character are not the word: 0x8D 0xEC
        // 0x8E 0x8C read from the second byte of a double-byte character.
        {"\x81\x8D\xEC\x8E\x8CX", "", ""},
        // A title with no credit leaves both empty.
        {"Song", "", ""},
    };
    for (const Case& c : cases) {
        while (Page(0)->GetMsgNum() > 0) Page(0)->RemoveMsg(0);
        Text(c.text, 12);
        const Read r = Get();
        EXPECT_EQ(r.lyricist, c.lyricist) << c.text;
        EXPECT_EQ(r.composer, c.composer) << c.text;
    }
}

TEST_F(TitleTextsTest, OnlyTheFirstPagesRichTextsCount) {
    Text(kLyrics + "P", 12, QNMSG_TITLE);
    const Read none = Get();
    EXPECT_EQ(none.title, "");
    EXPECT_EQ(none.lyricist, "");
    EXPECT_EQ(none.composer, "");
    // Kind 7 is a rich text too.
    Text(kMusic + "R", 12, QNMSG_RICHTEXT2);
    EXPECT_EQ(Get().composer, "R");
    // A larger text and other credits on the second page are not read.
    auto* second = new CQNPage;
    second->Create(&doc->m_FileInfo);
    ASSERT_EQ(doc->AddPage(second), 1);
    Text("Later", 40, QNMSG_RICHTEXT, 1);
    Text(kLyrics + "X", 12, QNMSG_RICHTEXT, 1);
    const Read r = Get();
    EXPECT_EQ(r.title, kMusic + "R");
    EXPECT_EQ(r.lyricist, "R");
    EXPECT_EQ(r.composer, "R");
}

}  // namespace
