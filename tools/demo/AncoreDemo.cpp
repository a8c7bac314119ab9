#include "AncoreDemo.h"

#include <cstdio>
#include <cstring>

#include "AncoreFile.h"
#include "File.h"
#include "Written.h"
#include "import/EncDoc.h"
#include "import/EncSymbol.h"
#include "model/ByteOrder.h"

namespace {

bool WriteFile(const std::string& path, const ancore::Bytes& bytes) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    const bool ok = !file.HasError();
    file.Close();
    return ok;
}

void PrintBlocks(const CEncDoc& doc) {
    char title[33] = {};
    std::memcpy(title, doc.m_byHeader + EncHeader::szTittle, 32);
    std::printf("    header: \"%s\", %s, %u measures\n", title, doc.m_bBigEndian ? "big-endian" : "little-endian",
                GetLE16(doc.m_byHeader + EncHeader::wMeasNumb));
    for (int t = 0; t < doc.m_arrTrack.GetSize(); ++t) {
        const CEncTrack* p = doc.m_arrTrack.GetAt(t);
        char name[33] = {};
        std::memcpy(name, p->m_byRecord + EncTrack::szName, 32);
        std::printf("    track %d \"%s\": staves", t, name);
        for (int s = 0; s < p->GetStaffNum(); ++s) std::printf(" %d", p->m_nStaffIndex[s]);
        std::printf("\n");
    }
    for (int i = 0; i < doc.m_arrPage.GetSize(); ++i) {
        const CEncPage* p = doc.m_arrPage.GetAt(i);
        std::printf("    page %d:", i);
        for (int l = 0; l < p->m_arrSystem.GetSize(); ++l) {
            const CEncSystem* line = p->m_arrSystem.GetAt(l);
            std::printf(
                " line of measures %u to %u with %d staves;", GetLE16(line->m_byRecord + EncLine::wStartMeasNo) + 1,
                GetLE16(line->m_byRecord + EncLine::wStartMeasNo) + GetLE16(line->m_byRecord + EncLine::wMeasNumb),
                line->m_arrStaff.GetSize());
        }
        std::printf("\n");
    }
    for (int i = 0; i < doc.m_arrMeas.GetSize(); ++i) {
        const CEncMeas* m = doc.m_arrMeas.GetAt(i);
        std::printf(
            "    measure %d: %d clef, %d key, %d notes and rests, %d groups, %d ties, %d octave, %d other;"
            " notes by x:",
            i + 1, m->m_arrClef.GetSize(), m->m_arrKey.GetSize(), m->m_arrNote.GetSize(), m->m_arrGroup.GetSize(),
            m->m_arrTie.GetSize(), m->m_arrOctave.GetSize(), m->m_arrOther.GetSize());
        for (int n = 0; n < m->m_arrNote.GetSize(); ++n)
            std::printf(" %d", static_cast<short>(m->m_arrNote.GetAt(n)->DataWord(EncNote::wX)));
        std::printf("\n");
    }
    std::printf("    chunks: printer %u bytes, title \"%s\", %d texts (", doc.m_dwPrinterLen,
                reinterpret_cast<const char*>(doc.m_byTitle + EncTitle::szText), doc.m_arrText.GetSize());
    for (int i = 0; i < doc.m_arrText.GetSize(); ++i)
        std::printf("%s\"%s\"", i ? ", " : "", doc.m_arrText.GetAt(i)->pszString);
    std::printf("), fonts (");
    for (int i = 0; i < doc.m_arrFontName.GetSize(); ++i)
        std::printf("%s\"%s\"", i ? ", " : "", static_cast<LPCSTR>(doc.m_arrFontName.GetAt(i)));
    std::printf("), palette entry 1 red %u\n", doc.m_byColour[EncColour::kPaletteAt + EncColour::kEntrySize + 1]);
}

}  // namespace

void ReportAncoreDemo(const std::string& outDir) {
    std::printf("\nAncore score file, written in both byte orders and read back:\n");
    for (bool big : {false, true}) {
        const std::string path = outDir + (big ? "/small-sco5.enc" : "/small-scow.enc");
        if (!WriteFile(path, ancore::Build(ancore::SmallFile(), big))) {
            std::printf("  %s: could not be written\n", path.c_str());
            continue;
        }
        CFile file;
        CEncDoc doc;
        const int read = file.Open(path.c_str(), CFile::modeRead) ? doc.Read(nullptr, file) : 0;
        std::printf("  %s: read %s (%u bytes)\n", path.c_str(), read ? "whole" : "FAILED", file.GetLength());
        if (read) PrintBlocks(doc);
        Wrote(path, big ? "the same Ancore score file, big-endian (SCO5)"
                        : "an Ancore score file, little-endian (SCOW): 2 tracks, 2 pages, 3 measures, every chunk");
    }
}
