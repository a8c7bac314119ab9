// The process's private fonts: AddFontResourceA / RemoveFontResourceA.
//
// A registered file's faces are found by every face look-up and by enumeration before
// anything fontconfig knows; nothing is handed to fontconfig, so removing a file
// really removes it. Registrations are counted per file: a file added twice stays
// until it has been removed twice.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Font.h"
#include "detail/FontObjects.h"
#include "Host.h"
#include "Path.h"

namespace platform {
namespace {

struct Registration {
    std::string path;  // the resolved file
    int refs = 0;
    std::vector<std::shared_ptr<const FontFace>> faces;
    // How the file was asked for (AskedAs), each time it resolved to this file: the same
    // request while the file is registered needs no search of the folders again. Every
    // view registers the music font, and a view is made for each measuring pass of a
    // line, so that a search (a directory read when the current one lacks the file)
    // cost every pass more than the pass itself.
    std::vector<std::string> asked;
};

// Never destroyed: a view a host holds until the process ends gives its fonts back
// after this list would be.
std::vector<Registration>& Registrations() {
    static auto* list = new std::vector<Registration>;
    return *list;
}

// Counts the changes of the registry, so that what is made from its faces can be kept
// until the next change.
std::atomic<unsigned long> g_registryChanges{0};

// Views made on several threads register the music font while other threads look
// faces up: every use of the list holds this (recursive: adding resolves and loads
// under it).
std::recursive_mutex& RegistryMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}
using RegistryLock = std::lock_guard<std::recursive_mutex>;

void ResetRegistry() {
    RegistryLock lock(RegistryMutex());
    Registrations().clear();
    ++g_registryChanges;
}
const ResetRegistration kResetRegistry(&ResetRegistry);

bool IsFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The folders a bare font file name is looked for in, after the current directory.
std::vector<std::string> FontFolders() {
    std::vector<std::string> folders = Settings().fontFolders;
    const std::string program = Host().ModuleFileName();
    const size_t slash = program.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string dir = slash == 0 ? std::string("/") : program.substr(0, slash);
        folders.push_back(dir);
        folders.push_back(JoinPath(dir, "fonts"));
    }
    if (const char* env = std::getenv("KESTRUNE_FONT_DIR"); env && *env) folders.push_back(env);
    return folders;
}

Registration* Find(const std::string& path) {
    for (auto& r : Registrations())
        if (r.path == path) return &r;
    return nullptr;
}

// A request for a file by name, with all that its resolution depends on: the current
// directory, the font folders and the program's file.
std::string AskedAs(const char* name) {
    std::string key = CurrentDirectory();
    key += '\n';
    key += name;
    for (const std::string& folder : Settings().fontFolders) key += '\n' + folder;
    key += '\n' + Host().ModuleFileName();
    if (const char* env = std::getenv("KESTRUNE_FONT_DIR")) key += '\n' + std::string(env);
    return key;
}

// The registration the same request resolved to, while its file is still there.
Registration* FindAsked(const std::string& key) {
    for (auto& r : Registrations())
        for (const std::string& k : r.asked)
            if (k == key) return IsFile(r.path) ? &r : nullptr;
    return nullptr;
}

void NoteAsked(Registration& r, std::string key) {
    for (const std::string& k : r.asked)
        if (k == key) return;
    r.asked.push_back(std::move(key));
}

}  // namespace

// The folders are given at build time relative to the library's own folder, so that a
// library installed under any prefix (or moved with its data) finds its fonts.
std::vector<std::string> LibraryFontFolders() {
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || !info.dli_fname) return {};
    std::error_code error;
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
    if (error) return {};
    std::vector<std::string> folders;
    for (const char* relative : std::initializer_list<const char*>{
#ifdef KESTRUNE_FONT_DIR_INSTALLED
             KESTRUNE_FONT_DIR_INSTALLED,
#endif
#ifdef KESTRUNE_FONT_DIR_BUILD
             KESTRUNE_FONT_DIR_BUILD,
#endif
         }) {
        const std::filesystem::path folder = (library.parent_path() / relative).lexically_normal();
        if (std::filesystem::is_directory(folder, error)) folders.push_back(folder.string());
    }
    return folders;
}

std::string ResolveFontFile(const std::string& name) {
    if (name.empty()) return std::string();
    // A name with a folder part is taken as written (relative to the current directory);
    // a bare name is looked for in the current directory, then in the font folders.
    const std::string here = SystemPath(name.c_str());
    if (IsFile(here)) return here;
    bool bare = true;
    for (char c : name)
        if (IsPathSeparator(c)) bare = false;
    if (!bare) return std::string();
    for (const std::string& folder : FontFolders()) {
        const std::string candidate = SystemPath(JoinPath(folder, name).c_str());
        if (IsFile(candidate)) return candidate;
    }
    return std::string();
}

unsigned long RegistryChanges() { return g_registryChanges; }

std::vector<std::shared_ptr<const FontFace>> RegisteredFaces() {
    std::vector<std::shared_ptr<const FontFace>> faces;
    RegistryLock lock(RegistryMutex());
    for (const auto& r : Registrations()) faces.insert(faces.end(), r.faces.begin(), r.faces.end());
    return faces;
}

}  // namespace platform

int AddFontResourceA(LPCSTR lpszFilename) {
    if (!lpszFilename) return 0;
    platform::RegistryLock lock(platform::RegistryMutex());
    std::string asked = platform::AskedAs(lpszFilename);
    if (platform::Registration* r = platform::FindAsked(asked)) {
        ++r->refs;
        return static_cast<int>(r->faces.size());
    }
    const std::string path = platform::ResolveFontFile(lpszFilename);
    if (path.empty()) return 0;
    if (platform::Registration* r = platform::Find(path)) {
        ++r->refs;
        platform::NoteAsked(*r, std::move(asked));
        return static_cast<int>(r->faces.size());
    }
    platform::Registration r;
    r.path = path;
    r.refs = 1;
    r.asked.push_back(std::move(asked));
    const int count = platform::CountFontFaces(path);
    for (int i = 0; i < count; ++i)
        if (auto face = platform::LoadFontFace(path, i)) r.faces.push_back(face);
    if (r.faces.empty()) return 0;
    const int added = static_cast<int>(r.faces.size());
    platform::Registrations().push_back(std::move(r));
    ++platform::g_registryChanges;
    return added;
}

BOOL RemoveFontResourceA(LPCSTR lpszFilename) {
    if (!lpszFilename) return FALSE;
    platform::RegistryLock lock(platform::RegistryMutex());
    // The same resolution as adding; a file deleted since is still known by its path.
    std::string path;
    if (const platform::Registration* r = platform::FindAsked(platform::AskedAs(lpszFilename)))
        path = r->path;
    else
        path = platform::ResolveFontFile(lpszFilename);
    if (path.empty() || !platform::Find(path)) {
        const std::string name(lpszFilename);
        for (const auto& r : platform::Registrations()) {
            const std::string_view base = platform::FileNamePart(r.path);
            if (r.path == platform::AbsolutePath(lpszFilename) || platform::EqualNoCase(base, name)) {
                path = r.path;
                break;
            }
        }
    }
    auto& list = platform::Registrations();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->path != path) continue;
        if (--it->refs <= 0) {
            list.erase(it);
            ++platform::g_registryChanges;
        }
        return TRUE;
    }
    return FALSE;
}
