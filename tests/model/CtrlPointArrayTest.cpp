// The list of a symbol's handles, and the handles a loaded note or rest makes when first
// asked for.
#include <gtest/gtest.h>

#include <memory>

#include "HostEntry.h"
#include "StreamFixture.h"
#include "model/QNCtrlPoint.h"
#include "model/QNMeas.h"
#include "model/QNSystem.h"

namespace {

TEST(CtrlPointArrayTest, KeepsPointersInOrderThroughInsertsAndRemovals) {
    CQNCtrlPoint a, b, c, d;
    CCtrlPointArray list;
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetData(), nullptr);
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&c), 1);
    list.InsertAt(1, &b);           // a b c
    list.InsertAt(5, &d);           // a b c null null d
    ASSERT_EQ(list.GetSize(), 6);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(5), &d);
    list.RemoveAt(3, 2);            // a b c d
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetAt(3), &d);
    list.SetSize(2);                // a b
    list.SetAtGrow(3, &c);          // a b null c
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(3), &c);
    CCtrlPointArray copy;
    copy.Copy(list);
    EXPECT_EQ(copy.GetSize(), 4);
    EXPECT_EQ(copy.GetAt(0), &a);
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(copy.GetAt(3), &c);  // the copy has its own storage
}

class LoadedHandlesTest : public StreamTest {
protected:
    // Glyph boxes every document here has alike, so the handles compare.
    static void Sized(CQNDoc& doc) {
        for (SIZE& s : doc.m_sizeGlyph) s = SIZE{12, 10};
    }
    // A note with a sharp and two dots, a rest and a dotted note in the first measure.
    static void AddThreeSymbols(CQNMeas& meas) {
        struct Made {
            BYTE kind, accidental, dots;
            short x;
        };
        const Made made[] = {{QNMSG_NOTE, 0x02, 2, 0}, {QNMSG_REST, 0, 0, 64}, {QNMSG_NOTE, 0, 1, 128}};
        for (const Made& m : made) {
            auto* msg = new CQNMsg;
            msg->m_byKind = m.kind;
            msg->m_wLengthCode = 3;
            msg->m_byAccidental = m.accidental;
            msg->m_byDots = m.dots;
            msg->m_nAcciGap = 4;
            msg->m_nDotGap = 6;
            msg->m_nX = m.x;
            if (m.kind == QNMSG_NOTE) {
                EXPECT_EQ(msg->SetHead(12, nullptr), 12);
            }
            ASSERT_EQ(meas.AddMsg(msg, 1, 1), 1);
        }
    }
    static void ExpectSameHandles(const CQNMsg& a, const CQNMsg& b) {
        ASSERT_EQ(a.m_arrCtrlPoint.GetSize(), b.m_arrCtrlPoint.GetSize());
        for (int h = 0; h < a.m_arrCtrlPoint.GetSize(); ++h) {
            EXPECT_EQ(a.m_arrCtrlPoint.GetAt(h)->m_nKind, b.m_arrCtrlPoint.GetAt(h)->m_nKind);
            EXPECT_EQ(CRect(a.m_arrCtrlPoint.GetAt(h)->m_rect), CRect(b.m_arrCtrlPoint.GetAt(h)->m_rect));
        }
    }
};

TEST_F(LoadedHandlesTest, ALoadedNoteOrRestMakesTheHandlesItWasSavedWith) {
    CQNDoc doc;
    doc.SetScoreFontSize(10);
    Sized(doc);
    ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
    CQNMeas* meas = doc.m_arrSystem.GetAt(0)->GetMeas(0, 0);
    AddThreeSymbols(*meas);

    auto loaded = std::make_unique<CQNDoc>();
    Sized(*loaded);
    ASSERT_EQ(LoadBytes(*loaded, SaveBytes(doc)), 1);
    CQNMeas* back = loaded->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    ASSERT_EQ(back->GetMsgNum(), 3);
    for (short i = 0; i < 3; ++i) {
        CQNMsg* was = meas->GetMsg(i);
        CQNMsg* now = back->GetMsg(i);
        SCOPED_TRACE(i);
        ASSERT_EQ(now->m_byKind, was->m_byKind);
        // Unmade until asked; the count is known before.
        EXPECT_TRUE(now->m_arrCtrlPoint.IsPending());
        EXPECT_EQ(now->m_arrCtrlPoint.CountMade(), 0);
        EXPECT_EQ(now->m_byCtrlPointNum, 3);
        was->MakeMsgCtrlPoint();  // the source's handles for its fields as they are now
        const CQNMsg& asked = *now;  // a const look makes them too
        ExpectSameHandles(asked, *was);
        EXPECT_FALSE(now->m_arrCtrlPoint.IsPending());
    }

    // A note left unmade and then taken into a system without a document keeps the
    // handles of the document it was read into.
    CQNMsg* second = back->GetMsg(2);
    auto reloaded = std::make_unique<CQNDoc>();
    Sized(*reloaded);
    ASSERT_EQ(LoadBytes(*reloaded, SaveBytes(doc)), 1);
    CQNMsg* unmade = reloaded->m_arrSystem.GetAt(0)->GetMeas(0, 0)->GetMsg(2);
    ASSERT_TRUE(unmade->m_arrCtrlPoint.IsPending());
    CQNSystem loose;
    const DWORD key = unmade->m_dwKey;
    reloaded->m_arrSystem.GetAt(0)->m_arrMsgMap.SetAt(static_cast<int>(key), nullptr);
    ASSERT_NE(loose.AddMsgToMap(unmade), 0u);
    ASSERT_EQ(unmade->m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(CRect(unmade->m_arrCtrlPoint.GetAt(0)->m_rect), CRect(second->m_arrCtrlPoint.GetAt(0)->m_rect));
    loose.RemoveMsgFromMap(unmade->m_dwKey);
}

// An undo copy of a loaded measure leaves the handles unmade, in the copy and in the
// measure: a long staff's copy for each edit would otherwise make three handles for
// every note. Asked for, they are the handles the note makes.
TEST_F(LoadedHandlesTest, AnUndoCopyOfALoadedMeasureLeavesHandlesUnmadeAndMakesTheSame) {
    CQNDoc doc;
    doc.SetScoreFontSize(10);
    Sized(doc);
    ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
    AddThreeSymbols(*doc.m_arrSystem.GetAt(0)->GetMeas(0, 0));
    auto loaded = std::make_unique<CQNDoc>();
    Sized(*loaded);
    ASSERT_EQ(LoadBytes(*loaded, SaveBytes(doc)), 1);
    CQNMeas* meas = loaded->m_arrSystem.GetAt(0)->GetMeas(0, 0);

    loaded->ResetBackup();
    ASSERT_EQ(meas->ObjectBackup(), 1);
    CQNMeas* copy = meas->m_pShadow;
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetMsgNum(), 3);
    for (short i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CQNMsg* from = meas->GetMsg(i);
        CQNMsg* made = copy->GetMsg(i);
        EXPECT_TRUE(from->m_arrCtrlPoint.IsPending());
        EXPECT_TRUE(made->m_arrCtrlPoint.IsPending());
        EXPECT_EQ(made->m_byCtrlPointNum, 3);
        ExpectSameHandles(*made, *from);
    }
    // Undone, the copy is the measure again and its handles are there when asked.
    loaded->Feedback();
    CQNMeas* back = loaded->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    ASSERT_EQ(back, copy);
    EXPECT_EQ(back->GetMsg(0)->m_arrCtrlPoint.GetSize(), 3);
}

// A screen pass measures every symbol's handles again; a loaded note's or rest's that
// were never asked for stay unmade, and are made, when asked, as the pass would have
// made them.
TEST_F(LoadedHandlesTest, AScreenPassLeavesUnmadeHandlesUnmadeAndTheyComeOutAsItWouldMakeThem) {
    CQNDoc doc;
    doc.SetScoreFontSize(10);
    ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
    AddThreeSymbols(*doc.m_arrSystem.GetAt(0)->GetMeas(0, 0));
    const Bytes bytes = SaveBytes(doc);
    auto lazy = std::make_unique<CQNDoc>();
    auto eager = std::make_unique<CQNDoc>();
    ASSERT_EQ(LoadBytes(*lazy, bytes), 1);
    ASSERT_EQ(LoadBytes(*eager, bytes), 1);
    CQNMeas* lazyMeas = lazy->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    CQNMeas* eagerMeas = eager->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    ASSERT_EQ(lazyMeas->GetMsgNum(), 3);
    // Made before the pass, so that the pass measures them again.
    for (short i = 0; i < 3; ++i) EXPECT_EQ(eagerMeas->GetMsg(i)->m_arrCtrlPoint.GetSize(), 3);
    host::DrawOnce(*eager);
    host::DrawOnce(*lazy);
    for (short i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lazyMeas->GetMsg(i)->m_arrCtrlPoint.IsPending());
        ExpectSameHandles(*lazyMeas->GetMsg(i), *eagerMeas->GetMsg(i));
    }
}

}  // namespace
