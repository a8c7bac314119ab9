// Chord symbols through a whole score stream: what a user's score holds of them
// comes back after a save and a load, and old chord forms come back as chord symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "StreamFixture.h"
#include "WriteBuffer.h"
#include "chords/ChordSymbol.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNSystem.h"
#include "model/SymbolData.h"

namespace {

class ChordStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        auto* major = new CChordSurfix;
        major->SetRealName("m~7");
        major->InfoFromString("343");
        procChordSurfix.AddSurfix(major);
        doc = NewDoc();
        ASSERT_EQ(doc->CreateDocument(1, 2, 1, 4, 4), 1);
    }
    void TearDown() override {
        doc.reset();
        procChordSurfix.DeleteAllSurfixes();
        platform::ResetPlatformState();
    }
    static std::unique_ptr<CQNDoc> NewDoc() {
        auto d = std::make_unique<CQNDoc>();
        d->SetScoreFontSize(7);
        return d;
    }
    CQNMeas* Meas(CQNDoc& d, short m) { return d.m_arrSystem.GetAt(0)->GetMeas(0, m); }

    static std::vector<BYTE> RoundTrip(const std::vector<BYTE>& bytes) { return ExpectSaved(*ExpectLoaded(bytes)); }
    // Every chord symbol of the score, in map order.
    static std::vector<CChordSymbol*> Chords(CQNDoc& d) {
        std::vector<CChordSymbol*> out;
        CQNSystem* s = d.m_arrSystem.GetAt(0);
        for (int k = 1; k < s->m_arrMsgMap.GetSize(); ++k) {
            CQNMsg* m = s->GetMsgFromMap(static_cast<DWORD>(k));
            if (m && m->m_byKind == QNMSG_CHORDSYMBOL) {
                auto* c = dynamic_cast<CChordSymbol*>(m);
                EXPECT_NE(c, nullptr) << "a kind-69 symbol that is not a chord symbol";
                if (c) out.push_back(c);
            }
        }
        return out;
    }

    // Everything a chord symbol stores: its message fields as the stream writes them,
    // the two values that carry root, bass and the shown flags, and its chord record.
    static std::vector<BYTE> Stored(CChordSymbol& c) {
        c.PackValues();
        BYTE head[MsgHeaderLayout::kRecordSize];
        PutMsgHeader(head, c, RecordForm::Stream);
        std::vector<BYTE> out(head, head + sizeof head);
        std::fill(out.begin() + MsgHeaderLayout::kKey, out.begin() + MsgHeaderLayout::kKey + 4, 0);  // renumbered
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(static_cast<DWORD>(c.m_lValue) >> (8 * i)));
        out.push_back(static_cast<BYTE>(c.m_nValue));
        out.push_back(static_cast<BYTE>(c.m_nValue >> 8));
        BufferOwner b;
        EXPECT_EQ(c.WriteToMem(b.p, &b.used, &b.cap), 1);
        const std::vector<BYTE> record = b.Bytes();
        out.insert(out.end(), record.begin(), record.end());
        return out;
    }

    std::unique_ptr<CQNDoc> doc;
};

// The first offset at which two streams differ, or -1.
long FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

TEST_F(ChordStreamTest, ChordSymbolsSurviveSaveAndLoad) {
    // One chord with fret board and rhythm in measure 1, one hanging under a note of
    // measure 2 whose stored intervals are out of date.
    auto* a = new CChordSymbol;
    a->m_nX = 40;
    a->m_nY = -50;
    a->m_nRoot = 3;
    a->m_nBass = 8;
    a->m_bShowFret = 1;
    a->m_bShowName = 0;
    a->m_Surfix.SetRealName("sus4");
    a->m_Surfix.InfoFromString("52");
    a->m_FretBoard.m_nX = 6;
    a->m_FretBoard.m_nY = -20;
    a->m_FretBoard.m_nPointSize = 160;
    a->m_FretBoard.m_FretInfo.LineStringToFretInfo("124432,05000000,2");
    a->SetColor(RGB(0, 90, 160));
    a->m_byVoice = 2;
    a->m_pRhythm = new CRhythm;
    a->m_pRhythm->m_strGrpName = "Dance";
    a->m_pRhythm->m_RtmInfo.strName = "Waltz";
    a->m_pRhythm->m_RtmInfo.strFileName = "dance\\waltz.qnc";
    a->m_pRhythm->m_nX = -3;
    a->m_pRhythm->m_RtmData.m_nMeasCount = 1;
    a->m_pRhythm->m_RtmData.m_arrEvent.Add(new RTM_EVENT);
    a->m_pRhythm->m_RtmData.m_arrPart.Add(new RTM_PART);
    ASSERT_EQ(Meas(*doc, 0)->AddMsg(a, 1), 1);

    auto* note = new CQNMsg;
    note->m_byKind = QNMSG_NOTE;
    note->m_wLengthCode = 3;
    MidiNoteData data;
    BYTE head[MidiNoteData::kSize];
    data.ToBytes(head);
    EXPECT_GT(note->SetHead(MidiNoteData::kSize, head), 0);
    ASSERT_EQ(Meas(*doc, 1)->AddMsg(note, 1), 1);
    auto* b = new CChordSymbol;
    b->m_nRoot = 13;
    b->m_Surfix.SetRealName("m~7");
    b->m_Surfix.InfoFromString("9");
    ASSERT_EQ(note->CQNObject::AddMsg(b, 1, 1), 1);

    std::vector<BYTE> first = ExpectSaved(*doc);
    auto back = ExpectLoaded(first);
    const std::vector<CChordSymbol*> chords = Chords(*back);
    ASSERT_EQ(chords.size(), 2u);
    CChordSymbol* ra = chords[0]->m_nRoot == 3 ? chords[0] : chords[1];
    const CChordSymbol* rb = chords[0]->m_nRoot == 3 ? chords[1] : chords[0];
    // Every stored field of the chord with a fret board and a rhythm comes back.
    EXPECT_EQ(Stored(*ra), Stored(*a));
    EXPECT_EQ(ra->m_nBass, 8);
    EXPECT_EQ(ra->m_bShowFret, 1);
    EXPECT_EQ(ra->m_bShowName, 0);
    EXPECT_EQ(ra->m_nX, 40);
    EXPECT_STREQ(ra->m_Surfix.GetRealName(), "sus4");
    EXPECT_EQ(ra->m_Surfix.m_Info.GetAt(0), 5);  // not in the catalogue: kept as stored
    EXPECT_EQ(ra->m_FretBoard.m_nY, -20);
    EXPECT_EQ(ra->m_FretBoard.m_FretInfo.m_byFret[2], 2);
    ASSERT_NE(ra->m_pRhythm, nullptr);
    EXPECT_STREQ(ra->m_pRhythm->GetRtmPatName(), "Waltz");
    EXPECT_EQ(ra->m_pRhythm->m_RtmData.m_arrEvent.GetSize(), 1);
    // The catalogue's intervals replace what the stream held for a known suffix.
    ASSERT_EQ(rb->m_Surfix.m_Info.GetSize(), 3);
    EXPECT_EQ(rb->m_Surfix.m_Info.GetAt(1), 4);
    ASSERT_NE(rb->m_pParent, nullptr);
    EXPECT_EQ(static_cast<CQNMsg*>(rb->m_pParent)->m_byKind, QNMSG_NOTE);

    // Once a load has named the staves and numbered the keys in stream order, saving
    // and loading change nothing more.
    std::vector<BYTE> settled = RoundTrip(RoundTrip(first));
    EXPECT_EQ(FirstDifference(RoundTrip(settled), settled), -1);
}

TEST_F(ChordStreamTest, OldChordTextsComeBackAsChordSymbols) {
    auto* old = new CQNMsg;
    std::vector<BYTE> room(32, 0);
    EXPECT_GT(old->SetHead(static_cast<short>(room.size()), room.data()), 0);
    ASSERT_EQ(old->TextToQNMsg("Am7/G"), 1);
    ASSERT_EQ(Meas(*doc, 0)->AddMsg(old, 1), 1);

    std::vector<BYTE> bytes = ExpectSaved(*doc);
    auto back = ExpectLoaded(bytes);
    const std::vector<CChordSymbol*> chords = Chords(*back);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->m_nRoot, 13);
    EXPECT_EQ(chords[0]->m_nBass, 11);
    EXPECT_STREQ(chords[0]->m_Surfix.GetRealName(), "m~7");
    EXPECT_EQ(chords[0]->m_bShowFret, 0);

    // Saved again, it is a current chord symbol and reads back the same.
    std::vector<BYTE> again = RoundTrip(ExpectSaved(*back));
    auto third = ExpectLoaded(again);
    const std::vector<CChordSymbol*> thirdChords = Chords(*third);
    ASSERT_EQ(thirdChords.size(), 1u);
    EXPECT_EQ(thirdChords[0]->m_nBass, 11);
    EXPECT_EQ(thirdChords[0]->m_byKind, QNMSG_CHORDSYMBOL);
    EXPECT_EQ(FirstDifference(ExpectSaved(*third), again), -1);
}

// An old fret board as the host makes it, with its fingering: the dots of the four fret
// rows and their barres behind the name, the base fret and the barre above the grid in
// the length code, the open and muted strings in the string marks.
struct OldBoard {
    const char* name;
    BYTE dots[4];
    BYTE barres[4];
    WORD lengthCode;
    WORD marks;
    const char* pattern;  // the converted diagram in the fret profile's line form
};

void MakeOldBoard(const OldBoard& b, CQNMsg& m) {
    tagFRETDATA fd{};
    fd.byTextLen = static_cast<BYTE>(std::strlen(b.name));
    std::memcpy(fd.szText, b.name, fd.byTextLen);
    std::memcpy(fd.byFret, b.dots, 4);
    std::memcpy(fd.byFret + 4, b.barres, 4);
    m.FretDataToMsg(fd);
    m.m_wLengthCode = b.lengthCode;
    m.m_nValue = static_cast<short>(b.marks);
    m.m_byVoice = 1;
    m.m_nX = 30;
    m.m_nY = -60;
}

std::string Pattern(const CChordSymbol& c) {
    CString line;
    c.m_FretBoard.m_FretInfo.FretInfoToLineString(line);
    return static_cast<LPCSTR>(line);
}

TEST_F(ChordStreamTest, OldFretBoardsKeepTheirFingering) {
    const OldBoard boards[] = {
        // x02210: the host's length code holds the root letter, which is no barre.
        {"Am", {0x10, 0x0C, 0, 0}, {0, 0, 0, 0}, 5, 0x80B, "124432,00000000,0"},
        // x13331: a barre over five strings at the first fret.
        {"Bb", {0x22, 0, 0x1C, 0}, {0x51, 0, 0, 0}, 6, 0x003, "135553,00150000,0"},
        // x57775 from the fifth fret, its barre drawn above the grid.
        {"D", {0x22, 0, 0x1C, 0}, {0, 0, 0, 0}, 0x0451, 0x003, "135553,15000000,4"},
        // x24442: the last row's barre has no slot of its own; its strings keep the fret.
        {"B", {0, 0x22, 0, 0}, {0, 0, 0, 0x42}, 6, 0x003, "146664,00000000,0"},
    };
    for (const OldBoard& b : boards) {
        SCOPED_TRACE(b.name);
        // Read from a stream.
        auto stored = NewDoc();
        ASSERT_EQ(stored->CreateDocument(1, 2, 1, 4, 4), 1);
        auto* raw = new CQNMsg;
        MakeOldBoard(b, *raw);
        ASSERT_EQ(Meas(*stored, 0)->AddMsg(raw, 1), 1);
        auto read = ExpectLoaded(ExpectSaved(*stored));
        // Put in by a host.
        auto put = NewDoc();
        ASSERT_EQ(put->CreateDocument(1, 2, 1, 4, 4), 1);
        CQNMsg proto;
        MakeOldBoard(b, proto);
        auto* inserted = dynamic_cast<CChordSymbol*>(put->InsertNewMsg(0, 0, &proto));
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(Pattern(*inserted), b.pattern);

        for (CQNDoc* d : {read.get(), put.get()}) {
            std::vector<CChordSymbol*> chords = Chords(*d);
            ASSERT_EQ(chords.size(), 1u);
            EXPECT_EQ(Pattern(*chords[0]), b.pattern);
            EXPECT_EQ(chords[0]->m_bShowFret, 1);
            // Saved, the diagram comes back, and the score is a fixed point.
            const std::vector<BYTE> saved = ExpectSaved(*d);
            auto again = ExpectLoaded(saved);
            chords = Chords(*again);
            ASSERT_EQ(chords.size(), 1u);
            EXPECT_EQ(Pattern(*chords[0]), b.pattern);
            const std::vector<BYTE> settled = RoundTrip(RoundTrip(saved));
            EXPECT_EQ(FirstDifference(RoundTrip(settled), settled), -1);
        }
    }
}

}  // namespace
