// Rescaling a document to another resolution, re-spacing lines and staves, and a print
// pass at 300 dpi that the next screen pass undoes exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CustomBlock.h"
#include "File.h"
#include "HostEntry.h"
#include "Host.h"
#include "RecordingDC.h"
#include "SymbolBuilders.h"
#include "chords/CustomSymbol.h"
#include "model/ByteOrder.h"
#include "model/PassCopy.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

class RescaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        doc = std::make_unique<CQNDoc>();
        doc->m_nStaffPoint = 12;  // 16 px at 96 dpi, line spacing 4
        doc->m_nStaffHeight = 16;
        doc->m_nLineSpace = 4;
        CQNFileInfo& fi = doc->m_FileInfo;
        fi.m_nStaffGap = 6;
        fi.m_nBlockGap = 4;
        fi.m_nFirstBlockTop = 100;
        fi.m_lPrintWidth = 601;
        fi.m_lPrintHeight = 1000;
        fi.m_nMeasPerBlock = 2;
        fi.m_nBlockPerPage = 3;
        ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
        system = doc->m_arrSystem.GetAt(0);
    }
    void TearDown() override {
        doc->m_View.QNClose();
        doc.reset();
        platform::ResetPlatformState();
    }

    CQNMsg* AddTo(CQNMeas* meas, BYTE kind, short x, short y) {
        CQNMsg proto;
        proto.m_byKind = kind;
        proto.m_byVoice = 1;
        proto.m_wLengthCode = 3;
        proto.m_nX = x;
        proto.m_nY = y;
        return meas->InsertNewMsg(proto);
    }
    std::vector<BYTE> Saved() {
        CMemFile file;
        EXPECT_EQ(doc->Save(&file), 1);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    void Pass(int dpi, int print) {
        CDC dc;
        dc.Attach(platform::CreateRecordingDC(dpi));
        ASSERT_EQ(doc->m_View.QNOpen(&dc, doc.get(), print), 1);
        doc->m_View.QNClose();
    }

    std::unique_ptr<CQNDoc> doc;
    CQNSystem* system = nullptr;
};

TEST_F(RescaleTest, MetricsFollowTheNewResolution) {
    struct Case {
        short points;
        LONG dpi;
        short height;
    };
    for (const Case& c : {Case{10, 96, 16}, Case{10, 72, 8}, Case{10, 1, 8}, Case{12, 300, 48}}) {
        SCOPED_TRACE(c.dpi);
        doc->m_nStaffPoint = c.points;
        doc->m_nStaffHeight = 16;
        doc->m_nLineSpace = 4;
        doc->UpdatePosLogicDot(POINT{96, 96}, POINT{c.dpi, c.dpi});
        EXPECT_EQ(doc->m_nStaffHeight, c.height);
        EXPECT_EQ(doc->m_nLineSpace, c.height / 4);
        EXPECT_EQ(doc->m_nFontSize, MulDiv(28, c.height, 32));
        EXPECT_EQ(g_nLineSpacing, c.height / 4);
        EXPECT_EQ(g_nPrevLineSpacing, 4);
    }
}

TEST_F(RescaleTest, SymbolsScaleByKind) {
    CQNMeas* meas = system->GetMeas(0, 0);
    CQNMsg* note = AddTo(meas, QNMSG_NOTE, 64, -6);  // a space and a half above the bottom line
    CQNMsg* tie = AddTo(meas, 9, 10, 10);
    CQNMsg* line = AddTo(meas, 16, 20, 32);
    ASSERT_TRUE(note && tie && line);
    note->m_lNoteHeight = -28;
    note->m_nAcciGap = 3;
    note->m_nDotGap = 4;
    line->m_nCx = 96;
    line->m_nCy = -10;
    // 20, an unset entry, a verse the line does not sing (no place: the lowest of none),
    // and such a value an earlier rescale wrapped round (-21847).
    const BYTE lyricOffsets[8] = {20, 0, 0x00, 0x80, 0xFF, 0x7F, 0xA9, 0xAA};
    EXPECT_GT(meas->SetHead(8, lyricOffsets), 0);
    meas->m_nContentX = 32;
    CQNMsg* pageText = new CQNMsg;
    pageText->m_byKind = 6;
    pageText->m_nX = 96;
    pageText->m_nY = 192;
    doc->GetPage(0)->AddMsg(pageText);
    const RECT page = doc->GetPage(0)->m_rcPage;
    CQNBlock* block = doc->GetPage(0)->GetBlock(0);
    const short staffY1 = static_cast<short>(block->m_arrStaffY[1]);

    doc->UpdatePosLogicDot(POINT{96, 96}, POINT{300, 300});

    // Half steps keep the note on its place in the staff (-6 x 300 / 96 would give -19).
    EXPECT_EQ(note->m_nY, -18);
    EXPECT_EQ(note->m_nX, 64);  // measure-relative
    EXPECT_EQ(note->m_lNoteHeight, -84);  // x 48 / 16
    EXPECT_EQ(note->m_nAcciGap, MulDiv(3, 300, 96));
    EXPECT_EQ(note->m_nDotGap, MulDiv(4, 300, 96));
    EXPECT_EQ(tie->m_nY, 10);  // ties and slurs stay
    EXPECT_EQ(line->m_nX, 20);  // in a measure: x is relative
    EXPECT_EQ(line->m_nCx, 300);
    EXPECT_EQ(line->m_nY, 100);
    EXPECT_EQ(line->m_nCy, MulDiv(-10, 300, 96));
    EXPECT_EQ(pageText->m_nX, 300);
    EXPECT_EQ(pageText->m_nY, 600);
    EXPECT_EQ(meas->m_nContentX, 100);
    EXPECT_EQ(static_cast<short>(GetLE16(meas->m_pHead)), MulDiv(20, 300, 96));
    EXPECT_EQ(GetLE16(meas->m_pHead + 2), 0x8000);
    // Scaled up, these would wrap round to places near the staff (32767 to -28675).
    EXPECT_EQ(GetLE16(meas->m_pHead + 4), 0x7FFF);
    EXPECT_EQ(static_cast<short>(GetLE16(meas->m_pHead + 6)), -21847);
    EXPECT_EQ(doc->GetPage(0)->m_rcPage.right, MulDiv(page.right, 300, 96));
    EXPECT_EQ(static_cast<short>(block->m_arrStaffY[1]), MulDiv(staffY1, 300, 96));
    EXPECT_EQ(doc->m_FileInfo.m_nFirstBlockTop, MulDiv(100, 300, 96));
}

TEST_F(RescaleTest, ANonPositiveResolutionChangesNothing) {
    const std::vector<BYTE> before = Saved();
    doc->UpdatePosLogicDot(POINT{0, 96}, POINT{300, 300});
    doc->UpdatePosLogicDot(POINT{96, 96}, POINT{300, -1});
    EXPECT_EQ(Saved(), before);
}

TEST_F(RescaleTest, StaffAndLineSpacing) {
    CQNPage* page = doc->GetPage(0);
    ASSERT_GE(page->GetBlockNum(), 2);
    const LONG firstTop = page->GetBlock(0)->m_rcBlock.top;
    doc->UpdateStaffSpace(10);
    EXPECT_EQ(doc->m_FileInfo.m_nStaffGap, 10);
    for (short i = 0; i < page->GetBlockNum(); ++i) {
        const CQNBlock* b = page->GetBlock(i);
        EXPECT_EQ(static_cast<short>(b->m_arrStaffY[0]), 4 * 4);
        EXPECT_EQ(static_cast<short>(b->m_arrStaffY[1]), 16 + 40 + 16);
    }
    doc->UpdateBlockSpace(5);
    EXPECT_EQ(doc->m_FileInfo.m_nBlockGap, 5);
    EXPECT_EQ(page->GetBlock(0)->m_rcBlock.top, firstTop);
    for (short i = 1; i < page->GetBlockNum(); ++i) {
        const CQNBlock* prev = page->GetBlock(static_cast<short>(i - 1));
        EXPECT_EQ(page->GetBlock(i)->m_rcBlock.top, prev->m_rcBlock.top + 72 + 5 * 4);
    }
}

TEST_F(RescaleTest, TheFirstPassAppliesTheSettingsSpacingOnceWithoutBackups) {
    EXPECT_EQ(doc->m_bSpaceDone, 0);
    Pass(96, 0);
    EXPECT_EQ(doc->m_bSpaceDone, 1);
    EXPECT_EQ(doc->m_bUndoEnabled, 1);
    EXPECT_EQ(doc->m_FileInfo.m_nBlockGap, doc->m_CtrlTool.m_wSetting15);
    EXPECT_EQ(doc->m_FileInfo.m_nStaffGap, doc->m_CtrlTool.m_wSetting17);
    // Later passes leave hand-made spacing alone.
    doc->UpdateStaffSpace(3);
    Pass(96, 0);
    EXPECT_EQ(doc->m_FileInfo.m_nStaffGap, 3);
}

TEST_F(RescaleTest, APrintPassDrawsAtItsResolutionAndLeavesTheScreensScore) {
    CQNMeas* meas = system->GetMeas(1, 2);
    ASSERT_TRUE(AddTo(meas, QNMSG_NOTE, 40, -6));
    ASSERT_TRUE(AddTo(meas, QNMSG_NOTE, 160, -13));  // off the half-step grid
    ASSERT_TRUE(AddTo(meas, 16, 100, 7));
    Pass(96, 0);
    const std::vector<BYTE> before = Saved();
    const RECT block = doc->GetPage(0)->GetBlock(1)->m_rcBlock;

    // While the pass is open it draws from a copy of the score at its resolution; the
    // document stays the screen's.
    CDC printer;
    printer.Attach(platform::CreateRecordingDC(300));
    ASSERT_EQ(doc->m_View.QNOpen(&printer, doc.get(), 1), 1);
    CQNDoc* copy = doc->m_View.m_pDoc;
    ASSERT_NE(copy, doc.get());
    EXPECT_EQ(copy->m_arrPage.GetAt(0)->m_arrBlock.GetAt(1)->m_rcBlock.top, MulDiv(block.top, 300, 96));
    EXPECT_EQ(copy->m_arrPage.GetAt(0)->m_arrBlock.GetAt(1)->m_rcBlock.right, MulDiv(block.right, 300, 96));
    EXPECT_EQ(doc->GetPage(0)->GetBlock(1)->m_rcBlock.top, block.top);
    const short yPrinted = copy->m_arrSystem.GetAt(0)->GetMeas(1, 2)->GetMsg(0)->m_nY;
    doc->m_View.QNClose();
    // Printing page by page opens the printer again: the same copy, not converted twice.
    ASSERT_EQ(doc->m_View.QNOpen(&printer, doc.get(), 1), 1);
    EXPECT_EQ(doc->m_View.m_pDoc, copy);
    EXPECT_EQ(copy->m_arrPage.GetAt(0)->m_arrBlock.GetAt(1)->m_rcBlock.top, MulDiv(block.top, 300, 96));
    doc->m_View.QNClose();
    // Once the pass is over, what the host saves and reads is the screen's score (an
    // off-grid note included), before any screen pass.
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(doc->GetPage(0)->GetBlock(1)->m_rcBlock.top, block.top);
    // Nor does a screen pass after the print change what the host saves.
    Pass(96, 0);
    EXPECT_EQ(Saved(), before);
    // A note moved by a host's own write, with no command and no flag: the next print
    // draws a copy of the score as it is now, as the page is drawn.
    meas->GetMsg(0)->m_nY -= 5;
    ASSERT_EQ(doc->m_View.QNOpen(&printer, doc.get(), 1), 1);
    doc->m_View.QNDrawPage(*doc->GetPage(0), CRect(0, 0, 32767, 32767), 0);
    CQNDoc* again = doc->m_View.m_pDoc;
    ASSERT_NE(again, doc.get());
    CQNMeas* copied = again->m_arrSystem.GetAt(0)->GetMeas(1, 2);
    ASSERT_TRUE(copied && copied->GetMsgNum() > 0);
    EXPECT_LT(copied->GetMsg(0)->m_nY, yPrinted);
    doc->m_View.QNClose();
}

// What a print pass's rescale changes for good comes back too: a custom symbol's
// picture, which each rescale fits to the symbol's box (a picture placed smaller than
// its box comes back filling it), and a measure's far lyric line (an imported score
// keeps 0x7FFF for a verse no measure of the line has), which overflows 16 bits at 300
// dpi.
TEST_F(RescaleTest, ACustomPictureAndFarLyricLinesComeBackAfterPrinting) {
    const std::vector<BYTE> picture = CustomBlock(0)
                                          .Stroke(CUSTOM_LINE, 1, {{0, 0}, {36, 0}})
                                          .Stroke(CUSTOM_RECTANGLE, 2, {{0, 10}, {20, 30}})
                                          .Bytes();
    CQNMsg custom;
    custom.m_byKind = QNMSG_CUSTOM;
    custom.m_nX = 40;
    custom.m_nY = 300;
    custom.m_nCx = 292;
    custom.m_nCy = 199;
    ASSERT_EQ(custom.SetHead(static_cast<short>(picture.size()), picture.data()), static_cast<short>(picture.size()));
    CQNMsg* placed = doc->AddMsg(doc->GetPage(0), &custom, 1, 0);
    ASSERT_NE(placed, nullptr);
    CQNMeas* meas = system->GetMeas(1, 2);
    BYTE lines[16];
    for (int v = 0; v < 8; ++v) PutLE16(lines + 2 * v, v == 0 ? 23 : 0x7FFF);
    ASSERT_EQ(meas->SetHead(sizeof lines, lines), static_cast<short>(sizeof lines));
    Pass(96, 0);
    const std::vector<BYTE> before = Saved();

    Pass(300, 1);
    Pass(96, 0);
    EXPECT_EQ(std::vector<BYTE>(placed->m_pHead, placed->m_pHead + placed->m_wHeadLen), picture);
    EXPECT_EQ(std::vector<BYTE>(meas->m_pHead, meas->m_pHead + meas->m_wHeadLen), std::vector<BYTE>(lines, lines + 16));
    EXPECT_EQ(Saved(), before);
}

// A shape too low for the screen's pen is skipped there but drawn at print resolution,
// which records where it drew it: the screen pass after printing gives back what the
// screen pass before it recorded.
TEST_F(RescaleTest, AShapeTooSmallForTheScreenComesBackAfterPrinting) {
    for (BYTE kind : {QNMSG_ELLIPSE, QNMSG_RECTANGLE}) {
        CQNMsg shape;
        FillProto(shape, kind, 40, 300, {});
        shape.m_nCx = 45;
        shape.m_nCy = 1;
        shape.m_lNoteHeight = 1;
        ASSERT_NE(doc->AddMsg(doc->GetPage(0), &shape, 1, 0), nullptr);
    }
    host::DrawOnce(*doc, 96);
    const std::vector<BYTE> before = Saved();
    host::DrawOnce(*doc, 300, 1);
    host::DrawOnce(*doc, 96);
    EXPECT_EQ(Saved(), before);
}


// A print draws from the copy a print before it made while nothing it draws from has
// changed since; a host that changes its settings, page setup, fonts or staff size
// without a command, or a command, gets a copy made anew.
TEST_F(RescaleTest, APrintKeepsItsCopyWhileNothingItDrawsFromChanged) {
    Pass(96, 0);
    const struct {
        const char* what;
        void (*change)(CQNDoc&);
        bool bNewCopy;
    } cases[] = {
        {"nothing", [](CQNDoc&) {}, false},
        {"a setting", [](CQNDoc& d) { ++d.m_CtrlTool.m_wSetting15; }, true},
        {"the page setup", [](CQNDoc& d) { d.m_FileInfo.m_nFirstBlockTop += 5; }, true},
        {"a font", [](CQNDoc& d) { EXPECT_GT(d.m_FontDatas.GetFontNumber("Rescale Test Face"), 0); }, true},
        {"the staff size", [](CQNDoc& d) { d.m_nStaffPoint += 2; }, true},
        // Settings no record holds, which drawing reads.
        {"the voice filter", [](CQNDoc& d) { d.m_CtrlTool.m_wCurVoice = 1; }, true},
        {"the rhythm switch", [](CQNDoc& d) { d.m_CtrlTool.m_bShowRhythmDoc = !d.m_CtrlTool.m_bShowRhythmDoc; }, true},
        {"the handle mode", [](CQNDoc& d) { d.m_CtrlTool.m_wCtrlRectMode = 2; }, true},
        // The modified flag tells the host about saving, not the copy what it shows.
        {"the modified flag alone", [](CQNDoc& d) { d.m_bModified = 1; }, false},
        {"a staff's own record", [](CQNDoc& d) { d.m_arrSystem.GetAt(0)->GetStaff(0)->m_nValue ^= 1; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies are held, so that a new one cannot take the old one's place in memory.
        std::shared_ptr<PassCopy> first, next;
        CQNDoc* pFirst = doc->DocumentForPass(POINT{300, 300}, 1, &first);
        ASSERT_TRUE(pFirst && pFirst != doc.get());
        c.change(*doc);
        CQNDoc* pNext = doc->DocumentForPass(POINT{300, 300}, 1, &next);
        ASSERT_TRUE(pNext && pNext != doc.get());
        EXPECT_EQ(pNext != pFirst, c.bNewCopy);
        EXPECT_EQ(pNext->m_nStaffPoint, doc->m_nStaffPoint);
    }
}

// A print changes nothing program-wide: the copy it draws from is made with settings of
// its own, whose making would clear the measure-length check and set the folders.
TEST_F(RescaleTest, APrintLeavesTheProgramWideStateAsItWas) {
    Pass(96, 0);
    const std::string temp = CQNCtrlTool::m_szTempDir, work = CQNCtrlTool::m_szWorkDir;
    CQNCtrlTool::m_bIsMeasErrorCheck = 1;
    std::strcpy(CQNCtrlTool::m_szTempDir, "/host/temp");
    std::strcpy(CQNCtrlTool::m_szWorkDir, "/host/scores");
    const short nLineSpacing = g_nLineSpacing;
    for (int round = 0; round < 2; ++round) {
        // The first print makes a copy; the second, after a change, another.
        ++doc->m_CtrlTool.m_wSetting15;
        Pass(300, 1);
        EXPECT_EQ(CQNCtrlTool::m_bIsMeasErrorCheck, 1);
        EXPECT_STREQ(CQNCtrlTool::m_szTempDir, "/host/temp");
        EXPECT_STREQ(CQNCtrlTool::m_szWorkDir, "/host/scores");
        EXPECT_EQ(g_nLineSpacing, nLineSpacing);
    }
    CQNCtrlTool::m_bIsMeasErrorCheck = 0;
    std::strcpy(CQNCtrlTool::m_szTempDir, temp.c_str());
    std::strcpy(CQNCtrlTool::m_szWorkDir, work.c_str());
}

TEST_F(RescaleTest, AFreeSlursApexAndAHairpinsOpeningComeBackAfterPrinting) {
    CQNMeas* meas = system->GetMeas(1, 2);
    CQNMsg* slur = AddTo(meas, QNMSG_FREESLUR, 10, -20);
    CQNMsg* hairpin = AddTo(meas, QNMSG_HAIRPIN, 20, 16);
    ASSERT_TRUE(slur && hairpin);
    slur->m_nCx = 118;
    slur->m_nValue = 59;
    slur->m_lValue = -33;
    hairpin->m_nCx = 90;
    hairpin->m_nCy = 4;
    hairpin->m_lValue = -4;
    Pass(96, 0);
    const std::vector<BYTE> before = Saved();

    CDC printer;
    printer.Attach(platform::CreateRecordingDC(150));
    ASSERT_EQ(doc->m_View.QNOpen(&printer, doc.get(), 1), 1);
    // The print pass lays its copy out at its own resolution, rounding otherwise than a
    // rescale back would: the document's own symbols never see it.
    CQNMeas* copied = doc->m_View.m_pDoc->m_arrSystem.GetAt(0)->GetMeas(1, 2);
    ASSERT_TRUE(copied);
    for (short i = 0; i < copied->GetMsgNum(); ++i) {
        CQNMsg* p = copied->GetMsg(i);
        if (p->m_byKind == QNMSG_FREESLUR) p->m_nValue = static_cast<short>(p->m_nValue - 1);
        if (p->m_byKind == QNMSG_HAIRPIN) p->m_lValue -= 2;
    }
    doc->m_View.QNClose();

    Pass(96, 0);
    EXPECT_EQ(slur->m_nValue, 59);
    EXPECT_EQ(hairpin->m_lValue, -4);
    EXPECT_EQ(Saved(), before);
    // The apex handle is made from the apex put back.
    ASSERT_GE(slur->m_arrCtrlPoint.GetSize(), 3);
    const RECT apex = slur->m_arrCtrlPoint.GetAt(2)->m_rect;
    EXPECT_EQ((apex.left + apex.right) / 2, 59);
}

}  // namespace

TEST_F(RescaleTest, ANewStaffHeightRespacesEveryLineInHalfSteps) {
    CQNMeas* meas = system->GetMeas(0, 0);
    CQNMsg* note = AddTo(meas, QNMSG_NOTE, 64, -8);  // two line spacings below the top
    CQNMsg* tuplet = AddTo(meas, QNMSG_TUPLET, 10, 7);
    ASSERT_TRUE(note && tuplet);
    note->m_lNoteHeight = -28;
    CQNPage* page = doc->GetPage(0);
    doc->m_bModified = 0;

    // The present height, and heights that are not whole multiples of 8: nothing.
    for (int h : {16, 0, 4, 12, -8}) {
        SCOPED_TRACE(h);
        const std::vector<BYTE> before = Saved();
        doc->UpdatePosYA(h);
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(doc->m_bModified, 0);
        EXPECT_EQ(doc->m_nLineSpace, 4);
    }

    const short staffY1 = static_cast<short>(page->GetBlock(0)->m_arrStaffY[1]);
    doc->UpdatePosYA(24);
    EXPECT_EQ(doc->m_nStaffHeight, 24);
    EXPECT_EQ(doc->m_nLineSpace, 6);
    EXPECT_EQ(doc->m_nFontSize, 21);
    EXPECT_EQ(g_nLineSpacing, 6);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(note->m_nY, -12);  // still two spacings below the top
    EXPECT_EQ(note->m_lNoteHeight, -42);
    EXPECT_EQ(tuplet->m_nY, 7);
    for (short i = 0; i < page->GetBlockNum(); ++i) {
        const CQNBlock* b = page->GetBlock(i);
        EXPECT_EQ(static_cast<short>(b->m_arrStaffY[0]), 4 * 6);
        EXPECT_EQ(static_cast<short>(b->m_arrStaffY[1]), 24 + (staffY1 - 16) / 2 * 3);
        if (i > 0) {
            EXPECT_GE(b->m_rcBlock.top, page->GetBlock(static_cast<short>(i - 1))->m_rcBlock.bottom);
        }
    }
}

TEST_F(RescaleTest, APageSetupStretchesLinesAndMovesFirstLines) {
    // The present setup in 0.1 mm at 254 dpi (one device unit a 0.1 mm).
    CQNFileInfo& fi = doc->m_FileInfo;
    fi.m_nLeftMargin = 50;
    fi.m_nTopMargin = 60;
    fi.m_nRightMargin = 50;
    fi.m_nBottomMargin = 40;
    fi.m_nLeftIndent = 0;
    const POINT dpi{254, 254};
    const POINT paper{50 + 601 + 50, 60 + 1000 + 40};
    const RECT margins{50, 60, 50, 40};
    doc->m_bModified = 0;
    const std::vector<BYTE> before = Saved();
    doc->ChangePageInfo(paper, margins, 100, 0, dpi);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(doc->m_bModified, 0);

    // Twice the printable width: every line and bar line stretches with it.
    CQNBlock* second = doc->GetPage(0)->GetBlock(1);
    const RECT r = second->m_rcBlock;
    const short x1 = second->MeasX(1);
    doc->ChangePageInfo(POINT{paper.x + 601, paper.y}, margins, 100, 0, dpi);
    EXPECT_EQ(fi.m_lPrintWidth, 1202);
    EXPECT_EQ(doc->GetPage(0)->m_rcPage.right, 50 + 1202);
    EXPECT_EQ(second->m_rcBlock.right, MulDiv(r.right, 1202, 601));
    EXPECT_EQ(second->MeasX(1), MulDiv(x1, 1202, 601));
    EXPECT_EQ(doc->m_bModified, 1);

    // A new first-line top moves each page's first line there.
    doc->ChangePageInfo(POINT{paper.x + 601, paper.y}, margins, 150, 0, dpi);
    EXPECT_EQ(doc->GetPage(0)->GetBlock(0)->m_rcBlock.top, 150);

    // A new indent alone (the record counts no change of its own for it) still moves
    // each page's first line in, to make room for the staff names; the line keeps its
    // right end and the lines below stay.
    CQNBlock* first = doc->GetPage(0)->GetBlock(0);
    const LONG right = first->m_rcBlock.left + first->MeasX(first->m_nMeasCount);
    const RECT below = second->m_rcBlock;
    doc->m_bModified = 0;
    doc->ChangePageInfo(POINT{paper.x + 601, paper.y}, margins, 150, 80, dpi);
    EXPECT_EQ(fi.m_nLeftIndent, 80);
    EXPECT_EQ(first->m_rcBlock.left + first->MeasX(0), 80);
    EXPECT_EQ(first->m_rcBlock.left + first->MeasX(first->m_nMeasCount), right);
    EXPECT_EQ(second->m_rcBlock.left, below.left);
    EXPECT_EQ(second->m_rcBlock.top, below.top);
    EXPECT_EQ(doc->m_bModified, 1);
}

// Each row of the per-kind rescaling, page-level variants included. x 2 (96 -> 192),
// y x 2.25 (96 -> 216), staff height 16 -> 32 (H x 2, half spacing 2 -> 4).
TEST_F(RescaleTest, EveryKindIsRescaledOnceByItsRow) {
    enum Where { InMeasure, UnderSymbol, PageLevel };
    struct Row {
        BYTE kind;
        Where where;
        short x, x2, y, y2, e1, e2, e3, e4;
        LONG l;
        short objValue;
        LONG objValue32;
    };
    // Start values: x 40, x2 30, y -13, y2 21, e1..e4 12, 13, 11, 10, 32-bit 100,
    // object values 50 and 60. X: 80 60; Y: -29 47; H: -26 42; half: -24 40.
    const Row rows[] = {
        {QNMSG_NOTE, InMeasure, 40, 30, -24, 40, 12, 13, 22, 20, 200, 50, 60},
        {QNMSG_REST, InMeasure, 40, 30, -24, 40, 12, 13, 22, 20, 200, 50, 60},
        {QNMSG_BEAM, InMeasure, 40, 30, -26, 42, 12, 13, 22, 20, 200, 50, 60},
        {QNMSG_CHORD, InMeasure, 40, 30, -26, 42, 12, 13, 22, 20, 200, 50, 60},
        {QNMSG_RICHTEXT, InMeasure, 40, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_RICHTEXT, PageLevel, 80, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_OCTAVE, PageLevel, 80, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_TIE, InMeasure, 40, 30, -13, 21, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_SLUR, InMeasure, 40, 30, -13, 21, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_TUPLET, InMeasure, 80, 60, -29, 47, 27, 29, 11, 20, 100, 50, 60},
        {QNMSG_HAIRPIN, InMeasure, 40, 60, -24, 47, 12, 13, 11, 10, 100, 100, 135},
        {QNMSG_HAIRPIN, UnderSymbol, 80, 30, -29, 47, 12, 13, 11, 10, 100, 100, 135},
        {QNMSG_HAIRPIN, PageLevel, 80, 30, -29, 47, 12, 13, 11, 10, 100, 100, 135},
        {QNMSG_OLDFRET, InMeasure, 40, 30, -29, 21, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_OLDCHORD, InMeasure, 40, 30, -29, 21, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_LYRIC, InMeasure, 80, 30, -13, 21, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_MLINE, InMeasure, 40, 60, -29, 42, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_MLINE, PageLevel, 80, 60, -29, 42, 12, 13, 11, 10, 100, 113, 60},
        // A MIDI event's or timed symbol's x is its time in the measure, wherever it hangs.
        {QNMSG_MIDIEVENT, InMeasure, 40, 60, -24, 40, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_MIDIEVENT, UnderSymbol, 40, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_TIMED, UnderSymbol, 40, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_LONGREST, InMeasure, 40, 30, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_FREESLUR, InMeasure, 40, 60, -29, 47, 12, 13, 11, 10, 100, 100, 135},
        {QNMSG_FREESLUR, PageLevel, 80, 60, -29, 47, 12, 13, 11, 10, 100, 100, 135},
        {QNMSG_DYNAMIC, InMeasure, 40, 60, -24, 40, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_DYNAMIC, UnderSymbol, 80, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
        {QNMSG_DYNAMIC, PageLevel, 80, 60, -29, 47, 12, 13, 11, 10, 100, 50, 60},
    };
    doc->m_nStaffPoint = 10;
    CQNPage* page = doc->GetPage(0);
    std::vector<CQNMsg*> made;
    for (const Row& row : rows) {
        CQNMsg* m = nullptr;
        if (row.where == PageLevel) {
            // Held by the page and by the map: two walks reach it.
            m = new CQNMsg;
            m->m_byKind = row.kind;
            m->m_byVoice = 1;
            m->m_pPage = page;
            m->m_byParentType = QNOBJ_PAGE;
            ASSERT_NE(system->AddMsgToMap(m), 0u);
            page->AddMsg(m);
        } else {
            m = new CQNMsg;
            m->m_byKind = row.kind;
            m->m_byVoice = 1;
            m->m_nX = static_cast<short>(made.size());
            // A few symbols a measure, as a score has them.
            CQNMeas* holder = system->GetMeas(0, static_cast<short>(made.size() % 8));
            ASSERT_EQ(holder->AddMsg(m, 1), 1) << int(row.kind);
            if (row.where == UnderSymbol) m->m_byParentType = QNOBJ_MSG;
        }
        m->m_nX = 40;
        m->m_nCx = 30;
        m->m_nY = -13;
        m->m_nCy = 21;
        m->m_nStemDraw = 12;
        m->m_nMarkGap = 13;
        m->m_nDotGap = 11;
        m->m_nAcciGap = 10;
        m->m_lNoteHeight = 100;
        m->m_nValue = 50;
        m->m_lValue = 60;
        made.push_back(m);
    }
    doc->UpdatePosLogicDot(POINT{96, 96}, POINT{192, 216});
    ASSERT_EQ(doc->m_nStaffHeight, 32);
    for (size_t i = 0; i < made.size(); ++i) {
        const Row& row = rows[i];
        const CQNMsg* m = made[i];
        SCOPED_TRACE(testing::Message() << "kind " << int(row.kind) << " where " << row.where);
        EXPECT_EQ(m->m_byKind, row.kind);  // the visit mark is gone
        EXPECT_EQ(m->m_nX, row.x);
        EXPECT_EQ(m->m_nCx, row.x2);
        EXPECT_EQ(m->m_nY, row.y);
        EXPECT_EQ(m->m_nCy, row.y2);
        EXPECT_EQ(m->m_nStemDraw, row.e1);
        EXPECT_EQ(m->m_nMarkGap, row.e2);
        EXPECT_EQ(m->m_nDotGap, row.e3);
        EXPECT_EQ(m->m_nAcciGap, row.e4);
        EXPECT_EQ(m->m_lNoteHeight, row.l);
        EXPECT_EQ(m->m_nValue, row.objValue);
        EXPECT_EQ(m->m_lValue, row.objValue32);
    }
}

// A hairpin opening evenly about its apex, as the editor and the importer make it,
// opens evenly at any resolution; its apex keeps its place on the staff.
TEST_F(RescaleTest, AHairpinInAMeasureKeepsAnEvenOpening) {
    CQNMeas* meas = system->GetMeas(0, 0);
    CQNMsg* pin = AddTo(meas, QNMSG_HAIRPIN, 20, 13);
    ASSERT_NE(pin, nullptr);
    pin->m_nCy = 5;
    pin->m_lValue = -5;
    pin->m_nValue = 40;
    // 72 -> 96 dpi at a 12-point staff: line spacing 4 -> 4 (half 2 -> 2), y x 4/3.
    doc->UpdatePosLogicDot(POINT{72, 72}, POINT{96, 96});
    const short half = static_cast<short>(doc->m_nLineSpace / 2);
    EXPECT_EQ(pin->m_nY, 13 / 2 * half);
    EXPECT_EQ(pin->m_nCy, 7);
    EXPECT_EQ(pin->m_lValue, -7);
    // And back: the opening returns to its size.
    doc->UpdatePosLogicDot(POINT{96, 96}, POINT{72, 72});
    EXPECT_EQ(pin->m_nCy, 5);
    EXPECT_EQ(pin->m_lValue, -5);
}
