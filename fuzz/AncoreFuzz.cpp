// Reading an "Ancore" score file (CEncDoc::Read) from any bytes: the read gives 1 or
// 0; a file it took holds only symbols of existing staves, its note lists in x order,
// and every record of it dumps. Any input is then imported whole into a fresh
// document: 1 with a system of every staff, not modified, undo on; or 0 with no system,
// page or font left. Either way the import switch ends cleared.
#include "AncoreRead.h"
#include "FuzzCheck.h"
#include "import/EncImport.h"
#include "model/QNDoc.h"
#include "model/QNSystem.h"
#include "model/Switches.h"

namespace {

// Dumps stop after a few records: an input of many measures would spend its time here.
constexpr int kDumped = 8;

void CheckSymbols(const CEncDoc& doc, const CEncSymbolArray& arr, bool sorted) {
    using fuzzcheck::Expect;
    const int staves = doc.GetStaffCount();
    for (int i = 0; i < arr.GetSize(); ++i) {
        const CEncSymbol* s = arr.GetAt(i);
        Expect(s->m_nDataLen >= 0 && s->m_nDataLen <= EncSymbolHead::kMaxSize - EncSymbolHead::kSize,
               "a symbol's data is longer than a record can be");
        const int index = s->GetStaffIndex();
        Expect(index >= 0 && index < staves, "a kept symbol names no staff of the file");
        CString suffix;
        s->GetSufix(suffix);
        if (i < kDumped) {
            CString dump;
            s->PrintOutOfStatus(dump);
        }
        if (sorted && i > 0)
            Expect(static_cast<short>(arr.GetAt(i - 1)->DataWord(0)) <= static_cast<short>(s->DataWord(0)),
                   "a sorted list is out of x order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        CEncDoc doc;
        const int read = ancore::ReadInto(doc, ancore::Bytes(data, data + size));
        Expect(read == 0 || read == 1, "Read gave neither 1 nor 0");
        if (read != 1) return;
        Expect(!doc.m_arrTrack.IsEmpty() && !doc.m_arrPage.IsEmpty(), "a file without tracks or pages was taken");
        CString dump;
        doc.PrintOutOfStatus(dump);
        for (int t = 0; t < doc.m_arrTrack.GetSize() && t < kDumped; ++t)
            doc.m_arrTrack.GetAt(t)->PrintOutOfStatus(dump);
        for (int p = 0; p < doc.m_arrPage.GetSize() && p < kDumped; ++p) {
            const CEncPage* page = doc.m_arrPage.GetAt(p);
            page->PrintOutOfStatus(dump);
            for (int l = 0; l < page->m_arrSystem.GetSize() && l < kDumped; ++l) {
                const CEncSystem* line = page->m_arrSystem.GetAt(l);
                line->PrintOutOfStatus(dump);
                for (int s = 0; s < line->m_arrStaff.GetSize() && s < kDumped; ++s)
                    line->m_arrStaff.GetAt(s)->PrintOutOfStatus(dump);
            }
        }
        for (int i = 0; i < doc.m_arrText.GetSize() && i < kDumped; ++i)
            CEncDoc::PrintOutText(doc.m_arrText.GetAt(i), dump);
        for (int m = 0; m < doc.m_arrMeas.GetSize(); ++m) {
            const CEncMeas* meas = doc.m_arrMeas.GetAt(m);
            if (m < kDumped) meas->PrintOutOfStatus(dump);
            meas->AbsXToMeasX(100);
            CheckSymbols(doc, meas->m_arrClef, false);
            CheckSymbols(doc, meas->m_arrKey, false);
            CheckSymbols(doc, meas->m_arrNote, true);
            CheckSymbols(doc, meas->m_arrGroup, true);
            CheckSymbols(doc, meas->m_arrTie, false);
            CheckSymbols(doc, meas->m_arrOctave, false);
            CheckSymbols(doc, meas->m_arrOther, false);
        }
        doc.Test();

        CQNDoc score;
        const LONG fontsBefore = score.m_FontDatas.GetBufferSize();
        CEncDoc file;
        CMemFile bytes(const_cast<BYTE*>(data), static_cast<UINT>(size));
        const int imported = ImportAncoreFile(bytes, &file, &score, nullptr, nullptr, nullptr);
        Expect(imported == 0 || imported == 1, "the import gave neither 1 nor 0");
        Expect(g_bImportPlacement == 0 && g_bTupletDelete == 1, "the import left its switches set");
        g_bImportPlacement = 0;
        g_bTupletDelete = 1;
        if (imported == 0) {
            Expect(score.m_arrSystem.IsEmpty() && score.GetPageNum() == 0 &&
                       score.m_FontDatas.GetBufferSize() == fontsBefore,
                   "a refused import left a half-built score");
            return;
        }
        Expect(score.m_arrSystem.GetSize() == 1 && score.m_arrSystem.GetAt(0)->GetStaffNum() == doc.GetStaffCount(),
               "the score's staves are not the file's");
        Expect(score.m_bModified == 0 && score.m_bUndoEnabled == 1, "an imported score is modified or without undo");
    });
}
