#include <gtest/gtest.h>

#include "platform.h"

namespace {

TEST(String, ExtractionClampsItsArguments) {
    const CString s("abcdef");
    EXPECT_STREQ(s.Mid(2, 3), "cde");
    EXPECT_STREQ(s.Mid(4, 10), "ef");
    EXPECT_STREQ(s.Mid(-2, 2), "ab");
    EXPECT_STREQ(s.Mid(9), "");
    EXPECT_STREQ(s.Mid(3, -1), "");
    EXPECT_STREQ(s.Left(10), "abcdef");
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Right(2), "ef");
    EXPECT_STREQ(s.Right(99), "abcdef");
}

TEST(String, SearchesAnswerMinusOneWhenAbsent) {
    const CString s("a/b/c");
    EXPECT_EQ(s.Find('/'), 1);
    EXPECT_EQ(s.Find('/', 2), 3);
    EXPECT_EQ(s.Find('/', 5), -1);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find("b/c"), 2);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.ReverseFind('/'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
}

TEST(String, ChangesInPlace) {
    CString s("#P of #P");
    EXPECT_EQ(s.Replace("#P", "12"), 2);
    EXPECT_STREQ(s, "12 of 12");
    CString slash("C/E/G");
    EXPECT_EQ(slash.Replace('/', '~'), 2);
    EXPECT_STREQ(slash, "C~E~G");
    CString blanks(" m 7 ");
    EXPECT_EQ(blanks.Remove(' '), 3);
    EXPECT_STREQ(blanks, "m7");
    CString t("abc");
    EXPECT_EQ(t.Insert(10, "de"), 5);
    EXPECT_EQ(t.Delete(1, 100), 1);
    EXPECT_STREQ(t, "a");
    CString u("  x y\t\r\n");
    u.TrimLeft();
    u.TrimRight();
    EXPECT_STREQ(u, "x y");
    CString folder("c:\\Score\\é");
    folder.MakeUpper();
    EXPECT_STREQ(folder, "C:\\SCORE\\é");  // bytes above 0x7F stay
}

TEST(String, FormatAndCompare) {
    CString s;
    s.Format("%02d:%02d", 9, 5);
    EXPECT_STREQ(s, "09:05");
    s.Format("%s=%x", "w", 255);
    EXPECT_STREQ(s, "w=ff");
    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("x") + "y" + 'z' == "xyz");
}

TEST(String, BytesAboveAsciiAndEmbeddedZerosAreKept) {
    const char raw[] = {'\xC7', '\x00', '\xFF', 'a'};
    const CString s(raw, 4);
    ASSERT_EQ(s.GetLength(), 4);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xC7);
    EXPECT_EQ(s[1], '\0');
    EXPECT_EQ(static_cast<unsigned char>(s[2]), 0xFF);
}

TEST(String, BufferRoundTrip) {
    CString s;
    char* p = s.GetBuffer(16);
    std::snprintf(p, 16, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    s.GetBuffer(10)[1] = 'X';
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "aX");
}

TEST(String, LoadStringComesFromTheHostTable) {
    platform::ResetPlatformState();
    platform::DefaultHost().strings[62114] = "(none)";
    CString s("old");
    EXPECT_TRUE(s.LoadString(62114));
    EXPECT_STREQ(s, "(none)");
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_TRUE(s.IsEmpty());
    char buf[4];
    EXPECT_EQ(AfxLoadString(62114, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "(no");
    platform::ResetPlatformState();
}

}  // namespace
