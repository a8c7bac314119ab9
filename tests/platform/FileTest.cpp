#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "File.h"
#include "FileFind.h"
#include "Path.h"
#include "platform.h"

namespace {

namespace fs = std::filesystem;

using FileTest = TempFolderTest;

std::string ReadAll(CFile& f) {
    std::string s(f.GetLength(), '\0');
    f.SeekToBegin();
    s.resize(f.Read(s.data(), static_cast<UINT>(s.size())));
    return s;
}

// The record writers' pattern: placeholder, payload, seek back and patch, back to the end.
void WritePatchedRecord(CFile& f) {
    f.Write("AB", 2);
    const DWORD at = f.GetPosition();
    const DWORD placeholder = 0;
    f.Write(&placeholder, 4);
    f.Write("payload", 7);
    const DWORD length = f.GetPosition() - at;
    ASSERT_EQ(f.Seek(static_cast<LONG>(at), CFile::begin), static_cast<LONG>(at));
    f.Write(&length, 4);
    EXPECT_EQ(f.SeekToEnd(), 13u);
    f.Write("Z", 1);
}

// Seeks that must fail leave the position where it was.
void CheckSeeks(CFile& f) {
    ASSERT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.Seek(4, CFile::begin), 4);
    struct Case { LONG off; UINT from; LONG want; } cases[] = {
        {-1, CFile::begin, -1}, {-5, CFile::current, -1}, {-11, CFile::end, -1}, {0, 7, -1},
        {-4, CFile::current, 0}, {-10, CFile::end, 0},     {5, CFile::end, 15},
    };
    for (const Case& c : cases) {
        const LONG before = static_cast<LONG>(f.GetPosition());
        const LONG got = f.Seek(c.off, c.from);
        EXPECT_EQ(got, c.want) << c.off << " from " << c.from;
        EXPECT_EQ(static_cast<LONG>(f.GetPosition()), c.want < 0 ? before : c.want);
    }
    char buf[4];
    EXPECT_EQ(f.Read(buf, 4), 0u) << "reading past the end";
}

TEST_F(FileTest, ShortReadAtEndReturnsTheCount) {
    Put("ten.bin", "0123456789");
    CFile f;
    ASSERT_TRUE(f.Open(Path("ten.bin").c_str(), CFile::modeRead | CFile::typeBinary));
    char buf[16];
    EXPECT_EQ(f.Read(buf, 6), 6u);
    EXPECT_EQ(f.Read(buf, 16), 4u);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(f.Read(buf, 16), 0u);
    EXPECT_FALSE(f.HasError());
}

TEST_F(FileTest, FailedSeeksDoNotMoveFileOrMemoryFile) {
    Put("ten.bin", "0123456789");
    CFile f;
    ASSERT_TRUE(f.Open(Path("ten.bin").c_str(), CFile::modeRead));
    CheckSeeks(f);
    CMemFile m;
    m.Write("0123456789", 10);
    CheckSeeks(m);
}

TEST_F(FileTest, PlaceholderPatchedInFileAndMemoryFile) {
    const std::string want = std::string("AB") + std::string("\x0b\0\0\0", 4) + "payloadZ";
    {
        CFile f;
        ASSERT_TRUE(f.Open(Path("rec.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
        WritePatchedRecord(f);
        EXPECT_FALSE(f.HasError());
    }
    EXPECT_EQ(Get("rec.bin"), want);
    CMemFile m;
    WritePatchedRecord(m);
    EXPECT_EQ(ReadAll(m), want);
}

TEST_F(FileTest, OpenFailuresAreResultsAndWriteErrorsStick) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(Path("missing.bin").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_FALSE(f.Open(dir.c_str(), CFile::modeRead)) << "a directory is not a file";
    EXPECT_FALSE(f.Open(Path("x").c_str(), CFile::modeWrite | CFile::modeReadWrite));

    Put("ro.bin", "abc");
    ASSERT_TRUE(f.Open(Path("ro.bin").c_str(), CFile::modeRead));
    f.Write("x", 1);
    EXPECT_TRUE(f.HasError());
    char c;
    EXPECT_EQ(f.Read(&c, 1), 1u);
    EXPECT_TRUE(f.HasError()) << "the flag stays set";
    f.Close();
    EXPECT_EQ(Get("ro.bin"), "abc");
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncateAndSetLengthKeepsPosition) {
    Put("f.bin", "0123456789");
    CFile f;
    ASSERT_TRUE(f.Open(Path("f.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(f.GetLength(), 10u);
    f.Seek(8, CFile::begin);
    f.SetLength(4);
    EXPECT_EQ(f.GetPosition(), 8u);
    f.Write("X", 1);  // the gap reads as zero bytes
    f.Close();
    EXPECT_EQ(Get("f.bin"), std::string("0123\0\0\0\0X", 9));
    ASSERT_TRUE(f.Open(Path("f.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST_F(FileTest, WrappedDescriptorIsNotClosedOnDelete) {
    Put("f.bin", "abc");
    const int fd = open(Path("f.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        CFile f(fd);
        char buf[3];
        EXPECT_EQ(f.Read(buf, 3), 3u);
    }
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    close(fd);
}

TEST_F(FileTest, BackslashRelativeAndCaseDifferingPathsReachTheFile) {
    const std::string before = fs::current_path().string();
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    EXPECT_EQ(fs::current_path().string(), before) << "the process directory is not changed";
    ASSERT_TRUE(CreateDirectoryA("Sub", nullptr));
    CFile f;
    ASSERT_TRUE(f.Open("Sub\\Data.Bin", CFile::modeCreate | CFile::modeWrite));
    f.Write("hi", 2);
    EXPECT_EQ(std::string(f.GetFilePath()), platform::CurrentDirectory() + "/Sub\\Data.Bin");
    EXPECT_EQ(std::string(f.GetFileName()), "Data.Bin");
    EXPECT_EQ(std::string(f.GetFileTitle()), "Data");
    f.Close();
    EXPECT_EQ(Get("Sub/Data.Bin"), "hi");
    ASSERT_TRUE(f.Open("SUB\\data.bin", CFile::modeRead)) << "case is ignored when the exact name is missing";
    EXPECT_EQ(f.GetLength(), 2u);
}

TEST_F(FileTest, CurrentDirectoryCanBeReadAndOnlyMovesToFolders) {
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    Put("file", "");
    EXPECT_FALSE(SetCurrentDirectoryA("file"));
    EXPECT_FALSE(SetCurrentDirectoryA("nowhere"));
    ASSERT_TRUE(CreateDirectoryA("a", nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA("a\\..\\a\\"));
    const std::string want = (fs::path(dir) / "a").lexically_normal().string();
    char small[4];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), want.size() + 1);
    char buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), want.size());
    EXPECT_EQ(std::string(buf), want);
}

TEST_F(FileTest, DirectoryAndFileOperationsRefuseTheWrongKind) {
    const std::string sub = Path("sub");
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr)) << "exists already";
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(DeleteFileA(sub.c_str()));
    Put("sub/f", "x");
    EXPECT_EQ(GetFileAttributesA(Path("sub/f").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(RemoveDirectoryA(sub.c_str())) << "not empty";
    Put("g", "y");
    EXPECT_FALSE(MoveFileA(Path("g").c_str(), Path("sub/f").c_str())) << "never replaces";
    EXPECT_TRUE(MoveFileA(Path("g").c_str(), Path("sub/h").c_str()));
    EXPECT_TRUE(DeleteFileA(Path("sub\\f").c_str()));
    EXPECT_TRUE(DeleteFileA(Path("sub\\h").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, MemoryFileGrowsZeroFillsAndDetaches) {
    CMemFile m(16);
    EXPECT_EQ(m.Seek(5, CFile::begin), 5);
    EXPECT_EQ(m.GetLength(), 0u) << "seeking does not grow";
    m.Write("xy", 2);
    EXPECT_EQ(ReadAll(m), std::string("\0\0\0\0\0xy", 7));
    const DWORD length = m.GetLength();
    BYTE* bytes = m.Detach();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0xy", length), 0);
    free(bytes);
    EXPECT_EQ(m.GetLength(), 0u);
}

TEST_F(FileTest, AttachedBufferIsTheContentAndCannotGrowWithoutGrowBytes) {
    BYTE buffer[4] = {'a', 'b', 'c', 'd'};
    CMemFile fixed(buffer, sizeof buffer);
    EXPECT_EQ(ReadAll(fixed), "abcd");
    fixed.Seek(2, CFile::begin);
    fixed.Write("XYZ", 3);
    EXPECT_TRUE(fixed.HasError());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd") << "nothing of it written";
    fixed.Write("X", 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abXd");
    EXPECT_EQ(fixed.Detach(), buffer);

    CMemFile growing(buffer, sizeof buffer, 8);
    EXPECT_EQ(growing.GetLength(), 0u) << "with grow bytes the buffer is room, not content";
    growing.Write("12", 2);  // fits the caller's buffer
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "12Xd");
    growing.Write("3456", 4);  // outgrows it: the content moves, the buffer stays as it was
    EXPECT_FALSE(growing.HasError());
    EXPECT_EQ(ReadAll(growing), "123456");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "12Xd");
}

TEST_F(FileTest, AMemoryFileLendsItsBytesInPlaceAndADiskFileDoesNot) {
    BYTE buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    CMemFile m(buffer, sizeof buffer);
    EXPECT_EQ(m.GetBufferPtr(CFile::bufferCheck), static_cast<UINT>(CFile::bufferDirect));
    m.Seek(1, CFile::begin);
    void* start = nullptr;
    void* max = nullptr;
    EXPECT_EQ(m.GetBufferPtr(CFile::bufferRead, 3, &start, &max), 3u);
    EXPECT_EQ(start, buffer + 1);
    EXPECT_EQ(max, buffer + 4);
    EXPECT_EQ(m.GetPosition(), 4u);
    EXPECT_EQ(m.GetBufferPtr(CFile::bufferRead, 10, &start, &max), 2u) << "only what is left";
    EXPECT_EQ(max, buffer + 6);
    EXPECT_EQ(m.GetBufferPtr(CFile::bufferRead, 1, &start, &max), 0u);
    EXPECT_EQ(m.GetPosition(), 6u);

    Put("six.bin", "abcdef");
    CFile f;
    ASSERT_TRUE(f.Open(Path("six.bin").c_str(), CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(f.GetBufferPtr(CFile::bufferCheck), 0u);
    start = buffer;
    EXPECT_EQ(f.GetBufferPtr(CFile::bufferRead, 3, &start, &max), 0u);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(f.GetPosition(), 0u);
}

class FileFindTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        for (const char* name : {"b.txt", "A.TXT", "c.dat", "readme", "a1.txt"}) Put(name, "x");
        fs::create_directory(Path("Notes"));
    }
    std::vector<std::string> Names(const std::string& pattern) {
        std::vector<std::string> names;
        CFileFind find;
        BOOL more = find.FindFile(pattern.c_str());
        while (more) {
            more = find.FindNextFile();
            names.emplace_back(find.GetFileName());
        }
        return names;
    }
};

TEST_F(FileFindTest, WildcardsIgnoreCaseAndResultsAreSorted) {
    using V = std::vector<std::string>;
    const std::string d = dir + "\\";
    struct Case { std::string pattern; V want; } cases[] = {
        {d + "*.txt", V{"A.TXT", "a1.txt", "b.txt"}},
        {d + "*.TXT", V{"A.TXT", "a1.txt", "b.txt"}},
        {d + "?.txt", V{"A.TXT", "b.txt"}},
        {d + "a*", V{"A.TXT", "a1.txt"}},
        {d + "*.", V{".", "..", "Notes", "readme"}},
        {d + "*.*", V{".", "..", "A.TXT", "a1.txt", "b.txt", "c.dat", "Notes", "readme"}},
        {d + "*.md", V{}},
        {dir + "/nowhere/*.*", V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(c.pattern), c.want) << c.pattern;
}

TEST_F(FileFindTest, LoopReportsEveryEntryWithItsParts) {
    CFileFind find;
    ASSERT_TRUE(find.FindFile((dir + "\\*.*").c_str()));
    EXPECT_EQ(std::string(find.GetFileName()), "") << "nothing current before the first step";
    int dots = 0, folders = 0, count = 0;
    BOOL more = TRUE;
    while (more) {
        more = find.FindNextFile();
        ++count;
        if (find.IsDots()) { ++dots; continue; }
        if (find.IsDirectory()) ++folders;
        if (std::string(find.GetFileName()) == "A.TXT") {
            EXPECT_EQ(std::string(find.GetFileTitle()), "A");
            EXPECT_EQ(std::string(find.GetRoot()), dir + "\\");
            EXPECT_EQ(std::string(find.GetFilePath()), dir + "\\A.TXT");
            EXPECT_EQ(find.GetLength(), 1u);
        }
    }
    EXPECT_EQ(count, 8);
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(folders, 1);
    EXPECT_FALSE(find.FindNextFile());
}

TEST_F(FileFindTest, PatternWithoutWildcardFindsTheEntryItself) {
    CFileFind find;
    ASSERT_TRUE(find.FindFile((dir + "\\notes").c_str()));
    EXPECT_FALSE(find.FindNextFile()) << "one entry only";
    EXPECT_EQ(std::string(find.GetFileName()), "Notes");
    EXPECT_TRUE(find.IsDirectory());
    ASSERT_TRUE(find.FindFile((dir + "\\readme").c_str()));
    find.FindNextFile();
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_FALSE(find.FindFile((dir + "\\missing").c_str()));
}

TEST_F(FileFindTest, RelativePatternUsesTheCurrentDirectory) {
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    EXPECT_EQ(Names("*.dat"), std::vector<std::string>{"c.dat"});
    CFileFind find;
    ASSERT_TRUE(find.FindFile("NOTES"));
    find.FindNextFile();
    EXPECT_EQ(std::string(find.GetFilePath()), platform::CurrentDirectory() + "/Notes");
}

}  // namespace
