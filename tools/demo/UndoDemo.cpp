#include "UndoDemo.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "File.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"

namespace {

std::vector<BYTE> Saved(CQNDoc& doc) {
    CMemFile file;
    if (doc.Save(&file) != 1) return {};
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The score's stream as a fresh document reads and saves it (twice, to a fixed
// point): undo puts back copies of measures and staves, and a whole-document restore
// reads the score back, both under other symbol keys than the ones the score had, so
// the comparison is of the score with its keys numbered afresh.
std::vector<BYTE> Renumbered(CQNDoc& doc) {
    std::vector<BYTE> bytes = Saved(doc);
    for (int round = 0; round < 2 && !bytes.empty(); ++round) {
        auto again = std::make_unique<CQNDoc>();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        if (again->Load(&file, 3) != 1) return {};
        bytes = Saved(*again);
    }
    return bytes;
}

void AddNote(CQNMeas* pMeas, short x, short y) {
    auto* p = new CQNMsg;
    p->m_byKind = QNMSG_NOTE;
    p->m_nX = x;
    p->m_nY = y;
    p->m_byVoice = 1;
    p->m_wLengthCode = 3;
    if (pMeas->AddMsg(p, 1) != 1) delete p;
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
        CQNSystem* pScore = doc->m_arrSystem.GetAt(0);
        for (short m = 0; m < 4; ++m) {
            AddNote(pScore->GetMeas(0, m), 40, static_cast<short>(-5 * m));
            AddNote(pScore->GetMeas(1, m), 160, 10);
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
