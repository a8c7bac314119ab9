#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Kernel.h"
#include "platform.h"

namespace {

namespace fs = std::filesystem;

using KernelTest = TempFolderTest;

TEST_F(KernelTest, HandleLifecycleAsTheBackupFileUsesIt) {
    EXPECT_EQ(CreateFileA(Path("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(dir.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);

    const std::string name = dir + "\\work.tmp";
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_NE(h, nullptr);
    DWORD n = 0;
    const DWORD placeholder = 0;
    ASSERT_TRUE(WriteFile(h, &placeholder, 4, &n, nullptr));
    ASSERT_TRUE(WriteFile(h, "record", 6, &n, nullptr));
    EXPECT_EQ(n, 6u);
    EXPECT_TRUE(FlushFileBuffers(h));
    const DWORD length = 10;
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    ASSERT_TRUE(WriteFile(h, &length, 4, &n, nullptr));
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u) << "a failed move leaves the position";
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 8u);
    char buf[16];
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)) << "a short read is still a success";
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buf, 2), "rd");
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h)) << "a closed handle is no longer known";
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(Get("work.tmp"), std::string("\x0a\0\0\0record", 10));
    EXPECT_TRUE(DeleteFileA(name.c_str()));
    EXPECT_FALSE(fs::exists(Path("work.tmp")));
}

TEST_F(KernelTest, DispositionsFollowThePlatform) {
    const std::string name = Path("f");
    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WriteFile(h, "abc", 3, nullptr, nullptr);
    CloseHandle(h);
    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    h = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetFileSize(h, nullptr), 3u) << "OPEN_ALWAYS keeps the content";
    CloseHandle(h);
    h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
}

TEST_F(KernelTest, TempPathHasATrailingSeparatorAndCanBeSet) {
    char buf[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof buf, buf);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(buf[n - 1], '/');
    platform::Settings().tempPath = dir;
    EXPECT_EQ(GetTempPathA(sizeof buf, buf), dir.size() + 1);
    EXPECT_EQ(std::string(buf), dir + "/");
    char small[4] = "xyz";
    EXPECT_EQ(GetTempPathA(sizeof small, small), dir.size() + 2) << "size needed, terminator included";
    EXPECT_STREQ(small, "xyz");
}

TEST_F(KernelTest, TempFileNameWithANumberFollowsTheNamingRuleAndCreatesNothing) {
    struct Case { const char* path; const char* prefix; UINT n; std::string want; } cases[] = {
        {"/t/", "QNC", 2, "/t/QNC2.TMP"},
        {"/t", "QNC", 0x1234A, "/t/QNC234A.TMP"},            // low 16 bits, upper-case hex
        {"/t/", "QNC", 0xFFFFFFFE, "/t/QNCFFFE.TMP"},        // a sign-extended -2
        {"C:\\tmp", "QNCX", 0xAB, "C:\\tmp\\QNCAB.TMP"},     // first three prefix characters
        {"/t/", "Q", 0x10000, "/t/Q0.TMP"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        EXPECT_EQ(GetTempFileNameA(c.path, c.prefix, c.n, out), c.n);
        EXPECT_EQ(std::string(out), c.want);
    }
    char out[MAX_PATH];
    ASSERT_EQ(GetTempFileNameA(dir.c_str(), "QNC", 7, out), 7u);
    EXPECT_FALSE(fs::exists(out));
    const std::string longPath(MAX_PATH, 'a');
    EXPECT_EQ(GetTempFileNameA(longPath.c_str(), "QNC", 7, out), 0u);
}

TEST_F(KernelTest, TempFileNameWithZeroCreatesAUniqueFile) {
    char first[MAX_PATH], second[MAX_PATH];
    const UINT a = GetTempFileNameA(dir.c_str(), "QNC", 0, first);
    const UINT b = GetTempFileNameA(dir.c_str(), "QNC", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::string(first), std::string(second));
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    char name[16];
    std::snprintf(name, sizeof name, "QNC%X.TMP", a);
    EXPECT_EQ(std::string(first), dir + "/" + name);
    EXPECT_EQ(GetTempFileNameA(Path("missing").c_str(), "QNC", 0, first), 0u);
}

TEST_F(KernelTest, ReservationSkipsTakenNamesAndNeverReusesOne) {
    std::ofstream(Path("QNC5.TMP")) << "another process's work";
    char a[MAX_PATH], b[MAX_PATH];
    EXPECT_EQ(platform::CreateUniqueTempFile(dir.c_str(), "QNC", 5, a), 6u);
    EXPECT_EQ(std::string(a), Path("QNC6.TMP"));
    EXPECT_EQ(Get("QNC5.TMP"), "another process's work");
    HANDLE h = INVALID_HANDLE_VALUE;
    EXPECT_EQ(platform::CreateUniqueTempFile(dir.c_str(), "QNC", 5, b, &h), 7u);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFile(h, "x", 1, nullptr, nullptr));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Get("QNC7.TMP"), "x");
    EXPECT_EQ(platform::CreateUniqueTempFile(dir.c_str(), "QNC", 0x10000, a), 1u) << "number 0 is skipped";
    EXPECT_EQ(platform::CreateUniqueTempFile(Path("missing").c_str(), "QNC", 5, a), 0u);
}

TEST_F(KernelTest, TwoProcessesNeverReserveTheSameFile) {
    constexpr int kEach = 25;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        for (int i = 0; i < kEach; ++i) {
            char name[MAX_PATH] = {};
            platform::CreateUniqueTempFile(dir.c_str(), "QNC", 2, name);
            if (write(fds[1], name, sizeof name) != static_cast<ssize_t>(sizeof name)) _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<std::string> names;
    for (int i = 0; i < kEach; ++i) {
        char name[MAX_PATH] = {};
        ASSERT_NE(platform::CreateUniqueTempFile(dir.c_str(), "QNC", 2, name), 0u);
        names.emplace_back(name);
    }
    char name[MAX_PATH];
    while (read(fds[0], name, sizeof name) == static_cast<ssize_t>(sizeof name)) names.emplace_back(name);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(names.size(), 2u * kEach);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const auto& n : names) EXPECT_FALSE(n.empty());
}

TEST_F(KernelTest, ModuleFileNameComesFromTheHostAndIsCutToTheBuffer) {
    char buf[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(buf, n), fs::read_symlink("/proc/self/exe").string());

    platform::DefaultHost().moduleFileName = "/opt/app/notes";
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), 14u);
    EXPECT_STREQ(buf, "/opt/app/notes");
    char small[5];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_STREQ(small, "/opt");
    platform::DefaultHost().moduleFileName = "";
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
}

TEST_F(KernelTest, AvailableMemoryIsClampedToWhatA32BitSignedNumberHolds) {
    struct Case { uint64_t host; DWORD want; } cases[] = {
        {8ull << 30, 0x7FFFFFFF}, {0x80000000ull, 0x7FFFFFFF}, {0x7FFFFFFF, 0x7FFFFFFF}, {999999, 999999}, {0, 0},
    };
    for (const Case& c : cases) {
        platform::DefaultHost().availableMemory = c.host;
        MEMORYSTATUS status{};
        GlobalMemoryStatus(&status);
        EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
        EXPECT_EQ(status.dwAvailVirtual, c.want) << c.host;
        EXPECT_GE(static_cast<LONG>(status.dwTotalPhys), 0);
    }
}

TEST_F(KernelTest, EmptyMovableBlockIsAValidHandle) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    void* p = GlobalLock(h);
    EXPECT_NE(p, nullptr);
    EXPECT_FALSE(GlobalUnlock(h)) << "no longer locked";
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a freed handle is not known";
    EXPECT_EQ(GlobalFree(h), h);
}

TEST_F(KernelTest, MovableBlocksAreZeroFilledAndKeepTheirHandleWhenResized) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h) << "a movable handle is not the address";
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0) << i;
    std::memset(p, 0xAB, 64);
    EXPECT_TRUE(GlobalLock(h) != nullptr);
    EXPECT_TRUE(GlobalUnlock(h)) << "locked twice, unlocked once";
    EXPECT_FALSE(GlobalUnlock(h));
    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 4096u);
    p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(p[63], 0xAB);
    EXPECT_EQ(p[64], 0);
    EXPECT_EQ(p[4095], 0);
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr) << "a locked block does not move unless allowed";
    EXPECT_EQ(GlobalSize(h), 4096u);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block's handle is its address";
    GlobalUnlock(fixed);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST_F(KernelTest, ClockAndExitGoThroughTheHost) {
    SYSTEMTIME utc{2024, 2, 4, 29, 23, 5, 9, 0}, local{2024, 3, 5, 1, 0, 5, 9, 0};
    platform::DefaultHost().fixedUtc = utc;
    platform::DefaultHost().fixedLocal = local;
    SYSTEMTIME got{};
    GetSystemTime(&got);
    EXPECT_EQ(got.wDay, 29);
    EXPECT_EQ(got.wHour, 23);
    GetLocalTime(&got);
    EXPECT_EQ(got.wMonth, 3);
    EXPECT_EQ(got.wDay, 1);

    struct StayingHost : platform::RecordingHost {
        void ExitProcess(UINT code) override { codes.push_back(code); }
        std::vector<UINT> codes;
    } host;
    platform::SetHost(&host);
    ExitProcess(3);
    platform::SetHost(nullptr);
    EXPECT_EQ(host.codes, std::vector<UINT>{3});
}

}  // namespace
