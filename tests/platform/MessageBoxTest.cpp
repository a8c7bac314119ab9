#include <gtest/gtest.h>

#include "Host.h"
#include "Kernel.h"
#include "PlatformFixture.h"
#include "User.h"

namespace {

class MessageBoxTest : public PlatformTest {};

// What the library does when memory runs out: ask, and end the process only on Yes.
void ReportOutOfMemory() {
    if (AfxMessageBox("Out of Memory !!!", MB_YESNO) == IDYES) ExitProcess(0);
}

TEST_F(MessageBoxTest, UnansweredQuestionsChangeNothing) {
    EXPECT_EQ(AfxMessageBox("Out of Memory !!!", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Error: There is no enough resource.", nullptr, MB_OK), IDOK);

    const auto& log = platform::EventLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, platform::HostEvent::MessageBox);
    EXPECT_EQ(log[0].text, "Out of Memory !!!");
    EXPECT_EQ(log[0].type, MB_YESNO);
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[1].type, MB_OK);
    EXPECT_EQ(log[1].caption, "Error");
}

TEST_F(MessageBoxTest, QueuedAnswersAreUsedInOrder) {
    platform::DefaultHost().messageBoxAnswers = {IDYES, IDCANCEL};
    EXPECT_EQ(AfxMessageBox("first", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("second", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("third", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, OutOfMemoryEndsTheProcessOnlyOnYes) {
    ReportOutOfMemory();  // nobody answers: No, and the process goes on
    for (const auto& e : platform::EventLog()) EXPECT_NE(e.kind, platform::HostEvent::Exit);

    // A fresh child process: what earlier tests left in this one must not decide its exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::DefaultHost().messageBoxAnswers.push_back(IDYES);
            ReportOutOfMemory();
            std::exit(3);  // not reached when the answer ends the process
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageBoxTest, BoxesByStringNumberRecordTheNumber) {
    platform::DefaultHost().strings[61921] = "The file cannot be read.";
    EXPECT_EQ(AfxMessageBox(61921), IDOK);
    EXPECT_EQ(AfxMessageBox(61923, MB_YESNO), IDNO);  // not in the table: empty prompt

    std::vector<platform::HostEvent> boxes;
    for (const auto& e : platform::EventLog())
        if (e.kind == platform::HostEvent::MessageBox) boxes.push_back(e);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].id, 61921u);
    EXPECT_EQ(boxes[0].text, "The file cannot be read.");
    EXPECT_EQ(boxes[1].id, 61923u);
    EXPECT_EQ(boxes[1].text, "");
    EXPECT_EQ(boxes[1].type, MB_YESNO);
}

TEST_F(MessageBoxTest, BeepsKeysAndCursorGoThroughTheHost) {
    MessageBeep(0x00FFFFFF);
    MessageBeep(static_cast<UINT>(-1));
    const auto& log = platform::EventLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, platform::HostEvent::Beep);
    EXPECT_EQ(log[0].type, 0x00FFFFFFu);
    EXPECT_EQ(log[1].type, 0xFFFFFFFFu);

    EXPECT_EQ(GetKeyState(VK_MENU), 0);
    platform::DefaultHost().keyStates[VK_MENU] = static_cast<SHORT>(0x8000);
    EXPECT_LT(GetKeyState(VK_MENU), 0);  // the high bit: held down
    platform::DefaultHost().keyStates[VK_SHIFT] = 0x0001;
    EXPECT_EQ(GetKeyState(VK_SHIFT), 1);  // toggled only

    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

}  // namespace
