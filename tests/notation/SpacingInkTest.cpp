// Spacing as a host runs it once the notes are in, checked on the drawn page: a flagged
// note keeps its flag clear of the next note's head at every staff size the view
// supports, on lines as laid out and on lines re-flowed by what their measures need.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "HostEntry.h"
#include "PlatformFixture.h"
#include "model/QNPage.h"

#ifdef KESTRUNE_MUSIC_FONT_PATH
namespace {

constexpr COLORREF kFlaggedColour = RGB(0, 0, 255);
constexpr COLORREF kNextColour = RGB(0, 160, 0);

// A note of the score: staff, measure, tick, length code, half line spacings above the
// bottom line, dots; the flagged note and the note after it are marked.
struct Entered {
    short staff;
    LONG meas;
    int tick;
    WORD code;
    short step;
    BYTE dots = 0;
    char role = ' ';  // 'f' flagged, 'n' the next note
};

// The demo's entry score: quarters, and in measure 4 a dotted quarter, an eighth and a
// half (E4, D4, D4); half notes in the lower staff.
std::vector<Entered> EighthBeforeHalf() {
    const short melody[] = {0, 0, 1, 2, 2, 1, 0, -1, -2, -2, -1, 0};
    std::vector<Entered> v;
    for (int i = 0; i < 12; ++i) v.push_back({0, i / 4, i % 4 * 240, 3, melody[i]});
    v.push_back({0, 3, 0, 3, 0, 1});
    v.push_back({0, 3, 360, 4, -1, 0, 'f'});
    v.push_back({0, 3, 480, 2, -1, 0, 'n'});
    for (int i = 0; i < 8; ++i) v.push_back({1, i / 2, i % 2 * 480, 2, 2});
    return v;
}

// Quarters above; below, a short note that starts between two of them (at `tick`, as a
// dotted or double-dotted quarter ends) and a half on beat 3. The short note's time has
// no place of its own in the measure column: it stands between the quarters' places.
// Heads in and just below the staff draw no ledger lines.
std::vector<Entered> ShortNoteBetweenBeats(int tick, WORD code, BYTE dots) {
    std::vector<Entered> v;
    for (LONG m = 0; m < 4; ++m) {
        for (int q = 0; q < 4; ++q) v.push_back({0, m, q * 240, 3, 2});
        v.push_back({1, m, 0, 3, 0, dots});
        v.push_back({1, m, tick, code, -1, 0, m == 3 ? 'f' : ' '});
        v.push_back({1, m, 480, 2, -1, 0, m == 3 ? 'n' : ' '});
    }
    return v;
}

class SpacingInkTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    }

    // Blank pixel columns between the flagged note's ink (its flag is its rightmost
    // part) and the next note's ink, on the first page of a two-staff score of four
    // measures to a line, entered and laid out as a host does; below 1 they touch.
    static int ClearColumns(short staffMm, bool reflow, const std::vector<Entered>& notes) {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(staffMm);
        const CQNCtrlTool& settings = doc->m_CtrlTool;
        doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy},
                                         settings.m_rcMargin, 200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
        doc->m_FileInfo.m_nMeasPerBlock = 4;
        if (doc->CreateDocument(2, 4, 1, 4, 4) != 1) return -1000;
        CQNMsg* flagged = nullptr;
        CQNMsg* next = nullptr;
        for (const Entered& e : notes) {
            CQNMsg* n = host::Note(*doc, e.staff, e.meas, e.tick, e.code, e.step, 1, e.dots);
            EXPECT_NE(n, nullptr) << "measure " << e.meas + 1 << " tick " << e.tick;
            if (e.role == 'f') flagged = n;
            if (e.role == 'n') next = n;
        }
        if (!flagged || !next) return -1000;
        host::LayOut(*doc, reflow);
        flagged->m_dwColor = kFlaggedColour;
        next->m_dwColor = kNextColour;

        constexpr int kSize = 1200;
        CDC dc;
        if (!dc.Attach(platform::CreateRasterDC(kSize, kSize, 96))) return -1000;
        dc.FillSolidRect(0, 0, kSize, kSize, RGB(255, 255, 255));
        if (doc->m_View.QNOpen(&dc, doc.get(), 0) == 1) {
            doc->m_View.QNSetOrgXY(0, 0);
            doc->m_View.QNDrawPage(*doc->GetPage(0), CRect(0, 0, kSize, kSize), 0);
            doc->m_View.QNClose();
        }
        int width = 0, height = 0;
        std::vector<COLORREF> pixels;
        const bool read = platform::ReadPixels(dc.m_hDC, width, height, pixels);
        ::DeleteDC(dc.Detach());
        if (!read) return -1000;
        // Smoothed edges blend with the paper: a pixel belongs to a note when its own
        // colour clearly leads.
        int flagRight = -1, nextLeft = width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = pixels[static_cast<size_t>(y) * width + x];
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                if (b > r + 64 && b > g + 64) flagRight = std::max(flagRight, x);
                if (g > r + 64 && g > b + 64) nextLeft = std::min(nextLeft, x);
            }
        if (flagRight < 0 || nextLeft == width) return -1000;  // a note was not drawn
        return nextLeft - flagRight - 1;
    }
};

TEST_F(SpacingInkTest, AFlagStaysClearOfTheNextHeadAtEveryStaffSize) {
    const struct {
        const char* name;
        std::vector<Entered> notes;
    } cases[] = {
        {"eighth before a half", EighthBeforeHalf()},
        {"eighth halfway between the quarters' places", ShortNoteBetweenBeats(360, 4, 1)},
        {"sixteenth late between the quarters' places", ShortNoteBetweenBeats(420, 5, 2)},
    };
    // Staves of 8, 16, 24, 32 and 40 pixels at 96 dpi.
    for (const short mm : {2, 4, 6, 9, 11})
        for (const bool reflow : {false, true})
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << mm << " mm staff" << (reflow ? ", re-flowed" : ""));
                EXPECT_GE(ClearColumns(mm, reflow, c.notes), 1);
            }
}

}  // namespace
#endif
