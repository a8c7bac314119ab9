// A measure of the render fixture ready for note drawing: content 256 px wide, so a
// symbol's x in 1/256 is its pixel offset, origin (100, 200) on the staff's bottom
// line, no neighbouring staves. Line spacing 8, music font 28, heads measured with the
// recording's fake metrics.
#pragma once

#include "RenderFixture.h"
#include "SymbolBuilders.h"
#include "model/QNMsg.h"

#include <ostream>

// Points compare and print as values in these tests.
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << "(" << p.x << ", " << p.y << ")"; }

class NoteRenderTest : public RenderTest {
protected:
    static constexpr LONG kOx = 100, kOy = 200;
    static constexpr int kS = 8, kF = 28;

    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        m = Meas(0, 1);
        m->m_nWidth = 256;
        View().QNSetOrgXY(kOx, kOy);
        View().m_nUpStaffY = -1;
        View().m_nDownStaffY = -1;
    }
    // A standard note of the measure at (x, y) with that length code and stem.
    CQNMsg* Note(short x, short y, WORD code = 3, LONG stem = 0, CQNObject* holder = nullptr) {
        CQNMsg* n = AddSymbol(holder ? holder : m, QNMSG_NOTE, x, y, code);
        n->m_nHeadType = 1;
        n->m_lNoteHeight = stem;
        n->m_nAcciGap = 0;
        return n;
    }
    // The width of a music-font character at 100 %.
    static LONG W(BYTE code) { return platform::FakeAdvance(kMusicFontFace, code, 32); }
    // Text outputs of any of these glyphs.
    std::vector<const platform::RecordedCall*> AnyOf(std::initializer_list<BYTE> codes) const {
        std::vector<const platform::RecordedCall*> out;
        for (const auto* c : rec->Of(platform::RecordedOp::Text))
            for (BYTE code : codes)
                if (c->text.size() == 1 && static_cast<BYTE>(c->text[0]) == code) out.push_back(c);
        return out;
    }
    static POINT At(const platform::RecordedCall* c) { return c->points[0]; }
    static UINT Align(const platform::RecordedCall* c) { return c->state.textAlign; }

    CQNMeas* m = nullptr;
};
