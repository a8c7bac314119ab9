// Start-up and shut-down of the library: the process-wide list of installed font
// families, the temporary-files folder, and the counter that numbers backup work
// files. The host calls KestruneInitialize once before it creates a document and
// KestruneShutdown when it is done; DllMain keeps the load-reason form of the same.
#pragma once

#include "../platform/Collections.h"
#include "../platform/String.h"
#include "../platform/wintypes.h"

// One installed face in one character set, as font enumeration reported it.
struct tagINSTALLEDFONT {
    CString strFaceName;
    CString strScript;
    BYTE byCharSet;
    BYTE byPitchAndFamily;
    int32_t nFontType;  // 0x100, plus 0x200 for TrueType or else 0x400 for a device font
};

// Owned entries, in the order reported; filled by start-up, emptied by shut-down.
extern CTypedPtrArray<CPtrArray, tagINSTALLEDFONT*> g_arrInstalledFont;
// The temporary-files folder with its trailing separator; empty before start-up.
extern char szTempDirPath[MAX_PATH];
// Numbers the backup work files of documents (incremented before use, so the first
// number given is 2). Two processes cannot collide on a number: the work file is
// created exclusively.
extern SHORT nAttachCounter;

// Builds the installed-font list and fetches the temporary folder. FALSE when no
// temporary folder can be had; nothing is then left behind. Calling it again
// rebuilds the list.
BOOL KestruneInitialize();
// Frees the installed-font list.
void KestruneShutdown();

constexpr DWORD DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1, DLL_THREAD_ATTACH = 2, DLL_THREAD_DETACH = 3;
// Attach (1) runs KestruneInitialize and answers its result; detach (0) runs
// KestruneShutdown; thread notifications do nothing. 1 unless attach fails.
BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);

// Enumeration callback of start-up: appends the face to the list in lParam (a
// CTypedPtrArray<CPtrArray, tagINSTALLEDFONT*>*) unless its character set is 77
// (Macintosh). Always 1: the enumeration goes on.
int EnumInstalledFontProc(const LOGFONTA* lpelfe, const TEXTMETRICA* lpntme, DWORD dwFontType, LPARAM lParam);

// Look-ups by face name (exact, case-sensitive; the first entry wins).
// Character set: 1 for an empty or unknown face. Pitch and family: 0 for either.
BYTE GetInstalledFontCharSet(const CString& strFace);
BYTE GetInstalledFontPitchAndFamily(const CString& strFace);
