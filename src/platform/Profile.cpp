// Private profile (INI) files: "[section]" lines, "key=value" lines, ";" comments.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Kernel.h"
#include "Path.h"

namespace {

// Profile files are small; anything beyond this is not one and is left alone.
constexpr off_t kMaxProfileSize = 16 * 1024 * 1024;

struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", or "" for a last line without one
};

enum class Kind { Other, Section, Key };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// What a line is; name receives the section or key name, value the raw value.
Kind Classify(const std::string& text, std::string_view& name, std::string_view& value) {
    const std::string_view line = Trim(text);
    if (line.empty() || line.front() == ';') return Kind::Other;
    if (line.front() == '[') {
        const size_t close = line.find(']');
        name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return Kind::Section;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return Kind::Other;
    name = Trim(line.substr(0, eq));
    value = line.substr(eq + 1);
    return Kind::Key;
}

// The lines of the file; false when it exists but cannot be read (or is too long).
// A missing file is an empty one.
bool ReadLines(const std::string& path, std::vector<Line>& lines, bool& exists, mode_t& mode) {
    lines.clear();
    exists = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileSize) {
        close(fd);
        return false;
    }
    exists = true;
    mode = st.st_mode & 07777;
    std::string content;
    char chunk[8192];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            content.append(chunk, static_cast<size_t>(n));
            if (content.size() > static_cast<size_t>(kMaxProfileSize)) break;
        } else if (n == 0 || errno != EINTR) {
            if (n < 0) {
                close(fd);
                return false;
            }
            break;
        }
    }
    close(fd);
    if (content.size() > static_cast<size_t>(kMaxProfileSize)) return false;
    size_t start = 0;
    while (start < content.size()) {
        const size_t nl = content.find('\n', start);
        Line line;
        if (nl == std::string::npos) {
            line.text = content.substr(start);
            start = content.size();
        } else {
            const bool cr = nl > start && content[nl - 1] == '\r';
            line.text = content.substr(start, nl - start - (cr ? 1 : 0));
            line.eol = cr ? "\r\n" : "\n";
            start = nl + 1;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

// First line of the section's body and one past its last line; false when absent.
bool FindSection(const std::vector<Line>& lines, std::string_view section, size_t& header, size_t& end) {
    std::string_view name, value;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Classify(lines[i].text, name, value) != Kind::Section || !platform::EqualNoCase(name, section)) continue;
        header = i;
        end = i + 1;
        while (end < lines.size() && Classify(lines[end].text, name, value) != Kind::Section) ++end;
        return true;
    }
    return false;
}

bool FindKey(const std::vector<Line>& lines, size_t from, size_t to, std::string_view key, size_t& at,
             std::string_view* rawValue = nullptr) {
    std::string_view name, value;
    for (size_t i = from; i < to; ++i) {
        if (Classify(lines[i].text, name, value) != Kind::Key || !platform::EqualNoCase(name, key)) continue;
        at = i;
        if (rawValue) *rawValue = value;
        return true;
    }
    return false;
}

std::string CleanValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// The value of section/key; false when the file, the section or the key is missing.
bool LookUp(LPCSTR app, LPCSTR key, LPCSTR file, std::string& value) {
    if (!app || !key || !file || !*file) return false;
    std::vector<Line> lines;
    bool exists = false;
    mode_t mode = 0;
    if (!ReadLines(platform::SystemPath(file), lines, exists, mode)) return false;
    size_t header = 0, end = 0, at = 0;
    std::string_view raw;
    if (!FindSection(lines, Trim(app), header, end) || !FindKey(lines, header + 1, end, Trim(key), at, &raw)) return false;
    value = CleanValue(raw);
    return true;
}

// Copies a list of names, each terminated, closed by an empty one; a list that does
// not fit is cut and still closed by two terminators.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
    std::string list;
    for (const auto& n : names) {
        list += n;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

bool HasLineBreak(LPCSTR s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// Writes the lines to a new file beside path and renames it over path.
bool WriteLines(const std::string& path, const std::vector<Line>& lines, bool exists, mode_t mode) {
    std::string content;
    for (const auto& l : lines) content += l.text + l.eol;
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".~%ld.%u", static_cast<long>(getpid()), ++counter);
        temp = path + suffix;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = !exists || fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            ok = false;
    }
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;

    if (!lpAppName || !lpKeyName) {  // a list of section or key names
        std::vector<std::string> names;
        std::vector<Line> lines;
        bool exists = false;
        mode_t mode = 0;
        if (lpFileName && *lpFileName && ReadLines(platform::SystemPath(lpFileName), lines, exists, mode)) {
            std::string_view name, value;
            size_t header = 0, end = lines.size();
            const bool all = !lpAppName;
            if (all || FindSection(lines, Trim(lpAppName), header, end)) {
                for (size_t i = all ? 0 : header + 1; i < end; ++i)
                    if (Classify(lines[i].text, name, value) == (all ? Kind::Section : Kind::Key))
                        names.emplace_back(name);
            }
        }
        return CopyList(names, lpReturnedString, nSize);
    }

    std::string value;
    if (!LookUp(lpAppName, lpKeyName, lpFileName, value)) {
        std::string_view def = lpDefault ? lpDefault : "";
        while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
        value = std::string(def);
    }
    const size_t n = value.size() < nSize - 1 ? value.size() : nSize - 1;
    std::memcpy(lpReturnedString, value.data(), n);
    lpReturnedString[n] = '\0';
    return static_cast<DWORD>(n);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    std::string value;
    if (!LookUp(lpAppName, lpKeyName, lpFileName, value)) return static_cast<UINT>(nDefault);
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    unsigned base = 10;
    if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    UINT result = 0;  // wraps like the 32-bit arithmetic it stands for
    for (; i < value.size(); ++i) {
        const char c = platform::AsciiLower(value[i]);
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            break;
        result = result * base + digit;
    }
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName || !lpFileName || !*lpFileName) return FALSE;
    if (HasLineBreak(lpAppName) || HasLineBreak(lpKeyName) || HasLineBreak(lpString)) return FALSE;
    const std::string_view section = Trim(lpAppName);
    if (section.empty() || (lpKeyName && Trim(lpKeyName).empty())) return FALSE;

    std::string path = platform::SystemPath(lpFileName);
    // Replace the file a symbolic link points to, not the link.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    std::vector<Line> lines;
    bool exists = false;
    mode_t mode = 0;
    if (!ReadLines(path, lines, exists, mode)) return FALSE;

    size_t header = 0, end = 0, at = 0;
    const bool haveSection = FindSection(lines, section, header, end);
    const std::string_view key = lpKeyName ? Trim(lpKeyName) : std::string_view();
    const bool haveKey = haveSection && lpKeyName && FindKey(lines, header + 1, end, key, at);

    if (!lpKeyName) {  // delete the section with everything in it
        if (!haveSection) return TRUE;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
    } else if (!lpString) {  // delete the key
        if (!haveKey) return TRUE;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        const std::string entry = std::string(key) + "=" + lpString;
        if (haveKey) {
            lines[at].text = entry;
        } else {
            size_t insertAt = lines.size();
            if (haveSection) {
                // After the section's last non-blank line, before blank lines that
                // separate it from the next one.
                insertAt = end;
                while (insertAt > header + 1 && Trim(lines[insertAt - 1].text).empty()) --insertAt;
            }
            std::vector<Line> added;
            if (!haveSection) added.push_back({"[" + std::string(section) + "]", "\r\n"});
            added.push_back({entry, "\r\n"});
            if (insertAt > 0 && lines[insertAt - 1].eol.empty()) lines[insertAt - 1].eol = "\r\n";
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
        }
    }
    return WriteLines(path, lines, exists, mode) ? TRUE : FALSE;
}
