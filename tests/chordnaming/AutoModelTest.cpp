#include <gtest/gtest.h>

#include <vector>

#include "NamerFixture.h"

namespace {

std::vector<int> Weights(const CAutoMeas& m) { return std::vector<int>(m.m_byBeatWeight, m.m_byBeatWeight + 12); }

struct NodeView {
    int key;
    int weight;
    int firstHalf;
    unsigned duration;
    bool operator==(const NodeView&) const = default;
};
std::ostream& operator<<(std::ostream& os, const NodeView& n) {
    return os << "{key " << n.key << " weight " << n.weight << " A " << n.firstHalf << " dur " << n.duration << "}";
}

std::vector<NodeView> Nodes(CAutoMeas& m) {
    std::vector<NodeView> out;
    for (int i = 0; i < m.m_arrNode.GetSize(); ++i) {
        const CAutoNode& n = *m.m_arrNode.GetAt(i);
        out.push_back({n.m_byMidiKey, n.m_byBeatWeight, n.m_byFirstHalf, n.m_dwDuration});
    }
    return out;
}

TEST_F(NamerTest, NotesBecomeNodesInTimeOrderRestsDoNot) {
    Build(2);
    // A chord's notes are reached one by one; the off-beat eighth weighs nothing.
    Enter(0, {{C4, QUARTER}, Rest(QUARTER), {E4, EIGHTH}, {F4, EIGHTH}, {G4, QUARTER}});
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = QUARTER;
    proto.m_nX = 0;
    proto.m_nY = static_cast<short>(-E4 * doc->m_nLineSpace / 2);
    ASSERT_NE(doc->InsertNewNoteMsg(0, 0, &proto, 0, 0, 1, 0, nullptr, 0), nullptr);
    Enter(1, {Rest(WHOLE)});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    ASSERT_EQ(namer.Model().m_arrMeas.GetSize(), 2);
    std::vector<NodeView> nodes = Nodes(namer.Meas(0));
    ASSERT_EQ(nodes.size(), 5u);
    // The two notes of the chord come in either order.
    if (nodes[0].key == 64) std::swap(nodes[0], nodes[1]);
    EXPECT_EQ(nodes, (std::vector<NodeView>{{60, 3, 1, 240},
                                            {64, 3, 1, 240},
                                            {64, 2, 0, 120},
                                            {65, 0, 0, 120},
                                            {67, 1, 0, 240}}));
    EXPECT_EQ(namer.Meas(1).m_arrNode.GetSize(), 0);
    // The walk leaves no time-order list behind.
    EXPECT_EQ(Meas(0, 0)->NextMsgArray.GetSize(), 0);
    // A measure of rests has no centre and no candidate.
    EXPECT_EQ(namer.Meas(1).m_byCenter[0], 0);
    EXPECT_EQ(namer.Meas(1).m_byAreaMode, 0);
    EXPECT_EQ(namer.Meas(1).m_Candidate[0].byCount, 0);
    EXPECT_EQ(namer.Meas(1).m_CandCode[0].byCodeCount, 0);
}

struct MetreCase {
    int num, den;
    std::vector<int> weights;
    int split;
    int threeFour;
};

TEST_F(NamerTest, BeatWeightsFollowTheMetre) {
    const MetreCase cases[] = {
        {4, 4, {3, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},
        {2, 4, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},
        {6, 8, {3, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 0},
        {3, 4, {3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1},
        {3, 8, std::vector<int>(12, 0), 1, 0},
        {5, 4, std::vector<int>(12, 0), 1, 0},
        {0, 4, std::vector<int>(12, 0), 1, 0},
        {13, 8, std::vector<int>(12, 0), 1, 0},
    };
    Build(static_cast<LONG>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) Metre(static_cast<LONG>(i), cases[i].num, cases[i].den);
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Preprocess1(), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const MetreCase& c = cases[i];
        SCOPED_TRACE(::testing::Message() << c.num << "/" << c.den);
        CAutoMeas& m = namer.Meas(static_cast<int>(i));
        EXPECT_EQ(Weights(m), c.weights);
        EXPECT_EQ(m.m_byThreeFour, c.threeFour);
        EXPECT_EQ(m.m_lBeat, c.num ? m.m_lLength / c.num : 0);
        EXPECT_EQ(m.m_bySplit, c.split);
    }
}

TEST_F(NamerTest, BeatsPastTheWeightTableAndAMissingNumeratorAreSafe) {
    Build(3);
    Metre(0, 13, 8);
    // The thirteenth eighth is a beat the weights do not reach.
    Enter(0, {{C4, HALF, 1}, {D4, HALF, 1}, {E4, EIGHTH}});
    Enter(1, {{C4, HALF}, {E4, HALF}});
    Enter(2, {{C4, WHOLE}});
    Metre(1, 0, 4);  // a signature without beats; the measure keeps its length
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    for (const NodeView& n : Nodes(namer.Meas(0))) EXPECT_EQ(n.weight, 0) << n;
    EXPECT_EQ(namer.Meas(1).m_lBeat, 0);
    for (const NodeView& n : Nodes(namer.Meas(1))) EXPECT_EQ(n.weight, 0) << n;
    EXPECT_EQ(namer.Meas(1).m_byCenter[0], 1);
}

TEST_F(NamerTest, ARunWithoutADocumentTouchesNothing) {
    Build(2);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {G4, HALF}});
    Enter(1, {{C4, WHOLE}});
    const size_t live = CQNMsg::LiveCount();
    doc->m_bModified = 0;
    EXPECT_EQ(namer.Process(0), 0);  // no document bound yet
    EXPECT_EQ(namer.DeleteChordCode(), 0);
    EXPECT_EQ(namer.Open(nullptr), 0);
    EXPECT_EQ(namer.Process(0), 0);
    EXPECT_EQ(namer.m_pAutoStaff, nullptr);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(namer.Close(), 1);
    EXPECT_EQ(namer.GetProgress(), 1);
    EXPECT_EQ(namer.GetVariantNum(), 1);
}

TEST_F(NamerTest, TwoAnalysesAgree) {
    Build(3);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {D4, QUARTER}, {F4, QUARTER}});
    Enter(1, {{G4, HALF}, {B4, QUARTER}, {D5, QUARTER}});
    Enter(2, {{C5, WHOLE}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    std::vector<BYTE> first;
    auto snapshot = [this] {
        std::vector<BYTE> bytes;
        for (int i = 0; i < namer.Model().m_arrMeas.GetSize(); ++i) {
            CAutoMeas& m = namer.Meas(i);
            const auto* p = reinterpret_cast<const BYTE*>(m.m_Candidate);
            bytes.insert(bytes.end(), p, p + sizeof m.m_Candidate);
            p = reinterpret_cast<const BYTE*>(m.m_CandCode);
            bytes.insert(bytes.end(), p, p + sizeof m.m_CandCode);
            bytes.push_back(m.m_bySplit);
            bytes.push_back(m.m_byAreaMode);
        }
        return bytes;
    };
    first = snapshot();
    ASSERT_EQ(namer.Analyse(0), 1);  // frees the first model
    EXPECT_EQ(snapshot(), first);
}

TEST_F(NamerTest, ADocumentWithoutAScoreHasNoMeasures) {
    CQNDoc empty;
    ASSERT_EQ(namer.Open(&empty), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    EXPECT_EQ(namer.Model().m_arrMeas.GetSize(), 0);
    EXPECT_EQ(namer.Model().m_byMode, AUTOMODE_NONOTES);
    EXPECT_EQ(namer.Process(0), 1);
}

}  // namespace
