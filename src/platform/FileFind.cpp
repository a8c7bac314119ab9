#include "FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "Path.h"

namespace {

// '*' any run of characters, '?' any one character; letters without regard to case.
bool WildcardMatch(std::string_view mask, std::string_view name) {
    size_t m = 0, n = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || platform::AsciiLower(mask[m]) == platform::AsciiLower(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// The rules of the platform's masks on top of plain wildcards: "*.*" is everything,
// "name." is a name without extension, and "x.*" also matches a bare "x".
bool MaskMatch(std::string_view mask, std::string_view name) {
    if (mask == "*" || mask == "*.*") return true;
    if (!mask.empty() && mask.back() == '.') {
        if (name.find('.') != std::string_view::npos && name != "." && name != "..") return false;
        return WildcardMatch(mask.substr(0, mask.size() - 1), name);
    }
    if (WildcardMatch(mask, name)) return true;
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return WildcardMatch(mask.substr(0, mask.size() - 2), name);
    return false;
}

DWORD AttributesOf(const struct stat& st) {
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if ((st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

}  // namespace

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD) {
    Close();
    std::string pattern = pstrName ? pstrName : "*.*";
    // "folder\" names the folder itself.
    while (pattern.size() > 1 && platform::IsPathSeparator(pattern.back())) pattern.pop_back();
    if (pattern.empty()) return FALSE;

    const size_t cut = pattern.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    const std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    if (mask.empty()) return FALSE;  // the root itself
    m_root = folder;
    if (m_root.empty() || !platform::IsPathSeparator(m_root[0])) m_root = platform::CurrentDirectory() + "/" + m_root;
    if (!platform::IsPathSeparator(m_root.back())) m_root += '/';

    const std::string systemFolder = platform::SystemPath(folder.empty() ? "." : folder.c_str());
    const int dirFd = open(systemFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return FALSE;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return FALSE;
    }
    const bool wildcard = mask.find_first_of("*?") != std::string::npos;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name(e->d_name);
        if (wildcard ? !MaskMatch(mask, name) : !platform::EqualNoCase(mask, name)) continue;
        struct stat st {};
        if (fstatat(dirFd, e->d_name, &st, 0) != 0 && fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // vanished meanwhile
        Entry entry;
        entry.name = std::string(name);
        entry.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
        entry.attributes = AttributesOf(st);
        m_entries.push_back(std::move(entry));
    }
    closedir(dir);  // closes dirFd too

    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        const int c = platform::CompareNoCase(a.name, b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    // Without wildcards one entry is meant; an exact spelling wins over other cases.
    if (!wildcard && m_entries.size() > 1) {
        auto exact = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == mask; });
        if (exact != m_entries.end()) std::rotate(m_entries.begin(), exact, exact + 1);
        m_entries.resize(1);
    }
    if (m_entries.empty()) {
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_index + 1 >= static_cast<int>(m_entries.size())) return FALSE;
    ++m_index;
    return m_index + 1 < static_cast<int>(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close() {
    m_entries.clear();
    m_root.clear();
    m_index = -1;
}

const CFileFind::Entry* CFileFind::Current() const {
    if (m_index < 0 || m_index >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<size_t>(m_index)];
}

CString CFileFind::GetFileName() const {
    const Entry* e = Current();
    return e ? CString(e->name) : CString();
}

CString CFileFind::GetFilePath() const {
    const Entry* e = Current();
    return e ? CString(m_root + e->name) : CString();
}

CString CFileFind::GetFileTitle() const {
    const Entry* e = Current();
    if (!e) return CString();
    const std::string_view title = platform::FileTitlePart(e->name);
    return CString(title.data(), static_cast<int>(title.size()));
}

CString CFileFind::GetRoot() const { return CString(m_root); }

DWORD CFileFind::GetLength() const {
    const Entry* e = Current();
    if (!e) return 0;
    return e->size > 0xFFFFFFFFu ? 0xFFFFFFFF : static_cast<DWORD>(e->size);
}

BOOL CFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }

BOOL CFileFind::IsDots() const {
    const Entry* e = Current();
    return (e && (e->name == "." || e->name == "..")) ? TRUE : FALSE;
}

BOOL CFileFind::IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    const Entry* e = Current();
    return (e && (e->attributes & dwMask) == dwMask) ? TRUE : FALSE;
}
