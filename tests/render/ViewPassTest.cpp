// A drawing pass of the view on the recording surface (exact numbers) and on cairo
// rasters (tolerant pixel probes): binding, metrics, the font cache, the glyph-size
// table, zoom-free measuring, off-screen glyphs, colours and arcs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Font.h"
#include "Host.h"
#include "RecordingDC.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"
#include "render/detail/ViewInternals.h"

// The view's protected and private members, for the tests.
struct ScoreViewTestAccess {
    static HFONT SelectFont(CScoreView& v, short p) { return v.SelectFont(p); }
    static void DrawArc(CScoreView& v, LONG l, LONG t, LONG r, LONG b, LONG x1, LONG y1, LONG x2, LONG y2) {
        v.DrawArc(l, t, r, b, x1, y1, x2, y2);
    }
};

namespace {

using platform::RecordedOp;

constexpr const char* kMusic = "ZelkovaA";

class ViewPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        doc = std::make_unique<CQNDoc>();
        SetPoints(24);
        // The face the fake metrics know as the music font, whether or not the font
        // file is registered in this test.
        std::strcpy(doc->m_View.m_lfMusic.lfFaceName, kMusic);
    }
    void TearDown() override {
        doc->m_View.QNClose();
        doc.reset();
        for (auto& dc : dcs) dc.reset();
        platform::ResetPlatformState();
    }

    // Staff size in points and the metrics it gives at the settings' resolution.
    void SetPoints(short points) {
        doc->m_nStaffPoint = points;
        doc->m_nStaffHeight = StaffPixels(points, doc->m_CtrlTool.m_lDpiY);
        doc->m_nLineSpace = static_cast<short>(doc->m_nStaffHeight >> 2);
    }
    // A recording DC of that resolution, owned by the fixture.
    CDC* Recording(int dpi = 96) {
        dcs.push_back(std::make_unique<CDC>());
        dcs.back()->Attach(platform::CreateRecordingDC(dpi));
        return dcs.back().get();
    }
    CDC* Raster(int w, int h, int dpi = 96) {
        dcs.push_back(std::make_unique<CDC>());
        dcs.back()->Attach(platform::CreateRasterDC(w, h, dpi));
        return dcs.back().get();
    }
    static platform::Recording& Log(CDC* dc) { return *platform::RecordingOf(dc->m_hDC); }
    CScoreView& View() { return doc->m_View; }
    // The width the fake metrics give a music-font code at the staff height.
    int Width(BYTE code) const { return platform::FakeAdvance(kMusic, code, doc->m_nStaffHeight); }

    std::unique_ptr<CQNDoc> doc;
    std::vector<std::unique_ptr<CDC>> dcs;
};

TEST_F(ViewPassTest, OpenDerivesTheStaffMetricsFromPointsAndResolution) {
    struct Case {
        short points;
        int dpi;
        short height, spacing, font;
    };
    const Case cases[] = {
        {12, 96, 16, 4, 14}, {24, 96, 32, 8, 28}, {0, 96, 8, 2, 7},  {12, 300, 48, 12, 42},
        {10, 96, 16, 4, 14}, {10, 72, 8, 2, 7},   {1, 96, 8, 2, 7},  {36, 96, 48, 12, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " pt at " << c.dpi << " dpi");
        doc = std::make_unique<CQNDoc>();
        SetPoints(c.points);
        ASSERT_EQ(View().QNOpen(Recording(c.dpi), doc.get(), 0), 1);
        EXPECT_EQ(doc->m_nStaffHeight, c.height);
        EXPECT_EQ(doc->m_nLineSpace, c.spacing);
        EXPECT_EQ(doc->m_nFontSize, c.font);
        EXPECT_EQ(View().m_nLogPixelsY, c.dpi);
        EXPECT_EQ(doc->m_CtrlTool.m_lDpiY, c.dpi);
        View().QNClose();
    }
}

// The first pass spaces a fresh document's lines and staves with undo off, and leaves
// undo as the host had it: on stays on, off stays off.
TEST_F(ViewPassTest, TheFirstSpacingLeavesUndoAsTheHostHadIt) {
    for (LONG bUndo : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "undo " << bUndo);
        doc = std::make_unique<CQNDoc>();
        ASSERT_EQ(doc->CreateDocument(2, 4, 1, 4, 4), 1);
        doc->m_bUndoEnabled = bUndo;
        ASSERT_EQ(View().QNOpen(Recording(), doc.get(), 0), 1);
        View().QNClose();
        EXPECT_EQ(doc->m_bSpaceDone, 1);
        EXPECT_EQ(doc->m_bUndoEnabled, bUndo);
    }
}

TEST_F(ViewPassTest, OpenMakesTheFiveStandardFontsAndCloseRestoresTheContext) {
    CDC* dc = Recording();
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "Serif");
    HFONT hHostFont = CreateFontIndirectA(&lf);
    dc->SelectObject(static_cast<HGDIOBJ>(hHostFont));
    dc->SetROP2(R2_NOT);
    dc->SetBkMode(OPAQUE);
    dc->SetTextAlign(TA_TOP | TA_RIGHT);
    const int live = platform::LiveGdiObjectCount();

    platform::FontCreationLog created;
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    std::vector<LONG> heights;
    for (const LOGFONTA& f : created.Fonts()) {
        heights.push_back(f.lfHeight);
        EXPECT_STREQ(f.lfFaceName, kMusic);
        EXPECT_EQ(f.lfWidth, 0);
    }
    EXPECT_EQ(heights, (std::vector<LONG>{-32, -16, -24, -48, -64}));
    EXPECT_EQ(View().m_nFontCacheCount, 5);
    EXPECT_EQ(View().m_lfMusic.lfHeight, -32);

    // During the pass glyphs go out in the 100 % font, copied, transparent, on the baseline.
    View().QNSetExpandTimes(200, 200);
    View().DrawTextOut(10, 20, "=", 1, 0);
    const auto texts = Log(dc).Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    const platform::RecordedState& s = texts[0]->state;
    EXPECT_EQ(s.fontFace, kMusic);
    EXPECT_EQ(s.fontHeight, -32);
    EXPECT_EQ(s.rop2, R2_COPYPEN);
    EXPECT_EQ(s.bkMode, TRANSPARENT);
    EXPECT_EQ(s.textAlign, static_cast<UINT>(TA_BASELINE | TA_LEFT));
    EXPECT_EQ(s.mapMode, MM_ANISOTROPIC);
    EXPECT_EQ(s.viewportExt.cy, 200);

    ASSERT_EQ(View().QNClose(), 1);
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);
    EXPECT_EQ(GetCurrentObject(dc->m_hDC, OBJ_FONT), static_cast<HGDIOBJ>(hHostFont));
    EXPECT_EQ(dc->GetROP2(), R2_NOT);
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    EXPECT_EQ(dc->GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc->GetTextAlign(), static_cast<UINT>(TA_TOP | TA_RIGHT));
    // Outside a pass nothing is drawn or measured.
    EXPECT_EQ(View().DrawTextOut(0, 0, "=", 1, 0), 0);
    EXPECT_EQ(View().GetTextExtent('='), CSize(0, 0));
    EXPECT_EQ(View().QNSetExpandTimes(200, 200), 0);
    EXPECT_EQ(Log(dc).Of(RecordedOp::Text).size(), 1u);
    dc->SelectObject(static_cast<HGDIOBJ>(GetStockObject(SYSTEM_FONT)));
    DeleteObject(hHostFont);
}

TEST_F(ViewPassTest, ADocumentClosedDuringAPassFreesItsFonts) {
    CDC* dc = Recording();
    const int live = platform::LiveGdiObjectCount();
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    ScoreViewTestAccess::SelectFont(View(), 33);
    doc.reset();  // the view goes with its document, its pen too
    // The font still selected lives until the context lets it go.
    dc->SelectObject(GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(platform::LiveGdiObjectCount(), live - 1);
    doc = std::make_unique<CQNDoc>();
}

TEST_F(ViewPassTest, TheFontCacheKeepsTenEntriesAndItsStandardFonts) {
    CDC* dc = Recording();
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    std::vector<HFONT> standard;
    for (int i = 0; i < 5; ++i) standard.push_back(View().m_pFontCache[i].hFont);
    platform::FontCreationLog created;

    for (short p : {100, 50, 75, 150, 200}) {
        HFONT hOld = ScoreViewTestAccess::SelectFont(View(), p);
        EXPECT_EQ(GetCurrentObject(dc->m_hDC, OBJ_FONT), static_cast<HGDIOBJ>(standard[p == 100 ? 0 : p == 50 ? 1 : p == 75 ? 2 : p == 150 ? 3 : 4]));
        View().SelectFontObject(hOld);
    }
    EXPECT_TRUE(created.Fonts().empty());

    // Six newcomers, each selected back at once: the sixth replaces the fifth at index 9.
    std::vector<HFONT> newcomers;
    for (short p : {10, 20, 30, 40, 60, 70}) {
        HFONT hOld = ScoreViewTestAccess::SelectFont(View(), p);
        newcomers.push_back(static_cast<HFONT>(GetCurrentObject(dc->m_hDC, OBJ_FONT)));
        View().SelectFontObject(hOld);
        EXPECT_LE(View().m_nFontCacheCount, 10);
    }
    ASSERT_EQ(created.Fonts().size(), 6u);
    EXPECT_EQ(created.Fonts()[5].lfHeight, -(32 * 70 / 100));
    EXPECT_EQ(View().m_nFontCacheCount, 10);
    EXPECT_EQ(View().m_pFontCache[9].nPercent, 70);
    EXPECT_EQ(GetObjectType(newcomers[4]), 0u);  // 60 % went
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(View().m_pFontCache[i].hFont, standard[static_cast<size_t>(i)]);
        EXPECT_EQ(GetObjectType(standard[static_cast<size_t>(i)]), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_EQ(View().m_lfMusic.lfHeight, -32);
}

TEST_F(ViewPassTest, ANewcomerStillSelectedIsNotDeletedUnderItsUser) {
    CDC* dc = Recording();
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    const int live = platform::LiveGdiObjectCount() - 5;  // before the pass
    for (short p : {10, 20, 30, 40}) View().SelectFontObject(ScoreViewTestAccess::SelectFont(View(), p));
    // An outer routine draws at 60 % and an inner one at 70 % in between.
    HFONT hOuterOld = ScoreViewTestAccess::SelectFont(View(), 60);
    HFONT h60 = static_cast<HFONT>(GetCurrentObject(dc->m_hDC, OBJ_FONT));
    HFONT hInnerOld = ScoreViewTestAccess::SelectFont(View(), 70);
    EXPECT_EQ(hInnerOld, h60);
    EXPECT_EQ(GetObjectType(h60), static_cast<DWORD>(OBJ_FONT));
    View().SelectFontObject(hInnerOld);
    EXPECT_EQ(GetCurrentObject(dc->m_hDC, OBJ_FONT), static_cast<HGDIOBJ>(h60));
    View().DrawTextOut(0, 0, "a", 1, 0);
    EXPECT_EQ(Log(dc).Of(RecordedOp::Text).back()->state.fontHeight, -(32 * 60 / 100));
    View().SelectFontObject(hOuterOld);
    View().QNClose();
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);
}

TEST_F(ViewPassTest, TextExtentsIgnoreZoomAndKeepTheExtents) {
    CDC* dc = Recording();
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    const CSize expected(Width(0x4E), 32);
    EXPECT_EQ(View().GetTextExtent('N'), expected);
    struct Zoom {
        short wx, wy, vx, vy;
    };
    for (const Zoom& z : {Zoom{100, 100, 200, 200}, Zoom{100, 100, 100, 100}, Zoom{300, 200, 200, 150}}) {
        SCOPED_TRACE(testing::Message() << z.vx << "/" << z.wx << " x " << z.vy << "/" << z.wy);
        ASSERT_EQ(View().QNSetExpandTimes(z.wx, z.wy, z.vx, z.vy), 1);
        EXPECT_EQ(View().m_nZoomPercent, z.vy * 100 / z.wy);
        EXPECT_EQ(View().GetTextExtent('N'), expected);
        CString text("NO");
        EXPECT_EQ(View().GetTextExtent(text), CSize(Width(0x4E) + Width(0x4F), 32));
        EXPECT_EQ(dc->GetWindowExt(), CSize(z.wx, z.wy));
        EXPECT_EQ(dc->GetViewportExt(), CSize(z.vx, z.vy));
    }
    // A zero window height is refused and changes nothing.
    EXPECT_EQ(View().QNSetExpandTimes(100, 0, 200, 200), 0);
    EXPECT_EQ(View().m_nZoomPercent, 150 * 100 / 200);
    EXPECT_EQ(dc->GetWindowExt(), CSize(300, 200));
}

TEST_F(ViewPassTest, ZoomDoublesDrawnLengthsOnCairo) {
    CDC* dc = Raster(400, 100);
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    ASSERT_EQ(View().QNSetExpandTimes(200, 200), 1);
    EXPECT_EQ(View().m_nZoomPercent, 200);
    dc->MoveTo(10, 20);
    dc->LineTo(110, 20);
    View().QNClose();
    int first = -1, last = -1;
    for (int x = 0; x < 400; ++x) {
        if (platform::ReadPixel(dc->m_hDC, x, 40) != RGB(0, 0, 0)) continue;
        if (first < 0) first = x;
        last = x;
    }
    EXPECT_NEAR(first, 20, 1);
    EXPECT_NEAR(last - first + 1, 200, 1);
}

TEST_F(ViewPassTest, TheGlyphSizeTableFollowsTheViewsRows) {
    doc->m_sizeGlyph[105] = SIZE{1234, 5678};
    ASSERT_EQ(View().QNOpen(Recording(), doc.get(), 0), 1);
    struct Row {
        int entry;
        BYTE code;
        LONG (*width)(LONG);
        LONG (*height)(LONG);
    };
    const auto same = [](LONG w) { return w; };
    const Row rows[] = {
        {0, 0x5D, same, same},
        {13, 0x4E, [](LONG w) { return 2 * w; }, [](LONG w) { return 2 * w; }},
        {28, 0x63, same, [](LONG w) { return w >> 1; }},
        {40, 0xD0, same, [](LONG w) { return w + (w >> 1); }},
        {47, 0x4A, same, same},
        {48, 0x26, [](LONG w) { return w * 3 / 4; }, [](LONG w) { return w * 5 / 4; }},
        {55, 0x23, [](LONG w) { return w * 3 / 4; }, [](LONG w) { return w * 5 / 4; }},
        {57, 0xF1, same, [](LONG w) { return static_cast<LONG>(MulDiv(w, 2, 3)); }},
        {62, 0xF6, same, [](LONG w) { return w >> 1; }},
        {74, 0x69, same, [](LONG w) { return w + 3 * (w >> 2); }},
        {79, 0x27, same, [](LONG w) { return w * 5 / 2; }},
        {82, 0xD6, same, [](LONG w) { return w >> 1; }},
        {94, 0xB6, same, [](LONG w) { return 3 * w; }},
        {97, 0xB9, same, [](LONG w) { return 2 * w; }},
        {104, 0xAD, same, same},
        {106, 0x90, same, [](LONG w) { return w * 3 / 4; }},
        {107, 0x8F, same, [](LONG w) { return w * 3 / 4; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        const LONG w = Width(r.code);
        EXPECT_EQ(doc->m_sizeGlyph[r.entry].cx, r.width(w));
        EXPECT_EQ(doc->m_sizeGlyph[r.entry].cy, r.height(w));
    }
    EXPECT_EQ(doc->m_sizeGlyph[105].cx, 1234);
    EXPECT_EQ(doc->m_sizeGlyph[105].cy, 5678);
    View().QNClose();
}

TEST_F(ViewPassTest, TheGlyphSizeTableIsRefilledOnlyWhenTheStaffHeightChangesOnScreen) {
    const SIZE poison{-7, -7};
    auto open = [&](int dpi, int print) {
        ASSERT_EQ(View().QNOpen(Recording(dpi), doc.get(), print), 1);
        View().QNClose();
    };
    open(96, 0);
    doc->m_sizeGlyph[0] = poison;
    open(96, 0);  // same height: kept
    EXPECT_EQ(doc->m_sizeGlyph[0].cx, poison.cx);
    // A print pass at another height draws a copy at its metrics; the document keeps
    // the screen's metrics and table throughout.
    ASSERT_EQ(View().QNOpen(Recording(300), doc.get(), 1), 1);
    ASSERT_NE(View().m_pDoc, doc.get());
    EXPECT_EQ(View().m_pDoc->m_nStaffHeight, 104);
    EXPECT_EQ(doc->m_nStaffHeight, 32);
    View().QNClose();
    EXPECT_EQ(View().m_pDoc, doc.get());
    EXPECT_EQ(doc->m_sizeGlyph[0].cx, poison.cx);
    EXPECT_EQ(doc->m_nStaffHeight, 32);
    open(96, 0);  // back on the screen: the screen's table, as it was before the print
    EXPECT_EQ(doc->m_nStaffHeight, 32);
    EXPECT_EQ(doc->m_sizeGlyph[0].cx, poison.cx);
    open(300, 0);  // a picture measures its copy at its height, not the document
    EXPECT_EQ(doc->m_sizeGlyph[0].cx, poison.cx);
    // The screen itself moves to another height: refilled.
    ASSERT_EQ(doc->SetScreenResolution(POINT{300, 300}), 1);
    open(300, 0);
    EXPECT_EQ(doc->m_nStaffHeight, 104);
    EXPECT_EQ(doc->m_sizeGlyph[0].cx, Width(0x5D));
}

TEST_F(ViewPassTest, OffscreenGlyphsAreBlittedInTheTextColour) {
    CDC* dc = Recording();
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    dc->SetTextColor(RGB(0, 0, 255));
    ASSERT_EQ(View().DrawTextOut(100, 50, "N", 1, 1), 1);
    EXPECT_NE(memTextDC.m_hDC, nullptr);
    const auto blits = Log(dc).Of(RecordedOp::BitBlt);
    ASSERT_EQ(blits.size(), 1u);
    // Twice the extent around the reference point, with a margin of one text height so
    // that ink past the advance width is not cut off.
    const int cx = Width(0x4E), cy = 32, pad = cy;
    const std::vector<POINT> want{{100 - cx - pad, 50 - cy - pad}, {2 * cx + 2 * pad, 2 * cy + 2 * pad}, {0, 0}};
    ASSERT_EQ(blits[0]->points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(blits[0]->points[i].x, want[i].x);
        EXPECT_EQ(blits[0]->points[i].y, want[i].y);
    }
    EXPECT_EQ(blits[0]->rop, 0x00A90189u);
    EXPECT_EQ(blits[0]->state.brushColour, RGB(0, 0, 255));
    EXPECT_TRUE(Log(dc).Of(RecordedOp::Text).empty());
    // The context's font and brush are its own again.
    EXPECT_EQ(GetCurrentObject(dc->m_hDC, OBJ_FONT), static_cast<HGDIOBJ>(View().m_pFontCache[0].hFont));
    EXPECT_EQ(GetCurrentObject(dc->m_hDC, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}

TEST_F(ViewPassTest, OffscreenTextOnWhiteEqualsDirectText) {
    const int w = 200, h = 120;
    CDC* direct = Raster(w, h);
    CDC* offscreen = Raster(w, h);
    std::vector<COLORREF> pixels[2];
    int i = 0;
    for (CDC* dc : {direct, offscreen}) {
        ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
        View().QNSetExpandTimes(200, 200);
        View().DrawTextOut(30, 60, "Abg", 3, dc == offscreen);
        View().QNClose();
        int pw = 0, ph = 0;
        ASSERT_TRUE(platform::ReadPixels(dc->m_hDC, pw, ph, pixels[i++]));
    }
    int ink = 0;
    for (COLORREF c : pixels[0]) ink += c != RGB(255, 255, 255);
    EXPECT_GT(ink, 50);
    EXPECT_EQ(pixels[0], pixels[1]);
}

TEST_F(ViewPassTest, ArcsWithDegenerateBoxes) {
    CDC* dc = Recording();
    ASSERT_EQ(View().QNOpen(dc, doc.get(), 0), 1);
    struct Case {
        RECT box;
        RecordedOp op;  // Text stands for "nothing"
    };
    const Case cases[] = {
        {{10, 0, 10, 20}, RecordedOp::Text},
        {{0, 10, 40, 10}, RecordedOp::Line},
        {{0, 0, 40, 20}, RecordedOp::Arc},
    };
    for (const Case& c : cases) {
        Log(dc).Clear();
        ScoreViewTestAccess::DrawArc(View(), c.box.left, c.box.top, c.box.right, c.box.bottom, 1, 2, 30, 4);
        if (c.op == RecordedOp::Text) {
            EXPECT_TRUE(Log(dc).calls.empty());
            continue;
        }
        ASSERT_EQ(Log(dc).calls.size(), 1u);
        EXPECT_EQ(Log(dc).calls[0].op, c.op);
        if (c.op == RecordedOp::Line) {
            EXPECT_EQ(Log(dc).calls[0].points[0].x, 1);
            EXPECT_EQ(Log(dc).calls[0].points[1].x, 30);
            EXPECT_EQ(Log(dc).calls[0].points[1].y, 4);
        }
    }
}

class VoiceColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
        meas = doc.m_arrSystem.GetAt(0)->GetMeas(0, 0);
        doc.m_View.m_pCtrlTool = &doc.m_CtrlTool;
    }
    void TearDown() override {
        CQNCtrlTool::m_bIsMeasErrorCheck = 0;
        platform::ResetPlatformState();
    }
    CQNMsg* Add(BYTE kind, BYTE voice, WORD lengthCode) {
        CQNMsg proto;
        proto.m_byKind = kind;
        proto.m_byVoice = voice;
        proto.m_wLengthCode = lengthCode;
        proto.m_dwColor = kOwn;
        proto.m_nX = static_cast<short>(meas->GetMsgNum() * 40);
        CQNMsg* p = meas->InsertNewMsg(proto);
        if (p) p->CalcPlayTime();
        return p;
    }
    static constexpr COLORREF kOwn = RGB(0, 128, 0);
    CQNDoc doc;
    CQNMeas* meas = nullptr;
};

TEST_F(VoiceColourTest, FilterAndMeasureLengthDecideTheColour) {
    CQNMsg* quarter = Add(QNMSG_NOTE, 1, 3);
    CQNMsg* rest = Add(QNMSG_REST, 1, 3);
    ASSERT_TRUE(quarter && rest);
    struct Case {
        const char* name;
        short filter;
        LONG check;
        short measFlags;
        CQNMsg* msg;
        COLORREF want;
    };
    const Case cases[] = {
        {"no filter", 0, 0, 0, quarter, kOwn},
        {"own voice", 1, 0, 0, quarter, kOwn},
        {"other voice", 2, 0, 0, quarter, 0x808080},
        {"short measure", 0, 1, 0, quarter, 0x0000FF},
        {"short measure, other voice", 2, 1, 0, quarter, 0x0000FF},
        {"excluded measure", 0, 1, QNMEAS_PICKUP, quarter, kOwn},
        {"a rest is never red", 0, 1, 0, rest, kOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_CtrlTool.m_wCurVoice = c.filter;
        CQNCtrlTool::m_bIsMeasErrorCheck = c.check;
        meas->m_nValue = c.measFlags;
        EXPECT_EQ(doc.m_View.GetColorByVoice(*c.msg), c.want);
    }
    // A full measure and a measure whose voices take no time are not red.
    CQNCtrlTool::m_bIsMeasErrorCheck = 1;
    doc.m_CtrlTool.m_wCurVoice = 0;
    meas->m_nValue = 0;
    Add(QNMSG_NOTE, 1, 3);
    Add(QNMSG_NOTE, 1, 3);
    EXPECT_EQ(meas->GetCurWholeCount(), 960);
    EXPECT_EQ(doc.m_View.GetColorByVoice(*quarter), kOwn);
    for (short i = 0; i < meas->GetMsgNum(); ++i) meas->GetMsg(i)->m_nPlayTime = 0;
    EXPECT_EQ(meas->GetCurWholeCount(), 0);
    EXPECT_EQ(doc.m_View.GetColorByVoice(*quarter), kOwn);
}

}  // namespace
