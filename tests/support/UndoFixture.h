// Documents for undo tests: notes joined by ties and slurs, the undo list as types,
// and the score as a canonical stream.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "DocFixture.h"
#include "StreamFixture.h"
#include "SymbolBuilders.h"
#include "model/SelRect.h"

// A tie (or slur) from note a to note b: a owns it, b refers to it, and both carry the
// link bits.
inline CQNMsg* Link(CQNMsg* a, CQNMsg* b, BYTE kind = QNMSG_TIE) {
    CQNMsg* t = NewSymbol(kind, a->m_nX, a->m_nY);
    EXPECT_EQ(a->CQNObject::AddMsg(t, 1, 0), 1);
    t->m_lValue = static_cast<LONG>(a->m_dwKey);
    t->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
    if (b != a) {
        EXPECT_GT(b->TemporaryMsg(t), 0);
    }
    a->m_wFlags |= kind == QNMSG_TIE ? QNFLAG_TIE_FIRST : QNFLAG_SLUR_FIRST;
    b->m_wFlags |= kind == QNMSG_TIE ? QNFLAG_TIE_LAST : QNFLAG_SLUR_LAST;
    return t;
}

// The score changed from before; one undo gives before back and a redo the change.
inline void ExpectUndoAndRedo(CQNDoc& doc, const streambytes::Bytes& before) {
    const auto after = CanonicalBytes(doc);
    EXPECT_NE(after, before);
    EXPECT_EQ(doc.Feedback(), 1);
    EXPECT_EQ(CanonicalBytes(doc), before);
    EXPECT_EQ(doc.Feedback(), 1);
    EXPECT_EQ(CanonicalBytes(doc), after);
}

class UndoTest : public DocTest {
public:
    // Table-driven cases build their scores through the fixture.
    using DocTest::doc;
    using DocTest::Line;
    using DocTest::Meas;
    using DocTest::Page;
    using DocTest::Score;

    // The score in its canonical stream form (CanonicalBytes).
    streambytes::Bytes Canonical() { return CanonicalBytes(*doc); }
    void ExpectUndoAndRedo(const streambytes::Bytes& before) { ::ExpectUndoAndRedo(*doc, before); }
    std::vector<short> Types() {
        std::vector<short> types;
        for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) types.push_back(doc->m_arrBackup.GetAt(i)->nType);
        return types;
    }
    std::vector<void*> Objects() {
        std::vector<void*> objects;
        for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) objects.push_back(doc->m_arrBackup.GetAt(i)->pObject);
        return objects;
    }
    tagSelRect* Select(short kind, CQNPage* page, CQNBlock* block, CQNStaff* staff, CQNMeas* meas) {
        auto* e = new tagSelRect;
        e->m_nKind = kind;
        e->m_pPage = page;
        e->m_pBlock = block;
        e->m_pStaff = staff;
        e->m_pMeas = meas;
        doc->m_arrSelRect.Add(e);
        doc->m_bHasSelection = 1;
        return e;
    }
    CQNStaff* Staff(int i) { return Score()->GetStaff(static_cast<short>(i)); }
};
