// The sprite temporaries' pictures on a recording device context: what each drawing call
// writes, where, in which font and alignment, and that it leaves no font or pen alive
// and the context's mix and alignment as it found them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditFixture.h"
#include "RecordingDC.h"
#include "editing/TempMsg.h"

// One text written: its bytes and reference point.
struct DrawnText {
    std::string text;
    LONG x, y;
    bool operator==(const DrawnText&) const = default;
};

inline void PrintTo(const DrawnText& o, std::ostream* os) {
    *os << "{";
    for (unsigned char c : o.text) *os << "0x" << std::hex << int(c) << std::dec << " ";
    *os << "at " << o.x << "," << o.y << "}";
}

class CursorTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        hdc = platform::CreateRecordingDC(96);
        ASSERT_TRUE(dc.Attach(hdc));
        rec = platform::RecordingOf(hdc);
    }
    void TearDown() override {
        dc.Detach();
        ::DeleteDC(hdc);
        EditTest::TearDown();
    }

    // One drawing call on the recording alone; the context enters with an alignment and
    // a mix no temporary uses, and must leave with them.
    void DrawOnce(CTempMsg& t) {
        dc.SetTextAlign(TA_TOP | TA_RIGHT);
        dc.SetROP2(R2_MERGEPEN);
        rec->Clear();
        const int objects = platform::LiveGdiObjectCount();
        t.DrawDraging(&dc);
        EXPECT_EQ(platform::LiveGdiObjectCount(), objects) << "a font or pen stays alive";
        EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_TOP | TA_RIGHT));
        EXPECT_EQ(dc.GetROP2(), R2_MERGEPEN);
    }

    // A cursor's picture as a sprite build makes it: the measuring call far off, then the
    // drawing call at p, which is the one recorded.
    void Picture(CTempMsg& t, CPoint p) {
        ASSERT_EQ(t.BeginDrag(p, doc.get(), 100, nullptr, 0), 1);
        t.m_ptP = CPoint(-1000, -1000);
        t.DrawDraging(&dc);
        t.m_ptP = p;
        DrawOnce(t);
    }

    using Out = DrawnText;
    // The texts written, in order.
    std::vector<Out> Texts() const {
        std::vector<Out> v;
        for (const platform::RecordedCall* c : rec->Of(platform::RecordedOp::Text))
            v.push_back({c->text, c->points[0].x, c->points[0].y});
        return v;
    }
    static std::string G(BYTE code) { return std::string(1, static_cast<char>(code)); }

    // The music font's em at the document's staff size (96 dpi), and a glyph's advance.
    int Em() const { return MulDiv(doc->m_nStaffPoint * 10, 96, 720); }
    int W(BYTE code, int em = 0) const { return platform::FakeAdvance("ZelkovaA", code, em ? em : Em()); }

    HDC hdc = nullptr;
    CDC dc;
    platform::Recording* rec = nullptr;
};
