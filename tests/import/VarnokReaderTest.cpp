// The Varnok page reader: fixed-point and staff-position arithmetic, glyph advances and
// the layout of a line's symbols, the sections and their records, the note's tables,
// the lists, and page data whose lengths do not fit.
#include <gtest/gtest.h>

#include <memory>

#include "VarnokBuffer.h"
#include "import/VarnokPage.h"

namespace {

using namespace varnok;

// The page data of a page description, parsed into a page.
std::unique_ptr<CUPage> Parsed(const Page& p, int* pResult = nullptr) {
    auto page = std::make_unique<CUPage>();
    const Bytes d = PageData(p);
    const int r = page->SetNewInfos(d.data(), static_cast<DWORD>(d.size()), VarnokRecord::kVersion);
    if (pResult) *pResult = r;
    return page;
}

CUStaff* LineOf(CUPage& page, int i) { return static_cast<CUStaff*>(page.m_pStaves->GetAt(static_cast<short>(i))); }
CUSymbol* SymbolOf(CUStaff& line, int i) { return static_cast<CUSymbol*>(line.m_pSymbols->GetAt(static_cast<short>(i))); }

// One symbol record parsed on its own.
std::unique_ptr<CUSymbol> ParsedSymbol(const Bytes& r) {
    std::unique_ptr<CUSymbol> s(NewVarnokSymbol(GetBE32(r.data() + VarnokRecord::kKind)));
    if (s && !s->Parse(r.data(), static_cast<DWORD>(r.size()), 0, VarnokRecord::kVersion)) s.reset();
    return s;
}

TEST(VarnokFixed, RoundsHalfAwayFromZeroAndShifts) {
    struct Case {
        Fixed f;
        short n;
    };
    const Case cases[] = {{0x00018000, 2}, {-0x00018000, -2}, {0x00017FFF, 1}, {-0x00017FFF, -1},
                          {0x00008000, 1}, {-0x00008000, -1}, {0, 0},         {0x7FFFFFFF, -32768}};
    for (const Case& c : cases) EXPECT_EQ(CUBaseObj::Fixed2Short(c.f), c.n) << std::hex << c.f;
    EXPECT_EQ(CUBaseObj::FixRound(-0x00018000), -1);  // the plain shift floors
    EXPECT_EQ(CUBaseObj::Short2Fixed(-3), -0x30000);
    WORD w[2] = {0x1234, 0xABCD};
    CUBaseObj::SwapWord(w, w, 2);
    EXPECT_EQ(w[0], 0x3412);
    EXPECT_EQ(w[1], 0xCDAB);
}

TEST(VarnokStaffLine, StaffPositionsRoundTripAndBands) {
    for (short spacing : {3, 4, 6, 8}) {
        CUStaff line;
        line.m_nTop = 100;
        line.m_nSpaceAbove = 30;
        line.m_nLineSpacing = spacing;
        EXPECT_EQ(line.StaffPosToY(0), 130);
        EXPECT_EQ(line.StaffPosToY(-8), 130 + 4 * spacing);
        for (short p = -320; p <= 318; p += 2) ASSERT_EQ(line.YToStaffPos(line.StaffPosToY(p)), p) << spacing;
        // Half a spacing below a line is the space under it (beyond the tolerance).
        if (spacing >= 4) {
            EXPECT_EQ(line.YToStaffPos(static_cast<short>(line.StaffPosToY(0) + spacing / 2)), -1);
        }
    }
    CUStaff line;
    line.m_nSpaceAbove = 20;
    line.m_nLineSpacing = 5;
    line.m_nSpaceBelow = 20;
    for (short& h : line.m_nBandHeight) h = 10;
    line.m_nBandCount = 40;  // more than the nine heights there are
    EXPECT_EQ(line.GetHeight(), 60 + 90);
    short rc[4] = {-1, -1, -1, -1};
    ASSERT_EQ(line.GetBandRect(2, rc), 1);
    EXPECT_EQ(rc[0], 70);
    EXPECT_EQ(rc[2], 80);
    EXPECT_EQ(rc[1], -1);
    EXPECT_EQ(line.GetBandRect(10, rc), 0);
    line.m_nBandCount = 1;
    EXPECT_EQ(line.GetBandRect(2, rc), 0);
}

TEST(VarnokSymbols, AdvanceIsSpacingGlyphWidthAndOne) {
    const Fixed sp = 0x00024000;  // 2.25
    struct Case {
        const char* what;
        Bytes record;
        short size;
        Fixed advance;
    };
    const Case cases[] = {
        {"12/8 at 96: two digits of 8, halved", Time(0, 12, 8, sp), 96, sp + ToFixed(9)},
        {"3 flats at 80", Key('K', 3, sp), 80, sp + ToFixed(16)},
        {"3 accidentals of the other glyph at 80", Key('J', 0x8003, sp), 80, sp + ToFixed(10)},
        {"common time at 64, halved", Time(147, 0, 0, sp), 64, sp + ToFixed(3 + 1)},
        {"repeat-both bar at 128", Bar('t', sp), 128, sp + ToFixed(16)},
        {"plain bar at 96", Bar('l', sp), 96, sp + ToFixed(3)},
        {"bass clef at 112", Clef('#', 0, sp), 112, sp + ToFixed(20)},
        {"a note at 80", NoteRecord(Note{}), 80, ToFixed(4)},
        {"clef '%' has no width", Clef('%', 0, sp), 96, sp + ToFixed(1)},
        {"bar glyph outside l..u", Bar('z', sp), 96, sp + ToFixed(1)},
        {"time form 160", Time(160, 0, 0, sp), 96, sp + ToFixed(1)},
        {"a size without a table", Bar('t', sp), 90, sp + ToFixed(1)},
    };
    for (const Case& c : cases) {
        auto s = ParsedSymbol(c.record);
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->GetAdvance(c.size), c.advance) << c.what;
        EXPECT_FALSE(s->IsOfType(0));
        EXPECT_FALSE(s->IsOfType(4));
    }
}

TEST(VarnokSymbols, LayoutOverwritesStoredXAndNumbersMeasures) {
    Line l;
    l.left = 0x000A8000;  // 10.5: rounded 11
    l.symbols = {Clef('!', 0, 0x00018000), NoteRecord(Note{}), Bar('l'), NoteRecord(Note{}), Bar('q')};
    PutBE16(l.symbols[1], VarnokSymbolRec::kX, 999);  // a stored x the layout replaces
    int r = 0;
    auto page = Parsed(Page{600, 800, 4, {}, {l}}, &r);
    ASSERT_EQ(r, 1);
    CUStaff* line = LineOf(*page, 0);
    ASSERT_EQ(line->m_pSymbols->GetCount(), 5);
    EXPECT_EQ(line->GetSizeCode(), 96);
    Fixed sum = 0x10000;
    const LONG measures[] = {1, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        CUSymbol* s = SymbolOf(*line, i);
        sum += s->GetAdvance(96);
        EXPECT_EQ(s->m_nX, 11 + CUBaseObj::Fixed2Short(sum)) << i;
        EXPECT_EQ(s->m_lMeasure, measures[i]) << i;
        EXPECT_EQ(line->GetSymbolRightX(static_cast<short>(i)), CUBaseObj::Fixed2Short(sum));
    }
    EXPECT_EQ(line->m_pSymbols->GetBarCount(), 2);
    EXPECT_EQ(line->XToSymbolIndex(0), -1);
    EXPECT_EQ(line->XToSymbolIndex(line->GetSymbolRightX(1)), 2);
    EXPECT_EQ(line->XToSymbolIndex(30000), 5);
    EXPECT_EQ(line->GetSymbolHalfWidth(0), 8);  // treble clef at 96: 15 + 1, halved
    EXPECT_EQ(line->GetSymbolHalfWidth(9), 0);

    Line bare;
    bare.symbols = {NoteRecord(Note{}), NoteRecord(Note{})};
    auto page2 = Parsed(Page{600, 800, 4, {}, {bare}});
    CUStaff* line2 = LineOf(*page2, 0);
    EXPECT_EQ(line2->m_pSymbols->GetBarCount(), 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(SymbolOf(*line2, i)->m_lMeasure, 1);
}

TEST(VarnokSections, SkipOtherKindsAndEndAtARecordThatDoesNotFit) {
    Line l;
    l.symbols = {Record(0, 40), Bar('l'), Record(6, 80), Clef('#'), Record(7, 12), Key('J', 2), NoteRecord(Note{})};
    l.graphics = {Graphic(1), Graphic(9), Graphic(12), Graphic(10), Graphic(11), Graphic(6), Graphic(7)};
    l.attachments = {Record(0, 40), Record(1, 101), Record(2, 92), Record(3, 40)};
    auto page = Parsed(Page{600, 800, 4, {Graphic(2), Graphic(15)}, {l}});
    CUStaff* line = LineOf(*page, 0);
    ASSERT_EQ(line->m_pSymbols->GetCount(), 4);
    EXPECT_TRUE(SymbolOf(*line, 0)->IsBarLine());
    EXPECT_TRUE(SymbolOf(*line, 1)->IsClef());
    EXPECT_TRUE(SymbolOf(*line, 2)->IsKeySig());
    EXPECT_TRUE(SymbolOf(*line, 3)->IsNote());
    ASSERT_EQ(line->m_pGraphics->GetCount(), 4);
    const DWORD kinds[] = {1, 12, 6, 7};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<CUGraphic*>(line->m_pGraphics->GetAt(static_cast<short>(i)))->m_dwKind, kinds[i]);
    const auto* blocks = static_cast<CUGraphicBlocks*>(line->m_pGraphics->GetAt(1));
    EXPECT_EQ(blocks->m_dwBlockSize[0], 3u);
    EXPECT_EQ(blocks->m_dwBlockSize[1], 2u);
    EXPECT_EQ(line->m_pAttachments->GetCount(), 3);
    ASSERT_EQ(page->m_pGraphics->GetCount(), 2);
    // The page's own graphics carry the low byte of the version as their tag.
    EXPECT_EQ(static_cast<CUGraphic*>(page->m_pGraphics->GetAt(0))->m_byBytes[0], 500 & 0xFF);
    EXPECT_EQ(static_cast<CUGraphic*>(line->m_pGraphics->GetAt(0))->m_byBytes[0], 0);

    // A record of length 0, one past its section, one too short for its kind's fields,
    // and a kind-12 block past its record each end the section after what came before.
    Bytes zero = Bar('m');
    PutBE32(zero, VarnokRecord::kLength, 0);
    Bytes over = Bar('m');
    PutBE32(over, VarnokRecord::kLength, 5000);
    Bytes shortKey = Record(VarnokSymbolRec::kKeySig, 60);
    Bytes longBlock = Graphic(12);
    PutBE32(longBlock, VarnokGraphicRec::kBlocks, 0xFFFFFFF0);
    for (const Bytes& bad : {zero, over, shortKey}) {
        Line m;
        m.symbols = {Bar('l'), bad, Bar('q')};
        m.graphics = {Graphic(3), longBlock, Graphic(3)};
        auto p = Parsed(Page{600, 800, 4, {}, {m}});
        EXPECT_EQ(LineOf(*p, 0)->m_pSymbols->GetCount(), 1);
        EXPECT_EQ(LineOf(*p, 0)->m_pGraphics->GetCount(), 1);
    }
}

TEST(VarnokSections, ALineSectionPastItsRecordEndsTheLineThere) {
    Line l;
    l.symbols = {Bar('l'), Bar('q')};
    l.attachments = {Record(0, 40)};
    l.graphics = {Graphic(1)};
    Bytes rec = LineRecord(l);
    const size_t attachAt = VarnokStaffLine::kSections + 4 + l.symbols[0].size() + l.symbols[1].size();
    PutBE32(rec, attachAt, 0xFFFFFF00);
    Bytes d = PageData(Page{});
    d.resize(d.size() - 4);  // the empty staff-line section, replaced by one of this line
    Append(d, Section({rec}));
    CUPage page;
    ASSERT_EQ(page.SetNewInfos(d.data(), static_cast<DWORD>(d.size()), VarnokRecord::kVersion), 1);
    ASSERT_EQ(page.m_pStaves->GetCount(), 1);
    CUStaff* line = LineOf(page, 0);
    EXPECT_EQ(line->m_pSymbols->GetCount(), 2);  // read, and laid out
    EXPECT_GT(SymbolOf(*line, 1)->m_nX, SymbolOf(*line, 0)->m_nX);
    EXPECT_EQ(line->m_pAttachments->GetCount(), 0);
    EXPECT_EQ(line->m_pGraphics->GetCount(), 0);
    // A record too short for a line's header ends the staff-line section.
    Bytes tiny = Record(0, VarnokStaffLine::kSections);
    d.resize(d.size() - 4 - rec.size());
    Append(d, Section({tiny, rec}));
    ASSERT_EQ(page.SetNewInfos(d.data(), static_cast<DWORD>(d.size()), VarnokRecord::kVersion), 1);
    EXPECT_EQ(page.m_pStaves->GetCount(), 0);
}

TEST(VarnokNotes, TablesTextsAndEmptyNotes) {
    Note n;
    n.pitches = {Pitch{-6, 1, 0x15, 9}, Pitch{-2, 0, 0x02, 0}, Pitch{3, 2, 0x00, 12}};
    n.pitchPad = 5;  // 29 bytes: three entries and a remainder
    Attr a;
    a.duration = 4;
    a.beamed = true;
    a.beamNumber = 2;
    a.stemLength = -30;
    n.attrs = {a, Attr{}};
    n.extras = 2;
    n.slide = 3;
    n.syllables = {Syllable{0, "la", 12, 16, 1, 0xFF00, 0x8000, 0}, Syllable{3, "long-syllable-of-20"}};
    auto s = ParsedSymbol(NoteRecord(n));
    ASSERT_TRUE(s);
    auto* note = static_cast<CUNote*>(s.get());
    ASSERT_EQ(note->m_arrPitch.GetSize(), 3);
    EXPECT_EQ(note->GetPitch(0)->chPosition, -6);
    EXPECT_EQ(note->GetPitch(0)->byDots, 1);
    EXPECT_EQ(note->GetPitch(0)->byAccidental, 0x15);
    EXPECT_EQ(note->GetPitch(0)->byHead, 9);
    EXPECT_EQ(note->GetPitch(2)->chPosition, 3);
    ASSERT_EQ(note->m_arrAttr.GetSize(), 2);
    EXPECT_EQ(note->GetAttr()->byDuration, 4);
    EXPECT_EQ(note->GetAttr()->nBeamNumber, 2);
    EXPECT_EQ(note->GetAttr()->nStemLength, -30);
    EXPECT_EQ(note->GetAttr()->byNoteFlag, 1);
    EXPECT_EQ(note->m_arrExtra.GetSize(), 2);
    EXPECT_EQ(note->m_bySlide, 3);
    EXPECT_EQ(note->m_Text[0].SyllableLength(), 2);
    EXPECT_EQ(note->m_Text[0].nX, 12);
    EXPECT_EQ(note->m_Text[0].wRed, 0xFF00);
    EXPECT_EQ(note->m_Text[0].byStyle, 1);
    EXPECT_EQ(note->m_Text[1].SyllableLength(), 0);
    EXPECT_EQ(note->m_Text[3].SyllableLength(), 15);  // the stored length says 19

    Note empty;
    empty.pitches.clear();
    empty.attrs.clear();
    auto e = ParsedSymbol(NoteRecord(empty));
    ASSERT_TRUE(e);
    auto* none = static_cast<CUNote*>(e.get());
    EXPECT_EQ(none->m_arrPitch.GetSize(), 0);
    EXPECT_EQ(none->m_arrAttr.GetSize(), 0);
    EXPECT_EQ(none->GetAttr(), nullptr);

    // A table whose length runs past the record refuses the record.
    Bytes bad = NoteRecord(Note{});
    PutBE32(bad, VarnokSymbolRec::kNoteAttachments + 4, 0x7FFFFFFF);
    EXPECT_FALSE(ParsedSymbol(bad));
}

// A list of plain nodes that counts the nodes it deletes.
struct CountedNode : CUJoin {
    explicit CountedNode(int* p) : deleted(p) {}
    ~CountedNode() override { ++*deleted; }
    int* deleted;
};

TEST(VarnokLists, InsertRemoveFindAndDuplicate) {
    int deleted = 0;
    auto list = std::make_unique<CUList>();
    std::vector<CUJoin*> nodes;
    for (int i = 0; i < 5; ++i) nodes.push_back(new CountedNode(&deleted));
    EXPECT_TRUE(list->InsertAt(0, nodes[1]));
    EXPECT_TRUE(list->InsertAt(0, nodes[0]));
    EXPECT_TRUE(list->InsertAt(2, nodes[3]));
    EXPECT_TRUE(list->InsertAt(2, nodes[2]));
    EXPECT_FALSE(list->InsertAt(5, nodes[4]));
    EXPECT_FALSE(list->InsertAt(-1, nodes[4]));
    EXPECT_FALSE(list->InsertAt(0, nullptr));
    EXPECT_TRUE(list->InsertAt(4, nodes[4]));
    ASSERT_EQ(list->GetCount(), 5);
    for (short i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetAt(i), nodes[i]);
        EXPECT_EQ(list->Find(nodes[i]), i);
    }
    EXPECT_EQ(list->GetAt(5), nullptr);
    EXPECT_EQ(list->GetAt(-1), nullptr);
    EXPECT_EQ(list->GetLast(), nodes[4]);

    std::unique_ptr<CUList> dup(list->Dup());
    EXPECT_EQ(dup->GetCount(), 0);

    list->RemoveRange(3, 1);
    list->RemoveRange(2, 5);
    EXPECT_EQ(list->GetCount(), 5);
    list->RemoveRange(0, 1);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(list->GetAt(0), nodes[2]);
    EXPECT_EQ(nodes[2]->m_pPrev, nullptr);
    list->DeleteChain(nodes[3]);
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->Find(nodes[3]), -1);
    list.reset();
    EXPECT_EQ(deleted, 5);
}

TEST(VarnokPage, HeaderSectionsAndFramesThatDoNotFit) {
    int r = 0;
    auto page = Parsed(Page{}, &r);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(page->m_pStaves->GetCount(), 0);
    EXPECT_EQ(page->m_nValue1, 60);
    EXPECT_EQ(page->m_nValue2, -1);
    EXPECT_EQ(page->m_byFlag, 1);

    Page one;
    one.lines = {Line{}, Line{}};
    const Bytes good = PageData(one);
    struct Case {
        const char* what;
        size_t at;
        DWORD value;
    };
    using namespace VarnokPageData;
    const Case cases[] = {
        {"header too short for its fields", kHeaderLength, kHeaderFields - 1},
        {"header past the data", kHeaderLength, 0xFFFFFFF0},
        {"page graphics past the data", kHeader + kHeaderFields, 0xFFFFFFFC},
        {"staff lines past the data", kHeader + kHeaderFields + 4, static_cast<DWORD>(good.size())},
    };
    for (const Case& c : cases) {
        Bytes d = good;
        PutBE32(d, c.at, c.value);
        CUPage p;
        EXPECT_EQ(p.SetNewInfos(d.data(), static_cast<DWORD>(d.size()), VarnokRecord::kVersion), 0) << c.what;
        EXPECT_EQ(p.m_pStaves->GetCount(), 0) << c.what;
    }
    CUPage p;
    EXPECT_EQ(p.SetNewInfos(good.data(), 7, VarnokRecord::kVersion), 0);
    // Parsed again, the same bytes give the same page: the reader leaves them alone.
    const Bytes before = good;
    ASSERT_EQ(p.SetNewInfos(good.data(), static_cast<DWORD>(good.size()), VarnokRecord::kVersion), 1);
    ASSERT_EQ(p.SetNewInfos(good.data(), static_cast<DWORD>(good.size()), VarnokRecord::kVersion), 1);
    EXPECT_EQ(good, before);
    EXPECT_EQ(p.m_pStaves->GetCount(), 2);
    EXPECT_EQ(LineOf(p, 1)->m_nLineSpacing, 6);

    // Called alone, the header reader clears the tag and drops the page's lists without
    // losing them (the leak checker sees any node left behind).
    p.m_lTag = 9;
    p.AlterMacCPageData(good.data() + kHeader);
    EXPECT_EQ(p.m_lTag, 0);
    EXPECT_EQ(p.m_pStaves, nullptr);
    EXPECT_EQ(p.m_pGraphics, nullptr);
    EXPECT_EQ(p.m_nValue1, 60);
    ASSERT_EQ(p.SetNewInfos(good.data(), static_cast<DWORD>(good.size()), VarnokRecord::kVersion), 1);
    EXPECT_EQ(p.m_pStaves->GetCount(), 2);
}

}  // namespace
