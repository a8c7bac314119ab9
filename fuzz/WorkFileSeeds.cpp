// Writes the seed corpus of the work-file fuzzer: real work files of whole-document
// backups of a few scores.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kernel.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"

namespace {

bool Put(const std::string& path, const std::vector<BYTE>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

CQNMsg* AddNote(CQNMeas* pMeas, short x, short y) {
    auto* p = new CQNMsg;
    p->m_byKind = QNMSG_NOTE;
    p->m_nX = x;
    p->m_nY = y;
    p->m_byVoice = 1;
    p->m_wLengthCode = 2;
    if (pMeas->AddMsg(p, 1) != 1) {
        delete p;
        return nullptr;
    }
    return p;
}

// The work file after a whole-document backup of the score the builder makes.
std::vector<BYTE> WorkFileOf(const std::function<void(CQNDoc&)>& build) {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(10);
    build(*doc);
    std::vector<BYTE> bytes;
    if (!doc->m_hBackupFile || doc->Backup(1) != 1) return bytes;
    HANDLE h = doc->m_hBackupFile;
    const DWORD size = GetFileSize(h, nullptr);
    bytes.resize(size);
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    if (size) ReadFile(h, bytes.data(), size, &got, nullptr);
    bytes.resize(got);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "corpus";
    mkdir(dir.c_str(), 0755);
    const std::vector<BYTE> files[] = {
        WorkFileOf([](CQNDoc& d) { d.CreateDocument(1, 1, 1, 4, 4); }),
        WorkFileOf([](CQNDoc& d) {
            d.CreateDocument(2, 7, 1, 3, 4);
            CQNSystem* s = d.m_arrSystem.GetAt(0);
            CQNMsg* a = AddNote(s->GetMeas(0, 0), 200, 10);
            CQNMsg* b = AddNote(s->GetMeas(0, 1), 20, 10);
            if (a && b) {
                auto* tie = new CQNMsg;
                tie->m_byKind = QNMSG_TIE;
                if (a->CQNObject::AddMsg(tie, 1, 0) == 1) {
                    tie->m_lValue = static_cast<LONG>(a->m_dwKey);
                    tie->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
                    b->TemporaryMsg(tie);
                } else {
                    delete tie;
                }
            }
            CQNMsg text;
            text.m_byKind = QNMSG_RICHTEXT;
            d.AddMsg(d.GetPage(0), &text, 1, 0);
            const BYTE title[] = {'T', 'i', 't', 'l', 'e'};
            d.m_TitleMsg.SetHead(sizeof title, title);
        }),
        WorkFileOf([](CQNDoc& d) { d.CreateDocument(4, 40, 2, 6, 8); }),
    };
    bool ok = true;
    for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i)
        ok = !files[i].empty() && Put(dir + "/work" + std::to_string(i) + ".bin", files[i]) && ok;
    if (!ok) std::fprintf(stderr, "could not write the corpus into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
