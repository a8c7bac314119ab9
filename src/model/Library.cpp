#include "model/Library.h"

#include <cstring>

#include "Font.h"
#include "Gdi.h"
#include "Kernel.h"

CTypedPtrArray<CPtrArray, tagINSTALLEDFONT*> g_arrInstalledFont;
char szTempDirPath[MAX_PATH] = {};
SHORT nAttachCounter = 1;

namespace {

void FreeInstalledFonts() {
    for (int i = 0; i < g_arrInstalledFont.GetSize(); ++i) delete g_arrInstalledFont.GetAt(i);
    g_arrInstalledFont.RemoveAll();
}

// Frees what a host left behind without shutting down, when the library is unloaded.
struct InstalledFontsOwner {
    ~InstalledFontsOwner() { FreeInstalledFonts(); }
} g_installedFontsOwner;

const tagINSTALLEDFONT* FindInstalled(const CString& strFace) {
    for (int i = 0; i < g_arrInstalledFont.GetSize(); ++i) {
        const tagINSTALLEDFONT* p = g_arrInstalledFont.GetAt(i);
        if (p && p->strFaceName == strFace) return p;
    }
    return nullptr;
}

}  // namespace

int EnumInstalledFontProc(const LOGFONTA* lpelfe, const TEXTMETRICA* /*lpntme*/, DWORD dwFontType, LPARAM lParam) {
    auto* list = reinterpret_cast<CTypedPtrArray<CPtrArray, tagINSTALLEDFONT*>*>(lParam);
    if (!lpelfe || !list || lpelfe->lfCharSet == MAC_CHARSET) return 1;
    // Enumeration hands the LOGFONT at the head of an ENUMLOGFONTEXA record.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEXA*>(lpelfe);
    auto* entry = new tagINSTALLEDFONT;
    entry->strFaceName = CString(lpelfe->lfFaceName, static_cast<int>(strnlen(lpelfe->lfFaceName, LF_FACESIZE)));
    const char* script = reinterpret_cast<const char*>(elf->elfScript);
    entry->strScript = CString(script, static_cast<int>(strnlen(script, LF_FACESIZE)));
    entry->byCharSet = lpelfe->lfCharSet;
    entry->byPitchAndFamily = lpelfe->lfPitchAndFamily;
    entry->nFontType = 0x100;
    if (dwFontType & TRUETYPE_FONTTYPE)
        entry->nFontType |= 0x200;
    else if (dwFontType & DEVICE_FONTTYPE)
        entry->nFontType |= 0x400;
    list->Add(entry);
    return 1;
}

BOOL KestruneInitialize() {
    FreeInstalledFonts();
    HDC hdc = GetDC(nullptr);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(hdc, &lf, EnumInstalledFontProc, reinterpret_cast<LPARAM>(&g_arrInstalledFont), 0);
    ReleaseDC(nullptr, hdc);

    // A path that does not fit is no folder at all: nothing was copied.
    const DWORD n = GetTempPathA(MAX_PATH, szTempDirPath);
    if (n == 0 || n >= static_cast<DWORD>(MAX_PATH)) {
        szTempDirPath[0] = '\0';
        FreeInstalledFonts();
        return FALSE;
    }
    return TRUE;
}

void KestruneShutdown() { FreeInstalledFonts(); }

BOOL DllMain(HINSTANCE /*hInstance*/, DWORD dwReason, LPVOID /*lpReserved*/) {
    switch (dwReason) {
        case DLL_PROCESS_ATTACH: return KestruneInitialize();
        case DLL_PROCESS_DETACH: KestruneShutdown(); return TRUE;
        default: return TRUE;
    }
}

BYTE GetInstalledFontCharSet(const CString& strFace) {
    if (strFace.IsEmpty()) return DEFAULT_CHARSET;
    const tagINSTALLEDFONT* p = FindInstalled(strFace);
    return p ? p->byCharSet : DEFAULT_CHARSET;
}

BYTE GetInstalledFontPitchAndFamily(const CString& strFace) {
    if (strFace.IsEmpty()) return 0;
    const tagINSTALLEDFONT* p = FindInstalled(strFace);
    return p ? p->byPitchAndFamily : 0;
}
