#include "StreamRoundTrip.h"
#include "Written.h"

#include <memory>
#include <string>
#include <vector>

#include "File.h"
#include "MemFileBytes.h"
#include "StreamRecordMap.h"
#include "model/QNDoc.h"

namespace {

using Bytes = std::vector<BYTE>;

int g_nOldForms = 0;

// The stream read into a fresh document; null when Load refuses it.
std::unique_ptr<CQNDoc> Read(Bytes bytes) {
    auto doc = std::make_unique<CQNDoc>();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return doc->Load(&file, 3) == 1 ? std::move(doc) : nullptr;
}

// Where two streams first differ, and in which record of each. The length field
// differs whenever the lengths do: the first difference after it says more.
std::string Difference(const Bytes& a, CQNDoc& docA, const Bytes& b, CQNDoc& docB) {
    size_t at = a.size() >= 4 && b.size() >= 4 ? 4 : 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes, the first difference at byte " +
           std::to_string(at) + ", " + streammap::RecordAt(docA, at) + " / " + streammap::RecordAt(docB, at);
}

}  // namespace

std::vector<BYTE> SavedStream(CQNDoc& doc) {
    CMemFile file;
    return doc.Save(&file) == 1 ? MemFileBytes(file) : Bytes{};
}

OldFormsInScore::OldFormsInScore() { ++g_nOldForms; }
OldFormsInScore::~OldFormsInScore() { --g_nOldForms; }

void CheckSavesAlike(CQNDoc& doc) {
    const LONG modified = doc.m_bModified;
    const short spacing = g_nLineSpacing;
    // The saves of the document and of its two read-backs.
    Bytes saves[3] = {SavedStream(doc), {}, {}};
    doc.m_bModified = modified;
    std::unique_ptr<CQNDoc> reads[2];
    std::string fault = saves[0].empty() ? "the score does not save" : "";
    for (int round = 0; round < 2 && fault.empty(); ++round) {
        reads[round] = Read(saves[round]);
        if (!reads[round]) {
            fault = "the saved score does not read back";
            break;
        }
        saves[round + 1] = SavedStream(*reads[round]);
    }
    // With old forms the first read may bring them into the engine's own: the second
    // save is then the one the third must give again.
    const int from = g_nOldForms > 0 ? 1 : 0;
    CQNDoc* pFrom = from == 0 ? &doc : reads[0].get();
    for (int round = from + 1; round <= 2 && fault.empty(); ++round) {
        if (saves[round] == saves[from]) continue;
        fault = "the score saved, read back and saved again gives other bytes (save " + std::to_string(round + 1) +
                " against save " + std::to_string(from + 1) + ": " +
                Difference(saves[from], *pFrom, saves[round], *reads[round - 1]) + ")";
    }
    g_nLineSpacing = spacing;
    if (!fault.empty()) Found(fault);
}
