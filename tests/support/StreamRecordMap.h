// Where the records of a saved score lie in its stream: the document's own writers
// measure each record, so that a test comparing two streams can name the record of the
// first byte that differs.
#pragma once

#include <string>
#include <vector>

#include "StreamFixture.h"
#include "WriteBuffer.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace streammap {

struct Record {
    size_t begin = 0, end = 0;  // [begin, end) in the stream
    std::string name;
};

// The records of doc.Save's stream in order, as the document stands (every record a
// writer refuses ends the map there).
inline std::vector<Record> Records(CQNDoc& doc) {
    std::vector<Record> out;
    size_t at = 4;  // the length field
    auto add = [&](size_t n, std::string name) {
        out.push_back({at, at + n, std::move(name)});
        at += n;
    };
    auto measured = [](auto&& write) {
        BufferOwner b;
        return write(b) ? b.used : static_cast<DWORD>(-1);
    };
    CQNSystem* score = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (!score) return out;
    const DWORD head = measured([&](BufferOwner& b) { return score->CQNObject::Write(b.p, &b.used, &b.cap); });
    if (head == static_cast<DWORD>(-1)) return out;
    add(head + 8, "system record");
    for (int list = 0; list < 2; ++list) {
        const auto& staves = list == 0 ? score->m_arrStaff : score->m_arrOssiaStaff;
        for (int s = 0; s < staves.GetSize(); ++s) {
            CQNStaff* staff = staves.GetAt(s);
            const std::string name = std::string(list ? "ossia staff " : "staff ") + std::to_string(s);
            const DWORD n = measured([&](BufferOwner& b) { return staff->CQNObject::Write(b.p, &b.used, &b.cap); });
            if (n == static_cast<DWORD>(-1)) return out;
            add(n + 112, name + " record");
            for (LONG m = 0; m < staff->GetMeasNum(); ++m) {
                CQNMeas* meas = staff->GetMeas(m);
                const DWORD k = measured([&](BufferOwner& b) { return meas->Write(b.p, &b.used, &b.cap); });
                if (k == static_cast<DWORD>(-1)) return out;
                add(k, name + " measure " + std::to_string(m));
            }
        }
    }
    add(10, "document header");
    const char* names[] = {"footer", "header", "title"};
    int i = 0;
    for (CQNMsg* msg : {&doc.m_FooterMsg, &doc.m_HeaderMsg, &doc.m_TitleMsg}) {
        const DWORD n = measured([&](BufferOwner& b) { return msg->Write(b.p, &b.used, &b.cap, 0); });
        if (n == static_cast<DWORD>(-1)) return out;
        add(n, names[i++]);
    }
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        const DWORD n = measured([&](BufferOwner& b) { return page->Write(b.p, &b.used, &b.cap); });
        if (n == static_cast<DWORD>(-1)) return out;
        add(n, "page " + std::to_string(p));
    }
    return out;
}

// The record of doc's stream that holds byte `at`.
inline std::string RecordAt(CQNDoc& doc, size_t at) {
    if (at < 4) return "length field";
    for (const Record& r : Records(doc))
        if (at < r.end) return r.name + " at +" + std::to_string(at - r.begin);
    return "trailer";
}

// The record of doc's stream (saved) that holds the first byte where another stream
// differs from it; empty when the two are the same.
inline std::string DifferingRecord(CQNDoc& doc, const std::vector<BYTE>& saved, const std::vector<BYTE>& other) {
    if (saved == other) return "";
    size_t at = 0;
    while (at < saved.size() && at < other.size() && saved[at] == other[at]) ++at;
    return RecordAt(doc, at);
}

// Where a save of the score and a save of its read part: empty when the read gives the
// same bytes back, else the record of the first byte that differs.
inline std::string ReloadParting(CQNDoc& doc) {
    const streambytes::Bytes first = ExpectSaved(doc);
    auto again = Loaded(first);
    if (!again) return "a save that does not read back";
    return DifferingRecord(doc, first, ExpectSaved(*again));
}

}  // namespace streammap
