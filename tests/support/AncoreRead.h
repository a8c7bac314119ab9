// Reading generated "Ancore" files in tests, and a text of everything a read gave.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AncoreFile.h"
#include "File.h"
#include "import/EncDoc.h"
#include "import/EncImport.h"
#include "import/EncSymbol.h"
#include "model/QNDoc.h"
#include "model/Switches.h"

namespace ancore {

// CEncDoc::Read over a memory copy of the bytes.
inline int ReadInto(CEncDoc& doc, Bytes bytes, CDialog* pWnd = nullptr) {
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    return doc.Read(pWnd, file);
}

// The file imported whole into a new document, as a host does; null when the import
// fails. The import's switches are left as a fresh process has them.
inline std::unique_ptr<CQNDoc> Imported(const File& f, bool bBigEndian) {
    auto doc = std::make_unique<CQNDoc>();
    Bytes bytes = Build(f, bBigEndian);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CEncDoc enc;
    const int r = ImportAncoreFile(file, &enc, doc.get(), nullptr, &doc->m_View, nullptr);
    g_bImportPlacement = 0;
    g_bTupletDelete = 1;
    return r == 1 ? std::move(doc) : nullptr;
}

inline void Hex(std::string& out, const BYTE* p, size_t n) {
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        out += b;
    }
    out += '\n';
}

inline void SymbolsText(std::string& out, const char* list, const CEncSymbolArray& arr) {
    out += list;
    out += '\n';
    for (int i = 0; i < arr.GetSize(); ++i) {
        const CEncSymbol* s = arr.GetAt(i);
        Hex(out, s->m_byHead, sizeof s->m_byHead);
        Hex(out, s->m_pData, static_cast<size_t>(s->m_nDataLen));
    }
}

// Every byte the read kept, record by record, and the chunk contents.
inline std::string DocText(const CEncDoc& doc) {
    std::string out;
    Hex(out, doc.m_byHeader, sizeof doc.m_byHeader);
    for (int t = 0; t < doc.m_arrTrack.GetSize(); ++t) {
        const CEncTrack* p = doc.m_arrTrack.GetAt(t);
        Hex(out, p->m_byRecord, sizeof p->m_byRecord);
        out += std::to_string(p->m_nStaffIndex[0]) + std::to_string(p->m_nStaffIndex[3]) + '\n';
    }
    for (int i = 0; i < doc.m_arrPage.GetSize(); ++i) {
        const CEncPage* p = doc.m_arrPage.GetAt(i);
        Hex(out, p->m_byRecord, sizeof p->m_byRecord);
        for (int l = 0; l < p->m_arrSystem.GetSize(); ++l) {
            const CEncSystem* line = p->m_arrSystem.GetAt(l);
            Hex(out, line->m_byRecord, sizeof line->m_byRecord);
            for (int s = 0; s < line->m_arrStaff.GetSize(); ++s)
                Hex(out, line->m_arrStaff.GetAt(s)->m_byRecord, EncLineStaff::kSize);
        }
    }
    for (int i = 0; i < doc.m_arrMeas.GetSize(); ++i) {
        const CEncMeas* m = doc.m_arrMeas.GetAt(i);
        Hex(out, m->m_byRecord, sizeof m->m_byRecord);
        SymbolsText(out, "clef", m->m_arrClef);
        SymbolsText(out, "key", m->m_arrKey);
        SymbolsText(out, "note", m->m_arrNote);
        SymbolsText(out, "group", m->m_arrGroup);
        SymbolsText(out, "tie", m->m_arrTie);
        SymbolsText(out, "octave", m->m_arrOctave);
        SymbolsText(out, "other", m->m_arrOther);
    }
    Hex(out, doc.m_pPrinter, doc.m_dwPrinterLen);
    Hex(out, doc.m_byTitle, sizeof doc.m_byTitle);
    Hex(out, doc.m_byColour, sizeof doc.m_byColour);
    for (int i = 0; i < doc.m_arrText.GetSize(); ++i) {
        const ENC_TEXTDATA* t = doc.m_arrText.GetAt(i);
        CString dump;
        CEncDoc::PrintOutText(t, dump);
        out += static_cast<LPCSTR>(dump);
    }
    for (int i = 0; i < doc.m_arrFontName.GetSize(); ++i) out += std::string(doc.m_arrFontName.GetAt(i)) + '\n';
    return out;
}

}  // namespace ancore
