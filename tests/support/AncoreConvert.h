// A document fixture for the "Ancore" conversion passes: a generated file read and
// put through the structure pass (and, where asked, the symbol pass), with look-ups
// of the messages a measure or note holds.
#pragma once

#include <memory>
#include <vector>

#include "AncoreRead.h"
#include "DocFixture.h"
#include "model/Switches.h"

class EncPassTest : public DocTest {
protected:
    void TearDown() override {
        enc.reset();
        g_bImportPlacement = 0;
        g_bTupletDelete = 1;
        DocTest::TearDown();
    }
    // Reads the file and runs the structure pass: its result, -1 when unread.
    int First(const ancore::File& f, bool big = false) {
        enc = std::make_unique<CEncDoc>();
        if (!ancore::ReadInto(*enc, ancore::Build(f, big))) return -1;
        long r = 0, b = 0;
        return doc->FirstConvertEncToQnc(nullptr, enc.get(), r, b);
    }
    // Both passes: the symbol pass's result, -1 when an earlier step failed.
    int Both(const ancore::File& f, bool big = false) {
        if (First(f, big) != 1) return -1;
        return doc->SecondConvertEncToQnc(nullptr, enc.get());
    }
    // Symbol i of measure m's other list.
    CEncSymbol* Other(int m, int i) { return enc->m_arrMeas.GetAt(m)->m_arrOther.GetAt(i); }
    // The children of an object of a kind, in order.
    static std::vector<CQNMsg*> OfKind(CQNObject* parent, int kind) {
        std::vector<CQNMsg*> out;
        for (short i = 0; i < parent->GetMsgNum(); ++i)
            if (parent->GetMsg(i) && parent->GetMsg(i)->m_byKind == kind) out.push_back(parent->GetMsg(i));
        return out;
    }
    static CQNMsg* OneOf(CQNObject* parent, int kind) {
        const std::vector<CQNMsg*> all = OfKind(parent, kind);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Messages of a kind anywhere below an object.
    static int CountKind(CQNObject* parent, int kind) {
        int n = 0;
        for (short i = 0; i < parent->GetMsgNum(); ++i) {
            CQNMsg* p = parent->GetMsg(i);
            if (!p) continue;
            if (p->m_byKind == kind) ++n;
            n += CountKind(p, kind);
        }
        return n;
    }
    static CQNMsg* FindKind(CQNObject* parent, int kind) {
        for (short i = 0; i < parent->GetMsgNum(); ++i) {
            CQNMsg* p = parent->GetMsg(i);
            if (!p) continue;
            if (p->m_byKind == kind) return p;
            if (CQNMsg* q = FindKind(p, kind)) return q;
        }
        return nullptr;
    }
    std::unique_ptr<CEncDoc> enc;
};
