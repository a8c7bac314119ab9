// Importing a Varnok page from any bytes: a fresh empty document and page take the
// first pass, which gives 1 or 0 and never changes the bytes; a refused page leaves the
// document without system or page. A page taken has one staff whose measures are the
// lines' measures, and takes the second pass.
#include <algorithm>
#include <vector>

#include "FuzzCheck.h"
#include "import/VarnokPage.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/Switches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzcheck::Expect;
    return fuzzcheck::Run([&] {
        const std::vector<BYTE> bytes(data, data + size);
        CQNDoc doc;
        doc.SetScoreFontSize(7);
        CUPage page;
        const int built =
            doc.FirstConvertVarnokToQnc(nullptr, bytes.data(), static_cast<DWORD>(bytes.size()), &page);
        Expect(built == 0 || built == 1, "the first pass gave neither 1 nor 0");
        Expect(std::equal(bytes.begin(), bytes.end(), data), "the import changed the caller's bytes");
        if (built == 0) {
            Expect(doc.m_arrSystem.IsEmpty() && doc.GetPageNum() == 0, "a refused page left a half-built score");
            return;
        }
        Expect(doc.m_arrSystem.GetSize() == 1 && doc.m_arrSystem.GetAt(0)->GetStaffNum() == 1,
               "the score is not one system of one staff");
        const CQNStaff* staff = doc.m_arrSystem.GetAt(0)->GetStaff(0);
        LONG shown = 0;
        for (short b = 0; b < doc.GetPage(0)->GetBlockNum(); ++b) shown += doc.GetPage(0)->GetBlock(b)->m_nMeasCount;
        Expect(shown <= staff->GetMeasNum() && staff->GetMeasNum() <= 32000, "the lines show measures the staff lacks");
        Expect(doc.SecondConvertVarnokToQnc(nullptr, &page) == 1, "the second pass gave not 1");
        Expect(std::equal(bytes.begin(), bytes.end(), data), "the import changed the caller's bytes");
    });
}
