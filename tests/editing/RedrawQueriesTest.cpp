#include <cstring>

#include "EditFixture.h"
#include "NoteEntry.h"
#include "Window.h"

namespace {

std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

TEST_F(EditTest, TheRedrawRectangleOfANoteEntry) {
    // View coordinates: page origin (50, 60), widened by two line spacings (20).
    struct Case {
        CQNBlock* line;
        int staff, col;
        std::vector<LONG> want;
        const char* what;
    };
    const Case cases[] = {
        {Line(0, 0), 1, 1, {1 + 200 + 50 - 20, 100 + 40 + 60, 1 + 400 + 50 + 20, 100 + 240 + 60},
         "middle staff: bottom line of the staff above to that of the staff below"},
        {Line(0, 0), 0, 0, {1 + 50 - 20, 0 + 60, 1 + 200 + 50 + 20, 100 + 140 + 60},
         "first staff of the first line: from the page top"},
        {Line(0, 1), 2, 2, {1 + 400 + 50 - 20, 381 + 140 + 60, 1 + 600 + 50 + 20, 2000 + 60},
         "last staff of the last line: to the page's bottom"},
    };
    for (const Case& c : cases) {
        doc->m_bInvalid = 0;
        doc->m_pCurBlock = c.line;
        doc->m_pCurMeas = c.line->GetStaff(static_cast<short>(c.staff))->GetMeas(c.line->m_nFirstMeas + c.col);
        doc->GetReDrawRect();
        EXPECT_EQ(Edges(doc->m_rcInvalid), c.want) << c.what;
        EXPECT_EQ(doc->m_bInvalid, 1);
    }
    // An ossia line: all of it.
    doc->m_pCurBlock = ossiaLine;
    doc->m_pCurMeas = ossiaStaff->GetMeas(1);
    doc->GetReDrawRect();
    RECT r{};
    doc->GetInvalidateRect(&r);
    EXPECT_EQ(Edges(r), (std::vector<LONG>{201 + 50 - 20, 30 + 60, 401 + 50 + 20, 85 + 60}));
    doc->GetInvalidateRect(nullptr);
}

TEST_F(EditTest, ProgressReachesTheHostsWindow) {
    platform::CRecordingWnd progress;
    doc->m_hProgressWnd = progress.GetSafeHwnd();
    doc->SetLoadPosInfo(150);
    doc->SetLoadPosInfo(-1);
    ASSERT_EQ(progress.Reports().size(), 2u);
    EXPECT_EQ(progress.Reports()[0].percent, 100u);
    EXPECT_FALSE(progress.Reports()[0].hasText);
    EXPECT_EQ(progress.Reports()[1].percent, 0u);
    doc->m_hProgressWnd = nullptr;
    doc->SetLoadPosInfo(50);
    EXPECT_EQ(progress.Reports().size(), 2u);
}

TEST_F(EditTest, FindingMeasuresThatTheirVoicesDoNotFill) {
    auto fill = [&](int staff, int meas, int quarters) {
        CQNMeas* m = Meas(staff, meas);
        for (int q = 0; q < quarters; ++q)
            ASSERT_NE(EnterIntoMeas(Score(), m, QNMSG_NOTE, static_cast<short>(q * 64), 0, 3, 0, 0, 0, 1), nullptr);
    };
    fill(0, 0, 4);
    fill(0, 1, 3);  // too short
    fill(2, 3, 5);  // too long
    fill(1, 3, 4);
    int staff = -1, meas = -1;
    EXPECT_EQ(doc->FindError(staff, meas, -5, 99), -1);
    EXPECT_EQ(staff, 0);
    EXPECT_EQ(meas, 1);
    EXPECT_EQ(doc->FindError(staff, meas, -5, 99), -2);
    EXPECT_EQ(staff, 2);
    EXPECT_EQ(meas, 3);
    EXPECT_EQ(doc->FindError(staff, meas, -5, 99), 0);
    EXPECT_EQ(staff, -1);
    EXPECT_EQ(meas, -1);
    // A range that ends before the faulty measures finds nothing.
    EXPECT_EQ(doc->FindError(staff, meas, 0, 0), 0);

    // A signature given as text is judged by the measure's length; one whose numbers
    // give no length is passed over.
    CQNMeas* text = Meas(0, 1);
    text->m_byTimeSigKind = 3;
    text->m_nNumerator = -1;
    text->WholeCount = 720;
    Meas(2, 3)->m_nDenominator = 0;
    staff = meas = -1;
    EXPECT_EQ(doc->FindError(staff, meas, -1, -1), 0);
    text->WholeCount = 960;
    EXPECT_EQ(doc->FindError(staff, meas, -1, -1), -1);
    EXPECT_EQ(meas, 1);
}

TEST_F(EditTest, TheTimeSignatureOfAMeasure) {
    short num = 0, den = 0;
    EXPECT_EQ(doc->GetMeasPak(2, num, den), 1);
    EXPECT_EQ(num, 4);
    EXPECT_EQ(den, 4);
    CQNMeas* m = Meas(0, 2);
    m->m_byTimeSigKind = 3;
    m->m_nNumerator = -1;
    std::strcpy(m->TimeSigText, "2+3");
    EXPECT_EQ(doc->GetMeasPak(2, num, den), 0);
    EXPECT_EQ(num, -1);
    CString text, unused;
    EXPECT_EQ(doc->GetMeasPak(2, text, unused), 1);
    EXPECT_EQ(std::string(text), "2+3");
    EXPECT_EQ(doc->GetMeasPak(6, num, den), 0);
    EXPECT_EQ(doc->GetMeasPak(-1, text, unused), 0);
    EXPECT_EQ(doc->GetMeasure(5, 2, 0), Meas(2, 5));
    EXPECT_EQ(doc->GetMeasure(6, 0, 0), nullptr);
    EXPECT_EQ(doc->GetMeasure(0, 3, 0), nullptr);
    EXPECT_EQ(doc->GetMeasure(0, 0, 1), nullptr);
}

TEST_F(EditTest, TheDrawnPageSizeAndTheFootprint) {
    const CQNFileInfo& fi = doc->m_FileInfo;
    // Lines that fit in the printable area once moved by the page origin.
    for (int b = 0; b < 2; ++b) Line(0, b)->m_rcBlock.right = 500;
    const CSize paper = doc->GetScreenSize();
    EXPECT_EQ(paper.cx, fi.m_lPrintWidth + fi.m_nLeftMargin + fi.m_nRightMargin);
    EXPECT_EQ(paper.cy, fi.m_lPrintHeight + fi.m_nTopMargin + fi.m_nBottomMargin);
    // A line reaching past the printable area widens it.
    Line(0, 1)->m_rcBlock.right = 700;
    EXPECT_EQ(doc->GetScreenSize().cx, 700 + 50 + fi.m_nLeftMargin + fi.m_nRightMargin);

    DWORD before = 0;
    doc->GetMemorySize(before);
    EXPECT_GT(before, sizeof(CQNDoc));
    Put(Meas(0, 0), QNMSG_NOTE, 0);
    DWORD after = 0;
    doc->GetMemorySize(after);
    EXPECT_GT(after, before);
}

TEST_F(EditTest, RebuildingAPagesLines) {
    CQNPage* page = page0();
    doc->m_pCurBlock = Line(0, 1);
    const RECT second = Line(0, 1)->m_rcBlock;
    Line(0, 1)->m_rcBlock.top += 300;  // dragged away
    Line(0, 1)->m_rcBlock.bottom += 300;
    page->UpdateBlockPos();
    ASSERT_EQ(page->GetBlockNum(), 2);
    EXPECT_EQ(Line(0, 1)->m_nFirstMeas, 3);
    EXPECT_EQ(Line(0, 1)->m_nMeasCount, 3);
    EXPECT_EQ(Edges(Line(0, 1)->m_rcBlock), Edges(second));
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 1));
    EXPECT_EQ(page->m_arrOssiaBlock.GetAt(0), ossiaLine);

    CQNMsg note;
    note.SetStartTime(300);
    EXPECT_EQ(note.m_nStartTime, 300);
}
