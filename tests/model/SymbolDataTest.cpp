#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CustomBlock.h"
#include "chords/CustomSymbol.h"
#include "model/QNMsg.h"
#include "model/SymbolData.h"

namespace {

std::string Head(const CQNMsg& m, int n) { return std::string(reinterpret_cast<const char*>(m.m_pHead), n); }

TEST(ChordText, ParsesRootSuffixTensionsAndBass) {
    constexpr WORD kOld = 99;  // a root code the parse should leave alone
    struct Case {
        const char* text;
        WORD code;
        short acc;
        LONG suffixLen;
        short tensions;
        short bass;
        std::string head;  // the bytes written, from the head's start
    };
    const Case cases[] = {
        {"F#m7(9,11)/A", 3, 1, 2, 2, 0, std::string("m7\x01" "9\x02" "11\x05", 8)},
        {"Bb", 6, 2, 0, 0, -1, std::string("\0", 1)},
        {"BB", 6, 0, 1, 0, -1, std::string("B\0", 2)},
        {"D/", 1, 0, 1, 0, -1, std::string("/\0", 2)},
        {"/G", kOld, 0, 1, 0, -1, std::string("G\0", 2)},
        {"D/H", 1, 0, 2, 0, -1, std::string("/H\0", 3)},
        {"Am(9", 5, 0, 1, 1, -1, std::string("m\x01" "9\0", 4)},
        {"Am()", 5, 0, 1, 0, -1, std::string("m\0", 2)},
        {"Am(,9)", 5, 0, 1, 2, -1, std::string("m\0\x01" "9\0", 5)},
        {"Am)(9", 5, 0, 2, 0, -1, std::string("m)\0", 3)},
        {"(9)", kOld, 7, 7, 1, -1, std::string("\x01" "9\0", 3)},
        {"C/F#", 0, 0, 0, 0, 1, std::string("\x03", 1)},
        {"Eb7/Bb", 2, 2, 1, 0, 2, std::string("7\x06", 2)},
    };
    for (const Case& c : cases) {
        CQNMsg m;
        m.m_wLengthCode = kOld;
        m.m_nValue = 7;
        m.m_lValue = 7;
        // The symbol starts without a head block: the parse makes room for itself.
        EXPECT_EQ(m.TextToQNMsg(c.text), 1) << c.text;
        EXPECT_EQ(m.m_byKind, QNMSG_OLDCHORD) << c.text;
        EXPECT_EQ(m.m_wLengthCode, c.code) << c.text;
        EXPECT_EQ(m.m_nValue, c.acc) << c.text;
        EXPECT_EQ(m.m_lValue, c.suffixLen) << c.text;
        EXPECT_EQ(m.m_nCy, c.tensions) << c.text;
        EXPECT_EQ(m.m_nCx, c.bass) << c.text;
        ASSERT_GE(m.m_wHeadLen, std::strlen(c.text) + 1) << c.text;
        EXPECT_EQ(Head(m, static_cast<int>(c.head.size())), c.head) << c.text;
    }
}

TEST(ChordText, EmptyTextSetsOnlyTheKind) {
    CQNMsg m;
    m.m_byKind = QNMSG_OLDFRET;
    m.m_nHeadType = 4;
    m.m_nCx = 11;
    m.m_nCy = 12;
    EXPECT_EQ(m.TextToQNMsg(""), 0);
    EXPECT_EQ(m.m_byKind, QNMSG_OLDCHORD);
    EXPECT_EQ(m.m_nHeadType, 0);
    EXPECT_EQ(m.m_nCx, 11);
    EXPECT_EQ(m.m_nCy, 12);
    EXPECT_EQ(m.m_pHead, nullptr);
}

TEST(ChordText, AShortHeadIsGrownAndAFretBlockKept) {
    CQNMsg m;
    const BYTE two[2] = {'z', 'z'};
    EXPECT_GT(m.SetHead(2, two), 0);
    EXPECT_EQ(m.TextToQNMsg("Gmaj7(b9,#11,13)/B"), 1);
    EXPECT_EQ(m.m_wHeadLen, 19);
    EXPECT_EQ(m.m_nCy, 3);

    // A fret board's 50-byte block is large enough and stays as it is.
    CQNMsg fret;
    BYTE block[50] = {};
    EXPECT_GT(fret.SetHead(50, block), 0);
    BYTE* before = fret.m_pHead;
    EXPECT_EQ(fret.TextToQNMsg("Am"), 1);
    EXPECT_EQ(fret.m_pHead, before);
    EXPECT_EQ(fret.m_wHeadLen, 50);
}

tagFRETDATA Fret(short root, short acc, const char* text, BYTE len) {
    tagFRETDATA f{};
    f.nRoot = root;
    f.nAcci = acc;
    for (int i = 0; i < 8; ++i) f.byFret[i] = static_cast<BYTE>(0xA0 + i);
    std::memset(f.szText, 'x', sizeof f.szText);
    std::memcpy(f.szText, text, std::strlen(text));
    f.byTextLen = len;
    return f;
}

TEST(FretData, TextThenFretBytes) {
    const BYTE frets[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    CQNMsg m;
    m.FretDataToMsg(Fret(5, 2, "Abm7", 4));
    EXPECT_EQ(m.m_byKind, QNMSG_OLDFRET);
    EXPECT_EQ(m.m_wLengthCode, 5);
    EXPECT_EQ(m.m_nValue, 2);
    EXPECT_EQ(m.m_lValue, 4);
    ASSERT_EQ(m.m_wHeadLen, 50);
    EXPECT_EQ(Head(m, 4), "Abm7");
    EXPECT_EQ(std::memcmp(m.m_pHead + 4, frets, 8), 0);

    m.FretDataToMsg(Fret(0, 0, "", 0));
    ASSERT_EQ(m.m_wHeadLen, 8);
    EXPECT_EQ(m.m_lValue, 0);
    EXPECT_EQ(std::memcmp(m.m_pHead, frets, 8), 0);

    // A length the block has no room for is cut to the 42 bytes it holds.
    m.FretDataToMsg(Fret(1, 0, "", 60));
    ASSERT_EQ(m.m_wHeadLen, 50);
    EXPECT_EQ(m.m_lValue, 42);
    EXPECT_EQ(std::memcmp(m.m_pHead + 42, frets, 8), 0);
}

void RichText(CQNMsg& m, BYTE kind, std::vector<BYTE> stream) {
    m.m_byKind = kind;
    EXPECT_GT(m.SetHead(static_cast<short>(stream.size()), stream.data()), 0);
}

TEST(RichTextInfo, JoinsTextsAndTakesTheLargestSize) {
    struct Case {
        const char* what;
        BYTE kind;
        std::vector<BYTE> stream;
        int result;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"two texts, no size", 6, {6, 2, 0, 'A', 'B', 1, 9, 9, 3, 1, 6, 1, 0, 'C'}, 0, "ABC"},
        {"sizes", 7, {4, 12, 0, 5, 1, 2, 3, 4, 4, 32, 0, 4, 20, 0, 6, 3, 0, 'x', 0, 'y'}, 32, "x"},
        {"negative size", 6, {4, 0xF6, 0xFF}, 0, ""},
        {"text past the end", 6, {6, 'A', 0, 'a'}, 0, ""},
        {"size cut off", 6, {6, 1, 0, 'q', 4, 0x30}, 0, "q"},
        {"payload cut off", 6, {6, 1, 0, 'q', 5, 1, 2}, 0, "q"},
    };
    for (const Case& c : cases) {
        CQNMsg m;
        RichText(m, c.kind, c.stream);
        CString s = "old";
        EXPECT_EQ(m.GetTextInfo(s), c.result) << c.what;
        EXPECT_STREQ(s, c.text) << c.what;
    }
    CQNMsg other;
    RichText(other, 4, {6, 1, 0, 'A'});
    CString s = "kept";
    EXPECT_EQ(other.GetTextInfo(s), -1);
    EXPECT_STREQ(s, "kept");
}

void Custom(CQNMsg& m, const std::vector<BYTE>& block, short cx, short cy) {
    m.m_byKind = QNMSG_CUSTOM;
    m.m_nX = 100;
    m.m_nY = 50;
    m.m_nCx = cx;
    m.m_nCy = cy;
    EXPECT_GT(m.SetHead(static_cast<short>(block.size()), block.data()), 0);
}

TEST(CustomSymbolRefit, AtItsOwnSizeTheBlockStaysTheSame) {
    // Union of the objects: (0, 0, 42, 32) with the one-unit margins.
    const std::vector<BYTE> block = CustomBlock(9)
                                        .Stroke(CUSTOM_RECTANGLE, 2, {{1, 1}, {41, 31}})
                                        .Stroke(CUSTOM_POLYLINE, 1, {{5, 20}, {10, 3}, {30, 25}})
                                        .Bytes();
    CQNMsg m;
    Custom(m, block, 42, 32);
    m.ModifyCustomSymbol(0);
    ASSERT_EQ(m.m_wHeadLen, block.size());
    EXPECT_EQ(std::memcmp(m.m_pHead, block.data(), block.size()), 0);
    EXPECT_EQ(m.m_nX, 100);
    EXPECT_EQ(m.m_nY, 50);
    EXPECT_EQ(m.m_nCx, 42);
    EXPECT_EQ(m.m_nCy, 32);
    EXPECT_EQ(m.m_arrCtrlPoint.GetSize(), 5);
}

TEST(CustomSymbolRefit, ScalesAndMovesTheDrawingToTheOrigin) {
    const std::vector<BYTE> block = CustomBlock(9).Stroke(CUSTOM_RECTANGLE, 2, {{1, 1}, {41, 31}}).Bytes();
    CQNMsg m;
    Custom(m, block, 84, 64);
    m.ModifyCustomSymbol(0);
    // Points (2, 2)-(82, 62), union (1, 1, 83, 63), moved back by (1, 1).
    EXPECT_EQ(m.m_nX, 101);
    EXPECT_EQ(m.m_nY, 51);
    EXPECT_EQ(m.m_nCx, 82);
    EXPECT_EQ(m.m_nCy, 62);
    CCustomSymbol symbol;
    ASSERT_EQ(symbol.ReadDataBlock(m.m_pHead, m.m_wHeadLen), 1);
    const CCustomSymbolObject* obj = symbol.m_listObject.GetHead();
    EXPECT_EQ(obj->m_arrPoint[0].x, 1);
    EXPECT_EQ(obj->m_arrPoint[1].x, 81);
    EXPECT_EQ(obj->m_arrPoint[1].y, 61);
}

TEST(CustomSymbolRefit, DegenerateAndBadBlocks) {
    // No objects: the union has no extent, the factors stay 1.
    const std::vector<BYTE> empty = CustomBlock(3).Bytes();
    CQNMsg none;
    Custom(none, empty, 40, 40);
    none.ModifyCustomSymbol(0);
    EXPECT_EQ(none.m_wHeadLen, 32);
    EXPECT_EQ(none.m_nCx, 0);

    // Counts beyond the block: left exactly as it was.
    std::vector<BYTE> bad = CustomBlock(3).Stroke(CUSTOM_LINE, 1, {{1, 1}, {9, 9}}).Bytes();
    bad[16] = 0x40;
    CQNMsg m;
    Custom(m, bad, 20, 20);
    m.ModifyCustomSymbol(0);
    ASSERT_EQ(m.m_wHeadLen, bad.size());
    EXPECT_EQ(std::memcmp(m.m_pHead, bad.data(), bad.size()), 0);
    EXPECT_EQ(m.m_nCx, 20);
    EXPECT_EQ(m.m_arrCtrlPoint.GetSize(), 0);

    CQNMsg bare;
    bare.m_byKind = QNMSG_CUSTOM;
    bare.m_nCx = 5;
    bare.ModifyCustomSymbol(0);
    EXPECT_EQ(bare.m_pHead, nullptr);
    EXPECT_EQ(bare.m_nCx, 5);
}

}  // namespace
