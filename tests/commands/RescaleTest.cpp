// Rescaling a document to another resolution, re-spacing lines and staves, and a print
// pass at 300 dpi that the next screen pass undoes exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "File.h"
#include "Host.h"
#include "RecordingDC.h"
#include "model/ByteOrder.h"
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
    const BYTE lyricOffsets[4] = {20, 0, 0x00, 0x80};  // 20, then an unset entry
    meas->SetHead(4, lyricOffsets);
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

TEST_F(RescaleTest, APrintPassIsUndoneByTheNextScreenPass) {
    CQNMeas* meas = system->GetMeas(1, 2);
    ASSERT_TRUE(AddTo(meas, QNMSG_NOTE, 40, -6));
    ASSERT_TRUE(AddTo(meas, QNMSG_NOTE, 160, -13));  // off the half-step grid
    ASSERT_TRUE(AddTo(meas, 16, 100, 7));
    Pass(96, 0);
    const std::vector<BYTE> before = Saved();
    const RECT block = doc->GetPage(0)->GetBlock(1)->m_rcBlock;

    CDC printer;
    printer.Attach(platform::CreateRecordingDC(300));
    ASSERT_EQ(doc->m_View.QNOpen(&printer, doc.get(), 1), 1);
    EXPECT_EQ(doc->GetPage(0)->GetBlock(1)->m_rcBlock.top, MulDiv(block.top, 300, 96));
    EXPECT_EQ(doc->GetPage(0)->GetBlock(1)->m_rcBlock.right, MulDiv(block.right, 300, 96));
    doc->m_View.QNClose();
    // Printing page by page opens the printer again: nothing is converted twice.
    Pass(300, 1);
    EXPECT_EQ(doc->GetPage(0)->GetBlock(1)->m_rcBlock.top, MulDiv(block.top, 300, 96));
    EXPECT_NE(Saved(), before);

    Pass(96, 0);
    EXPECT_EQ(Saved(), before);
}

}  // namespace
