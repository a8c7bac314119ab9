#include "UndoDemo.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "File.h"
#include "HostEntry.h"
#include "StreamRoundTrip.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"

namespace {

// The score's stream as a fresh document reads and saves it (twice, to a fixed
// point): undo puts back copies of measures and staves, and a whole-document restore
// reads the score back, both under other symbol keys than the ones the score had, so
// the comparison is of the score with its keys numbered afresh.
std::vector<BYTE> Renumbered(CQNDoc& doc) {
    std::vector<BYTE> bytes = SavedStream(doc);
    for (int round = 0; round < 2 && !bytes.empty(); ++round) {
        auto again = std::make_unique<CQNDoc>();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        if (again->Load(&file, 3) != 1) return {};
        bytes = SavedStream(*again);
    }
    return bytes;
}

const char* YesNo(bool b) { return b ? "yes" : "NO"; }

}  // namespace

void ReportUndoDemo() {
    struct Edit {
        const char* name;
        std::function<int(CQNDoc&)> run;
    };
    const Edit edits[] = {
        {"add a measure",
         [](CQNDoc& doc) {
             doc.ResetBackup();
             return doc.Backup(1) && doc.AddMeas(1, 0);
         }},
        {"move a staff",
         [](CQNDoc& doc) {
             doc.ResetBackup();
             CQNBlock* pLine = doc.GetPage(0)->GetBlock(0);
             return pLine->SetStaffPos(1, POINT{0, pLine->StaffY(1) + 2 * doc.m_nLineSpace}, 1);
         }},
    };
    std::printf("undo:\n");
    for (const Edit& e : edits) {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(7);
        if (doc->CreateDocument(2, 4, 1, 4, 4) != 1) {
            std::printf("  %s: the score could not be made\n", e.name);
            continue;
        }
        // A quarter on beat 1 of the upper staff, rising a step a measure, and one on
        // beat 3 of the lower staff, entered as a host enters them.
        for (LONG m = 0; m < 4; ++m) {
            host::Note(*doc, 0, m, 0, 3, static_cast<short>(m));
            host::Note(*doc, 1, m, 2 * host::kQuarter, 3, -2);
        }
        const std::vector<BYTE> before = Renumbered(*doc);
        if (!e.run(*doc)) {
            std::printf("  %s: the edit was refused\n", e.name);
            continue;
        }
        const std::vector<BYTE> edited = Renumbered(*doc);
        doc->Feedback();
        const std::vector<BYTE> undone = Renumbered(*doc);
        doc->Feedback();
        const std::vector<BYTE> redone = Renumbered(*doc);
        std::printf("  %-14s saved %zu bytes, edited %zu; after undo equal to before: %s; after redo equal "
                    "to edited: %s\n",
                    e.name, before.size(), edited.size(), YesNo(!before.empty() && undone == before),
                    YesNo(!edited.empty() && redone == edited));
    }
}
