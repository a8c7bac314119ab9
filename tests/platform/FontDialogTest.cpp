#include <gtest/gtest.h>

#include <cstring>

#include "Host.h"
#include "PlatformFixture.h"
#include "User.h"

namespace {

LOGFONTA Font(const char* face, LONG height, LONG weight, BYTE italic) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A host that remembers what the dialog showed it and picks a scripted font.
class ChoosingHost : public platform::RecordingHost {
public:
    bool ChooseFont(LOGFONTA& inout, int& tenths) override {
        shownFace = inout.lfFaceName;
        shownTenths = tenths;
        inout = choice;
        tenths = choiceTenths;
        return true;
    }
    std::string shownFace;
    int shownTenths = 0;
    LOGFONTA choice{};
    int choiceTenths = 0;
};

class FontDialogTest : public PlatformTest {};

TEST_F(FontDialogTest, CancelLeavesThePresetFont) {
    LOGFONTA preset = Font("Serif", -16, FW_NORMAL, 0);
    CFontDialog dlg(&preset, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.GetFaceName(), "Serif");
    EXPECT_EQ(dlg.m_cf.lpLogFont, &dlg.m_lf);

    const auto& log = platform::EventLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, platform::HostEvent::FontDialog);
    EXPECT_EQ(log[0].text, "Serif");
    EXPECT_EQ(log[0].answer, IDCANCEL);
}

TEST_F(FontDialogTest, OkReportsSizeFaceAndStyle) {
    platform::DefaultHost().fontChoice = std::make_pair(Font("Sans", -20, FW_BOLD, 1), 150);
    LOGFONTA preset = Font("Serif", -16, FW_NORMAL, 0);
    CFontDialog dlg(&preset);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetSize(), 150);
    EXPECT_STREQ(dlg.GetFaceName(), "Sans");
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsItalic());
    EXPECT_FALSE(dlg.IsUnderline());
    LOGFONTA current{};
    dlg.GetCurrentFont(&current);
    EXPECT_EQ(current.lfHeight, -20);
    EXPECT_EQ(dlg.m_cf.lpLogFont->lfWeight, FW_BOLD);
    EXPECT_EQ(preset.lfWeight, FW_NORMAL);  // the caller's font is only read
}

// Whatever the host leaves out of size and height follows from the other at the display dpi.
TEST_F(FontDialogTest, SizeAndHeightFollowEachOther) {
    ChoosingHost host;
    platform::SetHost(&host);
    platform::Settings().displayDpiY = 96;

    LOGFONTA preset = Font("Serif", -16, FW_NORMAL, 0);
    CFontDialog dlg(&preset);
    host.choice = Font("Mono", 0, FW_SEMIBOLD, 0);
    host.choiceTenths = 240;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(host.shownFace, "Serif");
    EXPECT_EQ(host.shownTenths, 120);  // 16 px at 96 dpi is 12 points
    EXPECT_EQ(dlg.m_lf.lfHeight, -32);
    EXPECT_TRUE(dlg.IsBold());

    host.choice = Font("Mono", -24, FW_NORMAL, 0);
    host.choiceTenths = 0;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(host.shownTenths, 240);  // the previous choice presets the next
    EXPECT_EQ(dlg.GetSize(), 180);
    platform::SetHost(nullptr);
}

}  // namespace
