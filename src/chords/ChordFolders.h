// Folders of the host's chord data (suffix lists, rhythm groups): a relative folder name
// lies under the program directory. The layer's current directory is left alone: the
// host and other documents may rely on it.
#pragma once

#include <memory>
#include <new>

#include "../platform/File.h"
#include "../platform/Path.h"
#include "../platform/platform.h"

extern char szCurDirectory[MAX_PATH];

inline CString FolderUnderProgram(const CString& strFolder) {
    if (szCurDirectory[0] == 0 || (!strFolder.IsEmpty() && platform::IsPathSeparator(strFolder[0])))
        return strFolder;
    return CString(szCurDirectory) + "\\" + strFolder;
}

// Makes sure the folder exists as a directory: true when it did already.
inline bool FolderExisted(const CString& strFolder) {
    const DWORD attributes = GetFileAttributesA(strFolder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    CreateDirectoryA(strFolder, nullptr);
    return false;
}

// Reads the whole file into a new buffer closed by two zero bytes, so that the text ends
// whatever the file holds. False when the file cannot be opened or the buffer cannot
// be had; nLength is the file's length, nRead the bytes read.
inline bool ReadWholeFile(const CString& strPath, std::unique_ptr<char[]>& buffer, DWORD& nLength, DWORD& nRead) {
    CFile file;
    if (!file.Open(strPath, CFile::modeRead)) return false;
    nLength = file.GetLength();
    buffer.reset(new (std::nothrow) char[static_cast<size_t>(nLength) + 2]);
    if (!buffer) return false;
    nRead = file.Read(buffer.get(), nLength);
    buffer[nRead] = 0;
    buffer[nRead + 1] = 0;
    return true;
}
