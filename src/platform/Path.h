// Paths, the current directory and directory entries.
//
// The engine builds paths with '\' and expects names to match whatever their case, as
// on the system it was written for. Every entry point of the layer that touches the
// file system passes its path through platform::SystemPath, which turns '\' into '/',
// resolves a relative path against the layer's own current directory and, when the
// exact path does not exist, looks each component up without regard to case.
//
// The current directory is the layer's, not the process's: SetCurrentDirectoryA never
// calls chdir, so the host program and tests running side by side are not disturbed.
#pragma once

#include <string>
#include <string_view>

#include "wintypes.h"

// Security descriptors do not exist here; the record is accepted and ignored.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Makes lpPathName the current directory; FALSE (and no change) when it is not an
// existing directory.
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
// Copies the current directory ('/'-separated, no trailing separator except for "/")
// and returns its length; when the buffer is too small, copies nothing and returns the
// size needed including the terminator.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
// One directory, not its parents; FALSE when it exists already.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Only an empty directory.
BOOL RemoveDirectoryA(LPCSTR lpPathName);
// Only a file, never a directory.
BOOL DeleteFileA(LPCSTR lpFileName);
// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL (with FILE_ATTRIBUTE_READONLY when
// nobody may write it); INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD GetFileAttributesA(LPCSTR lpFileName);
// Renames a file or directory; fails when the new name exists already.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

namespace platform {

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool EqualNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 comparing ASCII letters without case (bytes otherwise).
int CompareNoCase(std::string_view a, std::string_view b);

// The path as the file system takes it: '/' separators, absolute (relative paths
// are taken from the current directory), "." and ".." removed. Case is kept.
std::string AbsolutePath(const char* path);
// AbsolutePath, then, when that path does not exist, each component matched without
// regard to case against what is on disk. Components that match nothing are kept as
// written (a file about to be created keeps the name it was given). Empty for null.
std::string SystemPath(const char* path);

// The layer's current directory.
const std::string& CurrentDirectory();

// Parts of a path string as the caller wrote it (either separator counts).
std::string_view FileNamePart(std::string_view path);   // after the last separator
std::string_view FileTitlePart(std::string_view path);  // file name without its extension

}  // namespace platform
