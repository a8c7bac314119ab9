#include "Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Host.h"

namespace platform {
namespace {

std::string RealWorkingDirectory() {
    std::vector<char> buf(4096);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE || buf.size() >= (1u << 20)) return "/";
        buf.resize(buf.size() * 2);
    }
}

// Never destroyed: what a host holds until the process ends (a document, its view and
// files) goes during exit and still resolves paths.
std::string& CwdStorage() {
    static auto* cwd = new std::string(RealWorkingDirectory());
    return *cwd;
}

void ResetCurrentDirectory() { CwdStorage() = RealWorkingDirectory(); }
ResetRegistration s_reset(&ResetCurrentDirectory);

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.emplace_back(path, i, j - i);
        i = j + 1;
    }
    return parts;
}

std::string JoinComponents(const std::vector<std::string>& parts) {
    if (parts.empty()) return "/";
    std::string out;
    for (const auto& p : parts) {
        out += '/';
        out += p;
    }
    return out;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; the smallest
// such name when several differ only in case, so that the choice is repeatable.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (const dirent* e = readdir(dir)) {
        const std::string_view candidate(e->d_name);
        if (!EqualNoCase(candidate, name)) continue;
        if (!any || candidate < found) found = std::string(candidate);
        any = true;
    }
    closedir(dir);
    return any;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

const std::string& CurrentDirectory() { return CwdStorage(); }

std::string AbsolutePath(const char* path) {
    if (!path) return std::string();
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || p[0] != '/') p = CwdStorage() + "/" + p;
    // Lexical clean-up, as the engine's own path strings expect: "a/b/../c" is "a/c".
    std::vector<std::string> parts;
    for (auto& part : SplitComponents(p)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    return JoinComponents(parts);
}

std::string SystemPath(const char* path) {
    if (!path) return std::string();
    std::string exact = AbsolutePath(path);
    if (Exists(exact)) return exact;
    const std::vector<std::string> parts = SplitComponents(exact);
    std::vector<std::string> resolved;
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::string folder = JoinComponents(resolved);
        const std::string direct = (folder == "/" ? folder : folder + "/") + parts[i];
        std::string found;
        if (Exists(direct)) {
            resolved.push_back(parts[i]);
        } else if (FindNoCase(folder, parts[i], found)) {
            resolved.push_back(found);
        } else {
            break;
        }
    }
    for (; i < parts.size(); ++i) resolved.push_back(parts[i]);
    return JoinComponents(resolved);
}

std::string_view FileNamePart(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view FileTitlePart(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace platform

using platform::SystemPath;

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
    if (!lpPathName || !*lpPathName) return FALSE;
    const std::string path = SystemPath(lpPathName);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
    platform::CwdStorage() = path;
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    const std::string& cwd = platform::CurrentDirectory();
    const auto length = static_cast<DWORD>(cwd.size());
    if (!lpBuffer || nBufferLength <= length) return length + 1;
    std::memcpy(lpBuffer, cwd.c_str(), cwd.size() + 1);
    return length;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    if (!lpPathName || !*lpPathName) return FALSE;
    return mkdir(SystemPath(lpPathName).c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
    if (!lpPathName || !*lpPathName) return FALSE;
    return rmdir(SystemPath(lpPathName).c_str()) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName) return FALSE;
    const std::string path = SystemPath(lpFileName);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    return unlink(path.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (stat(SystemPath(lpFileName).c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if ((st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName) return FALSE;
    const std::string from = SystemPath(lpExistingFileName);
    const std::string to = SystemPath(lpNewFileName);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    if (errno != EINVAL && errno != ENOSYS) return FALSE;
    // A file system without no-replace renames: check first (not atomic, but rare).
    if (platform::Exists(to)) return FALSE;
    return rename(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}
