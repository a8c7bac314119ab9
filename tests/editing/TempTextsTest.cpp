// The text box, dynamic and metronome temporaries: the new text's stream, the grab kept
// through a drag, where each lands (measure at 100 % or page pixels), and the metronome
// mark whose offsets change only when the drag ends.
#include <string>

#include "CursorRecording.h"
#include "GestureHost.h"
#include "editing/TempTexts.h"
#include "model/ByteOrder.h"
#include "render/GlyphTables.h"

namespace {

std::vector<int> Bytes(const CQNObject& o) {
    return o.m_pHead ? std::vector<int>(o.m_pHead, o.m_pHead + o.m_wHeadLen) : std::vector<int>{};
}

// Kind, x, y, offset x, offset y.
std::vector<int> Place(const CQNMsg& m) { return {m.m_byKind, m.m_nX, m.m_nY, m.m_nCx, m.m_nCy}; }

class TextTempTest : public CursorTest {
protected:
    void SetUp() override {
        CursorTest::SetUp();
        doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(200, 0, 0));  // colour of new symbols
    }
    POINT ViewOf(CQNPage* page, LONG x, LONG y) { return POINT{page->m_rcPage.left + x, page->m_rcPage.top + y}; }
    // A symbol of a measure, made current as the host's handle hit test leaves it.
    CQNMsg* InMeasure(CQNMsg& proto, int staff, int col) {
        CQNMsg* m = doc->AddMsg(Meas(staff, col), &proto, 1, 0);
        EXPECT_NE(m, nullptr);
        const POINT at = At(Line(0, 0), staff, col, m->m_nX, m->m_nY);
        EXPECT_EQ(doc->GetPointedNearMeas(at, nullptr, 1, nullptr), Meas(staff, col));
        return m;
    }
};

}  // namespace

TEST_F(TextTempTest, NewTextStream) {
    CTempTextMsg text;
    text.m_bSpriteValid = 1;
    text.Initialize("ab", 3, 12, 1);
    EXPECT_EQ(Bytes(text), std::vector<int>({0x01, 0xFE, 0xFF, 0x02, 0x03, 0x00, 0x03, 0x01, 0x04, 0x0C,
                                             0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                                             0x00, 0x09, 0x00, 0x00, 0x06, 0x02, 0x00, 0x61, 0x62}));
    EXPECT_EQ(std::vector<int>({text.m_byKind, text.m_byVoice, text.m_nValue, text.m_nHeadType, text.m_wLengthCode,
                                text.m_nX, text.m_nY, text.m_nCx, text.m_nCy, text.m_bSpriteValid}),
              std::vector<int>({6, 1, 0, 256, 0, -100, -100, 20, 20, 0}));
    // No text: the stream ends with an empty text item.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        text.Initialize(empty, 0, 10, 0);
        const auto b = Bytes(text);
        ASSERT_EQ(b.size(), 27u);
        EXPECT_EQ(std::vector<int>(b.end() - 3, b.end()), std::vector<int>({0x06, 0x00, 0x00}));
    }
    // A text longer than a head block can hold keeps its beginning: the block is full.
    const std::string huge(40000, 'x');
    text.Initialize(huge.c_str(), 0, 10, 0);
    ASSERT_EQ(text.m_wHeadLen, 32767);
    EXPECT_EQ(GetLE16(text.m_pHead + 25), 32767 - 27);
}

// A new text box placed by a gesture keeps its own text, frame word and shown flag; on a
// page without lines it lands in page pixels, moved by the mouse's travel.
TEST_F(TextTempTest, NewTextKeepsItsStream) {
    CQNPage* empty = AddEmptyPage();
    doc->m_nCurPage = 1;
    CTempTextMsg text;
    text.Initialize("ab", 3, 12, 1);
    const auto stream = Bytes(text);
    // Grabbed 5 inside its anchor (-100, -100), dropped 130 right and 140 down.
    ASSERT_EQ(PlayGesture(text, *doc, nullptr, {ViewOf(empty, -95, -95), ViewOf(empty, 35, 45)}), 1);
    ASSERT_EQ(empty->GetMsgNum(), 1);
    const CQNMsg& m = *empty->GetMsg(0);
    EXPECT_EQ(Place(m), std::vector<int>({6, 30, 40, 20, 20}));
    EXPECT_EQ(Bytes(m), stream);
    EXPECT_EQ(m.m_nHeadType, 256);
    EXPECT_EQ(m.m_nValue, 0);
    EXPECT_EQ(m.m_dwColor, RGB(200, 0, 0));
}

// The grab stays constant: P follows the mouse at the distance it had at the press, Q
// at the box's size from it.
TEST_F(TextTempTest, TheGrabIsKept) {
    CTempTextMsg text;
    text.Initialize("ab", 0, 12, 0);
    text.m_byParentType = QNOBJ_PAGE;
    text.m_nX = 30;
    text.m_nY = 40;
    const POINT anchor = ViewOf(page0(), 30, 40);
    ASSERT_EQ(text.BeginDrag(CPoint(anchor.x + 7, anchor.y + 5), doc.get(), 100, nullptr, 0), 1);
    EXPECT_EQ(text.m_ptP, CPoint(anchor));
    EXPECT_EQ(text.m_ptQ, CPoint(anchor.x + 20, anchor.y + 20));
    EXPECT_EQ(text.m_ptR, CPoint(7, 5));
    text.Drag(&dc, CPoint(300, 310));
    text.Drag(&dc, CPoint(320, 300));
    EXPECT_EQ(text.m_ptP, CPoint(313, 295));
    EXPECT_EQ(text.m_ptQ, CPoint(333, 315));
}

// A text of a measure goes to the measure under its new place (x in 1/256, y at 100 %:
// doubled on the 50 % staff); one of the page stays on the page, even over lines.
TEST_F(TextTempTest, MovedTextsLandInMeasureOrPage) {
    CTempTextMsg model;
    model.Initialize("Allegro", 0, 12, 1);
    CQNMsg proto;
    static_cast<CQNMsg&>(proto) = model;
    proto.m_nX = 64;  // 55 right of the second measure's bar line
    proto.m_nY = -20;
    proto.m_nCx = 50;
    CQNMsg* stored = InMeasure(proto, 0, 1);
    const POINT o = Origin(), at = At(Line(0, 0), 0, 1, 64, -20);
    ASSERT_EQ(at.x, 256);
    CTempTextMsg temp;
    static_cast<CQNMsg&>(temp) = *stored;  // the host copies the grabbed text in
    ASSERT_EQ(PlayGesture(temp, *doc, nullptr, {{o.x + at.x + 3, o.y + at.y + 2}, {o.x + at.x + 3, o.y + at.y + 102}},
                          stored, 0),
              1);
    EXPECT_EQ(Meas(0, 1)->GetMsgNum(), 0);
    ASSERT_EQ(Meas(1, 1)->GetMsgNum(), 1);
    const CQNMsg& moved = *Meas(1, 1)->GetMsg(0);
    EXPECT_EQ(Place(moved), std::vector<int>({6, 64, -40, 50, 20}));  // 20 above the small staff's line
    EXPECT_EQ(Bytes(moved), Bytes(model));
    EXPECT_EQ(doc->m_pCurMeas, Meas(1, 1));
    EXPECT_EQ(doc->Feedback(), 1);
    ASSERT_EQ(Meas(0, 1)->GetMsgNum(), 1);
    EXPECT_EQ(Place(*Meas(0, 1)->GetMsg(0)), std::vector<int>({6, 64, -20, 50, 20}));

    proto.m_nX = 250;
    proto.m_nY = 230;
    CQNMsg* pageText = doc->AddMsg(page0(), &proto, 1, 0);
    ASSERT_NE(pageText, nullptr);
    CTempTextMsg pageTemp;
    static_cast<CQNMsg&>(pageTemp) = *pageText;
    ASSERT_EQ(PlayGesture(pageTemp, *doc, nullptr, {{o.x + 250, o.y + 230}, {o.x + 260, o.y + 200}}, pageText, 0), 1);
    ASSERT_EQ(page0()->GetMsgNum(), 1);
    EXPECT_EQ(Place(*page0()->GetMsg(0)), std::vector<int>({6, 260, 200, 50, 20}));
    EXPECT_EQ(Meas(1, 1)->GetMsgNum(), 0);
}

// The sprite covers the box, and the text where it is larger than the box.
TEST_F(TextTempTest, TextSpriteRectangle) {
    CTempTextMsg text;
    text.Initialize("ab", 0, 12, 0);
    text.m_nCx = 300;
    text.m_nCy = 200;
    ASSERT_EQ(text.BeginDrag(CPoint(0, 0), doc.get(), 100, nullptr, 0), 1);
    DrawOnce(text);
    EXPECT_EQ(R(text.GetBoundingRect()), R(CRect(-10, -10, 310, 210)));
    EXPECT_EQ(text.m_bSpriteValid, 1);
    ASSERT_FALSE(rec->Of(platform::RecordedOp::Text).empty());
    for (const auto* call : rec->Of(platform::RecordedOp::Text)) EXPECT_EQ(call->state.rop2, R2_NOTXORPEN);

    // As a host's drag builds it: the measuring pass draws far off the view, which must
    // not count as width; the box (frame word 256) is not widened by the margins either.
    CTempTextMsg dragged;
    dragged.Initialize("a", 0, 8, 0);
    dragged.m_byParentType = QNOBJ_PAGE;
    dragged.m_nCx = 300;
    dragged.m_nCy = 200;
    ASSERT_EQ(dragged.BeginDrag(CPoint(100, 100), doc.get(), 100, nullptr, 0), 1);
    dragged.Drag(&dc, CPoint(110, 120));
    EXPECT_EQ(R(dragged.GetBoundingRect()), R(CRect(-10, -10, 310, 210)));

    CTempTextMsg small;
    small.Initialize("a long line of text", 0, 12, 0);
    small.m_nCx = small.m_nCy = 1;
    ASSERT_EQ(small.BeginDrag(CPoint(0, 0), doc.get(), 100, nullptr, 0), 1);
    DrawOnce(small);
    EXPECT_GT(small.GetBoundingRect().right, 100);
    EXPECT_GT(small.GetBoundingRect().bottom, 11);
    // Later calls draw with the rectangle unchanged.
    small.m_nCx = 500;
    DrawOnce(small);
    EXPECT_LT(small.GetBoundingRect().right, 500);
}

// A dynamic goes to the measure under the point, its y at 100 % of that staff's size,
// or to a page without lines in page pixels; it keeps its length code.
TEST_F(TextTempTest, DynamicLandsInMeasureOrPage) {
    struct Case {
        const char* name;
        bool linesPage;
        POINT to;  // page point where the dynamic is dropped
        int staff;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {"on the first staff", true, {256, 130}, 0, {27, 64, -10, 0, 0}},
        {"on the 50 % staff", true, {256, 230}, 1, {27, 64, -20, 0, 0}},
        {"on a page without lines", false, {256, 230}, -1, {27, 256, 230, 0, 0}},
    };
    CQNPage* empty = AddEmptyPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_nCurPage = c.linesPage ? 0 : 1;
        CQNPage* page = c.linesPage ? page0() : empty;
        CTempDynamicMsg dyn;
        dyn.m_wLengthCode = 5;
        dyn.m_dwColor = RGB(0, 0, 9);
        dyn.m_byParentType = QNOBJ_PAGE;
        dyn.m_nX = 10;
        dyn.m_nY = 20;
        // Grabbed 4 right of its point and dropped with the same grab.
        ASSERT_EQ(PlayGesture(dyn, *doc, nullptr, {ViewOf(page, 14, 20), ViewOf(page, c.to.x + 4, c.to.y)}), 1);
        const CQNMsg* m = nullptr;
        if (c.staff < 0) {
            ASSERT_EQ(empty->GetMsgNum(), 1);
            m = empty->GetMsg(0);
        } else {
            ASSERT_EQ(Meas(c.staff, 1)->GetMsgNum(), 1);
            m = Meas(c.staff, 1)->GetMsg(0);
        }
        EXPECT_EQ(Place(*m), c.stored);
        EXPECT_EQ(m->m_wLengthCode, 5);
        EXPECT_EQ(m->m_dwColor, RGB(200, 0, 0));  // a new symbol takes the settings' colour
    }
}

// The dynamic's glyph at P in the music font; its sprite from half its width left of P.
TEST_F(TextTempTest, DynamicPreview) {
    CTempDynamicMsg dyn;
    dyn.m_wLengthCode = 3;
    dyn.m_byParentType = QNOBJ_PAGE;
    ASSERT_EQ(dyn.BeginDrag(CPoint(0, 0), doc.get(), 100, nullptr, 0), 1);
    const CPoint p = dyn.m_ptP;
    DrawOnce(dyn);
    EXPECT_EQ(Texts(), (std::vector<DrawnText>{{G(CodeDyn[3]), p.x, p.y}}));
    EXPECT_EQ(rec->calls[0].state.fontHeight, -Em());
    EXPECT_EQ(rec->calls[0].state.textAlign, static_cast<UINT>(TA_BASELINE | TA_LEFT));
    const int w = W(CodeDyn[3]), h = Em();
    EXPECT_EQ(R(dyn.GetBoundingRect()), R(CRect(-(w / 2), -(h / 2), w + w / 2, h / 2)));
}

// Without an edited mark the metronome temporary draws nothing, keeps its points and
// adds nothing.
TEST_F(TextTempTest, MetronomeWithoutAMark) {
    CTempMetronomMsg temp;
    temp.m_ptP = CPoint(1, 2);
    temp.m_ptQ = CPoint(3, 4);
    temp.m_ptR = CPoint(5, 6);
    ASSERT_EQ(temp.BeginDrag(CPoint(100, 100), doc.get(), 100, nullptr, 0), 1);
    temp.Drag(&dc, CPoint(150, 120));
    EXPECT_TRUE(rec->Of(platform::RecordedOp::Text).empty());
    EXPECT_EQ(std::vector<CPoint>({temp.m_ptP, temp.m_ptQ, temp.m_ptR}),
              std::vector<CPoint>({CPoint(1, 2), CPoint(3, 4), CPoint(5, 6)}));
    EXPECT_EQ(temp.EndDrag(CPoint(150, 120)), 0);
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 0);
    EXPECT_EQ(page0()->GetMsgNum(), 0);
}

// By its body the mark moves with its offsets; by its corner only the offsets change,
// and the score keeps the old ones until the drag ends (undo brings them back).
TEST_F(TextTempTest, MetronomeBodyAndCornerDrags) {
    struct Case {
        const char* name;
        int part;
        POINT press, step;  // relative to the mark's point; step: the mouse's travel
        std::vector<int> stored;
    };
    const Case cases[] = {
        {"body", 0, {2, 2}, {20, 10}, {QNMSG_METRONOME, 0, -20, 30, -10}},
        {"corner", 1, {31, -9}, {12, 8}, {QNMSG_METRONOME, 64, -30, 42, -2}},
    };
    const short x75 = Meas(0, 1)->AbsXToMeasX(75);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (Meas(0, 1)->GetMsgNum() > 0) Meas(0, 1)->RemoveMsgAt(0);
        CQNMsg proto;
        proto.m_byKind = QNMSG_METRONOME;
        proto.m_nX = 64;
        proto.m_nY = -30;
        proto.m_nCx = 30;
        proto.m_nCy = -10;
        proto.m_nHeadType = 3;
        proto.m_lValue = 96;
        CQNMsg* mark = InMeasure(proto, 0, 1);
        const POINT o = Origin(), at = At(Line(0, 0), 0, 1, 64, -30);
        const POINT press{o.x + at.x + c.press.x, o.y + at.y + c.press.y};
        CTempMetronomMsg temp;
        KeysHeld keys(false, false);
        ASSERT_EQ(temp.BeginDrag(press, doc.get(), 100, mark, c.part), 1);
        EXPECT_EQ(temp.m_byKind, QNMSG_METRONOME);
        temp.Drag(&dc, CPoint(press.x + c.step.x / 2, press.y + c.step.y / 2));
        temp.Drag(&dc, CPoint(press.x + c.step.x, press.y + c.step.y));
        EXPECT_EQ(std::vector<int>({mark->m_nCx, mark->m_nCy}), std::vector<int>({30, -10}));
        EXPECT_EQ(temp.EndDrag(CPoint(press.x + c.step.x, press.y + c.step.y)), 1);
        ASSERT_EQ(Meas(0, 1)->GetMsgNum(), 1);
        std::vector<int> want = c.stored;
        if (c.part == 0) want[1] = x75;
        EXPECT_EQ(Place(*Meas(0, 1)->GetMsg(0)), want);
        EXPECT_EQ(Meas(0, 1)->GetMsg(0)->m_lValue, 96);
        EXPECT_EQ(doc->Feedback(), 1);
        ASSERT_EQ(Meas(0, 1)->GetMsgNum(), 1);
        EXPECT_EQ(Place(*Meas(0, 1)->GetMsg(0)), std::vector<int>({QNMSG_METRONOME, 64, -30, 30, -10}));
    }
}

// The preview: a measuring call parked far off sizes the sprite (its baseline on P),
// then the mark is drawn at P with the NOT-XOR mix.
TEST_F(TextTempTest, MetronomePreview) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_METRONOME;
    proto.m_nX = 64;
    proto.m_nY = -30;
    proto.m_nHeadType = 3;
    proto.m_lValue = 120;
    CQNMsg* mark = InMeasure(proto, 0, 1);
    CTempMetronomMsg temp;
    ASSERT_EQ(temp.BeginDrag(CPoint(0, 0), doc.get(), 100, mark, 0), 1);
    const CPoint p = temp.m_ptP;
    DrawOnce(temp);
    const auto texts = rec->Of(platform::RecordedOp::Text);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front()->points[0].x, p.x - 1000);
    EXPECT_EQ(texts.back()->state.rop2, R2_NOTXORPEN);
    bool atP = false;
    for (const auto* call : texts) atP |= call->points[0].x == p.x && call->points[0].y == p.y;
    EXPECT_TRUE(atP);
    const CRect rc = temp.GetBoundingRect();
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.bottom, 0);
    EXPECT_GT(rc.right, 0);
    EXPECT_LT(rc.top, 0);
}
