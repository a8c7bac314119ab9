// Kernel services: file handles, temporary files, the program's path, the memory
// figure, movable memory blocks, the clock, process exit and private profile files.
//
// File handles are the layer's own objects over system descriptors; CreateFileA gives
// INVALID_HANDLE_VALUE (not null) on failure, and every call on a handle the layer did
// not give out, or one already closed, fails without touching memory.
#pragma once

#include <cstddef>

#include "Path.h"
#include "wintypes.h"

using SIZE_T = size_t;
struct OVERLAPPED;  // asynchronous I/O is not offered: pass null
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;  // accepted; nothing is buffered

// ---- file handles ------------------------------------------------------------------

// Sharing modes, security and template are accepted and ignored; flags other than the
// disposition do not change anything. Directories are never opened.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// Reads until nNumberOfBytesToRead bytes or the end of the file: a short count at the
// end is still TRUE. *lpNumberOfBytesRead (when given) is what was read, also on FALSE.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
// TRUE only when every byte was written.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
// The new position (its low 32 bits when lpDistanceToMoveHigh is given, which then
// receives the high 32 bits). INVALID_SET_FILE_POINTER, and no move, for a target
// before the start or, without lpDistanceToMoveHigh, beyond 0xFFFFFFFE.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod);
// Cuts or extends the file at the current position.
BOOL SetEndOfFile(HANDLE hFile);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
// Nothing is buffered above the system; TRUE for an open handle.
BOOL FlushFileBuffers(HANDLE hFile);
BOOL CloseHandle(HANDLE hObject);

// ---- temporary files ---------------------------------------------------------------

// The folder for temporary files with a trailing '/': the layer setting tempPath
// when set, else $TMPDIR, else /tmp. Returns the length copied; when the buffer is too
// small, copies nothing and returns the size needed including the terminator.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// Names lpPathName (a separator is added when it has none) + the first three
// characters of lpPrefixString + the low 16 bits of uUnique in upper-case hexadecimal
// + ".TMP" into lpTempFileName (MAX_PATH bytes). With uUnique non-zero nothing is
// created or checked and uUnique is returned. With uUnique 0 the numbers are tried
// until one names no existing file; that file is created empty and its number (never
// 0) returned. 0 on failure.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

namespace platform {

// Reserves a temporary file for the caller alone, named as GetTempFileNameA names it,
// starting at the number uStart (its low 16 bits; 0 counts as 1): the file is created
// only if no file of that name exists, atomically, so that two documents in two
// processes never share one; a name that is taken moves on to the next number (after
// 0xFFFF comes 1). Returns the number used and the name in lpTempFileName (MAX_PATH
// bytes), or 0 when no name could be had. With phFile the file stays open for
// reading and writing and its handle is returned there (else the file is left empty
// and closed, for the caller to open with CREATE_ALWAYS).
UINT CreateUniqueTempFile(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uStart, LPSTR lpTempFileName,
                          HANDLE* phFile = nullptr);

}  // namespace platform

// ---- program, memory, time, exit ---------------------------------------------------

// The host program's full path (hModule is ignored: the layer lives in one module).
// Returns the length copied; a name that does not fit is cut to nSize - 1 characters,
// terminated, and nSize returned. 0 when the name cannot be had.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Every figure is clamped to 0x7FFFFFFF: the engine reads dwAvailVirtual as a signed
// 32-bit number, and the free address space of a 64-bit process does not fit one.
// dwAvailVirtual is the host's memory figure (a test can force a shortage).
void GlobalMemoryStatus(MEMORYSTATUS* lpBuffer);

// Movable memory. Blocks are always zero-filled (GMEM_ZEROINIT or not). A movable
// handle is not the address of the bytes: GlobalLock gives that. A block of size 0 is
// a valid handle whose lock gives a non-null address of no bytes. A GMEM_FIXED block's
// handle is its address, as on the platform.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked, FALSE once it is unlocked (or not a block).
BOOL GlobalUnlock(HGLOBAL hMem);
// Null on success, hMem when it is not a block.
HGLOBAL GlobalFree(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// Resizes (new bytes are zero). A movable block keeps its handle; a locked block is
// only moved when uFlags has GMEM_MOVEABLE. Null on failure, the block unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);

// The host's clock (tests fix it through the default host).
void GetSystemTime(SYSTEMTIME* lpSystemTime);
void GetLocalTime(SYSTEMTIME* lpSystemTime);

// Ends the process through the host (the default host logs and exits; a test host
// may return).
void ExitProcess(UINT uExitCode);

// ---- private profile (INI) files ---------------------------------------------------
//
// Section and key names compare without regard to case. A value is read trimmed of
// surrounding blanks and of one pair of matching quotes. The first of repeated
// sections or keys counts. A file name without folder is taken from the current
// directory like any relative path (the engine always passes paths it built from its
// program folder). Writing keeps every other line of the file as it was, writes its
// own lines with CR LF, and replaces the file in one step (temporary file + rename),
// so a failure never leaves half a file.

// Copies the value (or lpDefault, trimmed of trailing blanks, when the file, section
// or key is missing) into lpReturnedString, at most nSize - 1 characters and
// terminated; returns the characters copied. With lpKeyName null the key names of
// the section, with lpAppName null the section names, are copied as a list of
// terminated strings ending in an empty one (cut to nSize - 2 when it does not fit).
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
// The value as a decimal number (or hexadecimal after "0x"), nDefault when the key is
// missing, 0 when its value does not start with a number.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// Sets key = value in the section, creating the file and the section as needed.
// A null value deletes the key, a null key deletes the whole section. Names and values
// with line breaks, and section or key names with no text, are refused (FALSE).
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
