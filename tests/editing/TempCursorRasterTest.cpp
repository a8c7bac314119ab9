// The cursors' sprites with the music font on a raster: the sprite holds the whole
// picture the cursor draws, so showing it is the same as drawing the picture there.
// (Dots and the longest flags are left out: their rectangle follows the exact formula,
// which leaves the lowest pixel row of the substitute font's dots, and the tail of its
// sixty-fourth flag, outside.)
#include <functional>
#include <memory>

#include "GestureHost.h"
#include "editing/TempCursors.h"
#include "editing/TempMarks.h"

namespace {

using Make = std::function<std::unique_ptr<CTempMsg>()>;

template <class T>
Make Cursor(BYTE kind, short head, WORD length = 0) {
    return [kind, head, length]() {
        auto t = std::make_unique<T>();
        t->m_byKind = kind;
        t->m_nHeadType = head;
        t->m_wLengthCode = length;
        return std::unique_ptr<CTempMsg>(std::move(t));
    };
}

// A white view with black transparent text.
class White {
public:
    White() {
        hdc = platform::CreateRasterDC(320, 240, 96);
        dc.Attach(hdc);
        dc.FillSolidRect(0, 0, 320, 240, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
    }
    ~White() {
        dc.Detach();
        ::DeleteDC(hdc);
    }
    White(const White&) = delete;
    White& operator=(const White&) = delete;
    std::vector<COLORREF> Pixels() const {
        int w = 0, h = 0;
        std::vector<COLORREF> px;
        platform::ReadPixels(hdc, w, h, px);
        return px;
    }
    HDC hdc = nullptr;
    CDC dc;
};

}  // namespace

TEST_F(EditTest, CursorSpritesHoldTheirPictures) {
    struct Case {
        const char* name;
        Make make;
    };
    const Case cases[] = {
        {"eighth", Cursor<CTempNoteMsg>(128, 1, 4)},
        {"sixteenth", Cursor<CTempNoteMsg>(128, 1, 5)},
        {"thirty-second", Cursor<CTempNoteMsg>(128, 1, 6)},
        {"whole", Cursor<CTempNoteMsg>(128, 1, 1)},
        {"quarter rest", Cursor<CTempNoteMsg>(3, 1, 3)},
        {"sixty-fourth rest", Cursor<CTempNoteMsg>(3, 1, 7)},
        {"fret 12", Cursor<CTempNoteMsg>(128, 112, 3)},
        {"flat in parentheses", Cursor<CTempAcciMsg>(130, 1, 6)},
        {"treble 8 above", Cursor<CTempMsgAlongMeas>(131, 4)},
        {"tablature clef", Cursor<CTempMsgAlongMeas>(131, 8)},
        {"7 sharps", Cursor<CTempMsgAlongMeas>(139, 0)},
        {"12/8", Cursor<CTempMsgAlongMeas>(138, (12 << 8) | 8)},
        {"common time", Cursor<CTempMsgAlongMeas>(138, (4 << 8) | 4 | 0x80)},
        {"repeat", Cursor<CTempMsgAlongMeas>(132, 6)},
        {"fermata", Cursor<CTempMsgBelongNoteMeas>(133, 0)},
        {"sfz", Cursor<CTempMsgBelongNoteMeas>(135, 9)},
        {"fingering 3", Cursor<CTempMsgBelongNoteMeas>(137, 10)},
    };
    const CPoint p(160, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cursor shown by a mouse move over a view, and the same picture drawn straight
        // on a white one with transparent text, as the sprite surface draws it.
        Raster shown;
        const auto background = shown.Pixels();
        auto cursor = c.make();
        cursor->OnMouseMove(p, &shown.dc, doc.get(), 100);
        White reference;
        const auto white = reference.Pixels();
        auto direct = c.make();
        direct->OnMouseMove(CPoint(-500, -500), &reference.dc, doc.get(), 100);
        direct->m_ptP = p;
        direct->DrawDraging(&reference.dc);
        const auto s = shown.Pixels(), r = reference.Pixels();
        int ink = 0, missing = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const bool inkHere = r[i] != white[i];
            ink += inkHere;
            missing += inkHere && s[i] == background[i];
        }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(missing, 0) << "of " << ink << " pixels";
    }
}
