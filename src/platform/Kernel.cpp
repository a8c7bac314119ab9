#include "Kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Host.h"

namespace {

// ---- file handles ------------------------------------------------------------------

struct KernelFile {
    int fd;
};

// Never destroyed, nor the blocks' map below: a document a host holds until the process
// ends closes its files and frees its blocks after these would be.
std::unordered_set<const void*>& LiveFiles() {
    static auto* files = new std::unordered_set<const void*>;
    return *files;
}

KernelFile* FileOf(HANDLE h) {
    if (!h || h == INVALID_HANDLE_VALUE || !LiveFiles().count(h)) return nullptr;
    return static_cast<KernelFile*>(h);
}

HANDLE NewFileHandle(int fd) {
    auto* file = new KernelFile{fd};
    LiveFiles().insert(file);
    return file;
}

// ---- temporary names ---------------------------------------------------------------

// The next number GetTempFileNameA tries when asked for a unique name; seeded per
// process so that processes starting together do not all begin at the same name.
uint16_t TempNumberSeed() {
    return static_cast<uint16_t>((static_cast<unsigned>(getpid()) * 40503u) ^ static_cast<unsigned>(time(nullptr)));
}

uint16_t& NextTempNumber() {
    static uint16_t next = TempNumberSeed();
    return next;
}

// Puts the platform's temporary name into out: folder (+ separator) + up to three
// prefix characters + the hexadecimal number + ".TMP". False when it exceeds MAX_PATH.
bool TempName(LPCSTR path, LPCSTR prefix, uint16_t number, std::string& out) {
    out = path;
    if (!out.empty() && !platform::IsPathSeparator(out.back()))
        out += (out.find('/') == std::string::npos && out.find('\\') != std::string::npos) ? '\\' : '/';
    if (prefix) out.append(prefix, strnlen(prefix, 3));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(number));
    out += digits;
    out += ".TMP";
    return out.size() < static_cast<size_t>(MAX_PATH);
}

// O_EXCL creation of a temporary name: the fd, -1 when the name is taken (EEXIST),
// -2 on any other failure.
int CreateExclusive(const std::string& name, int access) {
    const int fd = open(platform::SystemPath(name.c_str()).c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    return errno == EEXIST ? -1 : -2;
}

// ---- movable memory ----------------------------------------------------------------

struct GlobalBlock {
    BYTE* data;
    size_t size;
    unsigned locks;
    bool moveable;
};

std::unordered_map<const void*, GlobalBlock*>& LiveBlocks() {
    static auto* blocks = new std::unordered_map<const void*, GlobalBlock*>;
    return *blocks;
}

GlobalBlock* BlockOf(HGLOBAL h) {
    if (!h) return nullptr;
    const auto it = LiveBlocks().find(h);
    return it == LiveBlocks().end() ? nullptr : it->second;
}

HGLOBAL HandleOf(GlobalBlock* block) {
    return block->moveable ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(block->data);
}

void ResetKernel() { NextTempNumber() = TempNumberSeed(); }
platform::ResetRegistration s_reset(&ResetKernel);

DWORD Clamp31(uint64_t v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(v); }

}  // namespace

// ---- file handles ------------------------------------------------------------------

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
    if (!lpFileName || !*lpFileName) return INVALID_HANDLE_VALUE;
    const bool canRead = dwDesiredAccess & GENERIC_READ;
    const bool canWrite = dwDesiredAccess & GENERIC_WRITE;
    int flags = O_CLOEXEC | (canWrite ? (canRead ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (dwCreationDisposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | (canWrite ? O_TRUNC : 0); break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING:
            if (!canWrite) return INVALID_HANDLE_VALUE;
            flags |= O_TRUNC;
            break;
        default: return INVALID_HANDLE_VALUE;
    }
    const int fd = open(platform::SystemPath(lpFileName).c_str(), flags, 0666);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return NewFileHandle(fd);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    KernelFile* file = FileOf(hFile);
    if (!file || (!lpBuffer && nNumberOfBytesToRead)) return FALSE;
    auto* out = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    BOOL ok = TRUE;
    while (done < nNumberOfBytesToRead) {
        const ssize_t n = read(file->fd, out + done, nNumberOfBytesToRead - done);
        if (n > 0) {
            done += static_cast<DWORD>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = FALSE;
            break;
        }
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return ok;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    KernelFile* file = FileOf(hFile);
    if (!file || (!lpBuffer && nNumberOfBytesToWrite)) return FALSE;
    const auto* in = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    BOOL ok = TRUE;
    while (done < nNumberOfBytesToWrite) {
        const ssize_t n = write(file->fd, in + done, nNumberOfBytesToWrite - done);
        if (n > 0) {
            done += static_cast<DWORD>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ok = FALSE;
            break;
        }
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return ok;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    KernelFile* file = FileOf(hFile);
    if (!file) return INVALID_SET_FILE_POINTER;
    const int64_t distance = lpDistanceToMoveHigh
                                 ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                        static_cast<DWORD>(lDistanceToMove))
                                 : static_cast<int64_t>(lDistanceToMove);
    int64_t base = 0;
    switch (dwMoveMethod) {
        case FILE_BEGIN: base = 0; break;
        case FILE_CURRENT: base = lseek(file->fd, 0, SEEK_CUR); break;
        case FILE_END: {
            struct stat st {};
            base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
            break;
        }
        default: return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) return INVALID_SET_FILE_POINTER;
    // Overflow of base + distance needs both near the limits, which no file reaches.
    const int64_t target = base + distance;
    if (target < 0 || (!lpDistanceToMoveHigh && target >= static_cast<int64_t>(INVALID_SET_FILE_POINTER)))
        return INVALID_SET_FILE_POINTER;
    if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE hFile) {
    KernelFile* file = FileOf(hFile);
    if (!file) return FALSE;
    const off_t position = lseek(file->fd, 0, SEEK_CUR);
    return (position >= 0 && ftruncate(file->fd, position) == 0) ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    KernelFile* file = FileOf(hFile);
    struct stat st {};
    if (!file || fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE hFile) { return FileOf(hFile) ? TRUE : FALSE; }

BOOL CloseHandle(HANDLE hObject) {
    KernelFile* file = FileOf(hObject);
    if (!file) return FALSE;
    LiveFiles().erase(file);
    const int rc = close(file->fd);
    delete file;
    return rc == 0 ? TRUE : FALSE;
}

// ---- temporary files ---------------------------------------------------------------

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string path = platform::Settings().tempPath;
    if (path.empty()) {
        const char* env = std::getenv("TMPDIR");
        path = (env && *env) ? env : "/tmp";
    }
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.back() != '/') path += '/';
    const auto length = static_cast<DWORD>(path.size());
    if (!lpBuffer || nBufferLength <= length) return length + 1;
    std::memcpy(lpBuffer, path.c_str(), path.size() + 1);
    return length;
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) return 0;
    std::string name;
    if (uUnique != 0) {
        if (!TempName(lpPathName, lpPrefixString, static_cast<uint16_t>(uUnique & 0xFFFF), name)) return 0;
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return uUnique;
    }
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        uint16_t& next = NextTempNumber();
        if (next == 0) next = 1;
        const uint16_t number = next++;
        if (!TempName(lpPathName, lpPrefixString, number, name)) return 0;
        const int fd = CreateExclusive(name, O_WRONLY);
        if (fd == -1) continue;
        if (fd < 0) return 0;
        close(fd);
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return number;
    }
    return 0;
}

UINT platform::CreateUniqueTempFile(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uStart, LPSTR lpTempFileName,
                                    HANDLE* phFile) {
    if (phFile) *phFile = INVALID_HANDLE_VALUE;
    if (!lpPathName || !lpTempFileName) return 0;
    uint16_t number = static_cast<uint16_t>(uStart & 0xFFFF);
    std::string name;
    for (int tries = 0; tries < 0xFFFF; ++tries, ++number) {
        if (number == 0) number = 1;
        if (!TempName(lpPathName, lpPrefixString, number, name)) return 0;
        const int fd = CreateExclusive(name, O_RDWR);
        if (fd == -1) continue;
        if (fd < 0) return 0;
        if (phFile)
            *phFile = NewFileHandle(fd);
        else
            close(fd);
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return number;
    }
    return 0;
}

// ---- program, memory, time, exit ---------------------------------------------------

DWORD GetModuleFileNameA(HMODULE, LPSTR lpFilename, DWORD nSize) {
    if (!lpFilename || nSize == 0) return 0;
    const std::string name = platform::Host().ModuleFileName();
    if (name.empty()) {
        lpFilename[0] = '\0';
        return 0;
    }
    if (name.size() < nSize) {
        std::memcpy(lpFilename, name.c_str(), name.size() + 1);
        return static_cast<DWORD>(name.size());
    }
    std::memcpy(lpFilename, name.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    return nSize;
}

void GlobalMemoryStatus(MEMORYSTATUS* lpBuffer) {
    if (!lpBuffer) return;
    MEMORYSTATUS status{};
    status.dwLength = sizeof(MEMORYSTATUS);
    const uint64_t available = platform::Host().AvailableMemory();
    struct sysinfo info {};
    uint64_t totalRam = 0, freeRam = 0, totalSwap = 0, freeSwap = 0;
    if (sysinfo(&info) == 0) {
        const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        totalRam = info.totalram * unit;
        freeRam = (info.freeram + info.bufferram) * unit;
        totalSwap = info.totalswap * unit;
        freeSwap = info.freeswap * unit;
    }
    status.dwMemoryLoad = totalRam ? static_cast<DWORD>(100 - (freeRam > totalRam ? totalRam : freeRam) * 100 / totalRam) : 0;
    status.dwTotalPhys = Clamp31(totalRam);
    status.dwAvailPhys = Clamp31(freeRam);
    status.dwTotalPageFile = Clamp31(totalRam + totalSwap);
    status.dwAvailPageFile = Clamp31(freeRam + freeSwap);
    status.dwTotalVirtual = 0x7FFFFFFF;
    status.dwAvailVirtual = Clamp31(available);
    *lpBuffer = status;
}

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    if (dwBytes > 0x7FFFFFFF) return nullptr;
    // One byte at least, so that an empty block still has an address of its own.
    auto* data = static_cast<BYTE*>(std::calloc(dwBytes ? dwBytes : 1, 1));
    if (!data) return nullptr;
    auto* block = new GlobalBlock{data, dwBytes, 0, (uFlags & GMEM_MOVEABLE) != 0};
    const HGLOBAL handle = HandleOf(block);
    LiveBlocks()[handle] = block;
    return handle;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    if (!block) return nullptr;
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    if (!block) return hMem;
    LiveBlocks().erase(hMem);
    std::free(block->data);
    delete block;
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    GlobalBlock* block = BlockOf(hMem);
    if (!block || dwBytes > 0x7FFFFFFF) return nullptr;
    if (dwBytes <= block->size) {  // shrinking stays in place
        std::memset(block->data + dwBytes, 0, block->size - dwBytes);
        block->size = dwBytes;
        return hMem;
    }
    if (block->locks > 0 && !(uFlags & GMEM_MOVEABLE)) return nullptr;
    auto* data = static_cast<BYTE*>(std::realloc(block->data, dwBytes));
    if (!data) return nullptr;
    std::memset(data + block->size, 0, dwBytes - block->size);
    LiveBlocks().erase(hMem);
    block->data = data;
    block->size = dwBytes;
    const HGLOBAL handle = HandleOf(block);
    LiveBlocks()[handle] = block;
    return handle;
}

void GetSystemTime(SYSTEMTIME* lpSystemTime) {
    if (!lpSystemTime) return;
    SYSTEMTIME local{};
    platform::Host().Now(*lpSystemTime, local);
}

void GetLocalTime(SYSTEMTIME* lpSystemTime) {
    if (!lpSystemTime) return;
    SYSTEMTIME utc{};
    platform::Host().Now(utc, *lpSystemTime);
}

void ExitProcess(UINT uExitCode) { platform::Host().ExitProcess(uExitCode); }
