#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "Font.h"
#include "Host.h"
#include "SymbolBuilders.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/DrawAdapters.h"

namespace {

// The music font is found only while a document has it registered: no font folder of
// the system holds it.
int MusicFaces() {
    int n = 0;
    EnumFontFamiliesA(
        nullptr, kMusicFontFace,
        [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
            ++*reinterpret_cast<int*>(count);
            return 1;
        },
        reinterpret_cast<LPARAM>(&n));
    return n;
}

}  // namespace

#ifdef KESTRUNE_MUSIC_FONT_PATH
TEST(ScoreView, EachDocumentRegistersTheMusicFontForItsLifetime) {
    platform::ResetPlatformState();
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    ASSERT_EQ(MusicFaces(), 0);
    auto first = std::make_unique<CQNDoc>();
    EXPECT_EQ(MusicFaces(), 1);
    auto second = std::make_unique<CQNDoc>();
    first.reset();
    EXPECT_EQ(MusicFaces(), 1);  // the second document's registration stays
    second.reset();
    EXPECT_EQ(MusicFaces(), 0);
    platform::ResetPlatformState();
}

TEST(ScoreView, AViewWithoutTheFontLeavesOtherRegistrationsAlone) {
    platform::ResetPlatformState();
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    auto holder = std::make_unique<CQNDoc>();
    platform::Settings().fontFolders.clear();
    { CQNDoc without; }  // its view could not add the file, so it gives nothing up
    EXPECT_EQ(MusicFaces(), 1);
    holder.reset();
    platform::ResetPlatformState();
}
#endif

TEST(ScoreView, DefaultsAndTheSelectionPen) {
    platform::ResetPlatformState();
    CScoreView view;
    EXPECT_EQ(view.m_nStaffHeight, 32);
    EXPECT_EQ(view.m_nLineSpace, 8);
    EXPECT_EQ(view.m_nLastStaffHeight, -1);
    EXPECT_EQ(view.m_pDC, nullptr);
    LOGPEN lp{};
    ASSERT_NE(view.m_penSelect.GetLogPen(&lp), 0);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0xFF));
}

class BeamHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        doc.SetScoreFontSize(10);  // line spacing 10
        doc.m_FileInfo.m_lPrintWidth = 601;
        ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
        meas = doc.m_arrSystem.GetAt(0)->GetMeas(0, 0);
        meas->m_nWidth = 512;
    }
    CQNDoc doc;
    CQNMeas* meas = nullptr;
};

TEST_F(BeamHandleTest, ABeamGetsThreeSquaresFromItsMembers) {
    auto* beam = new CQNMsg;
    beam->m_byKind = QNMSG_BEAM;
    beam->m_byVoice = 1;
    beam->m_nY = -30;
    beam->m_nCy = -20;
    ASSERT_EQ(meas->AddMsg(beam, 1), 1);
    beam->AddMsg(NewSymbol(QNMSG_NOTE, 64), 1, 0);
    beam->AddMsg(NewSymbol(QNMSG_NOTE, 128), 1, 0);
    ASSERT_EQ(beam->GetMsgNum(), 2);
    int x = -1000, y = -1000;
    doc.m_View.MakeControlPointOfBeam(beam, &x, &y, 130, 171);
    EXPECT_EQ(beam->m_nX, 64);
    EXPECT_EQ(beam->m_nCx, 128);
    EXPECT_EQ(x, 128);  // 64 / 256 of a 512 wide measure
    EXPECT_EQ(y, -30);
    ASSERT_EQ(beam->m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(beam->m_byCtrlPointNum, 3);
    const RECT expected[] = {{2 + 20 - 5, 5 - 5, 2 + 20 + 5, 5 + 5},  // middle
                             {2 - 5, -5, 2 + 5, 5},                   // start
                             {2 + 40 - 5, 10 - 5, 2 + 40 + 5, 10 + 5}};  // end: the halves doubled
    for (int i = 0; i < 3; ++i) {
        const RECT& r = beam->m_arrCtrlPoint[i]->m_rect;
        EXPECT_EQ(r.left, expected[i].left) << i;
        EXPECT_EQ(r.top, expected[i].top) << i;
        EXPECT_EQ(r.right, expected[i].right) << i;
        EXPECT_EQ(r.bottom, expected[i].bottom) << i;
        EXPECT_EQ(beam->m_arrCtrlPoint[i]->m_nKind, 11) << i;
    }
}

TEST_F(BeamHandleTest, ABeamWithoutMembersIsLeftAsItIs) {
    auto* beam = new CQNMsg;
    beam->m_byKind = QNMSG_BEAM;
    beam->m_nX = 9;
    ASSERT_EQ(meas->AddMsg(beam, 1), 1);
    int x = -1000, y = -1000;
    doc.m_View.MakeControlPointOfBeam(beam, &x, &y, 0, 50);
    EXPECT_EQ(beam->m_arrCtrlPoint.GetSize(), 0);
    EXPECT_EQ(beam->m_nX, 9);
    EXPECT_EQ(x, -1000);
}

TEST(DrawAdapters, TheLyricHeaderIsSixteenLittleEndianBytes) {
    const BYTE bytes[16] = {3, 0, 5, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0, 7, 0, 0, 0};
    const tagLYRICSUNIT unit = tagLYRICSUNIT::FromBytes(bytes);
    EXPECT_EQ(unit.wFont, 3);
    EXPECT_EQ(unit.wStyle, 5);
    EXPECT_EQ(unit.dwPoint, 0u);
    EXPECT_EQ(unit.dwColor, 0x332211u);
    EXPECT_EQ(unit.dwLength, 7u);
    BYTE back[16] = {};
    unit.ToBytes(back);
    EXPECT_EQ(std::memcmp(back, bytes, 16), 0);
}
