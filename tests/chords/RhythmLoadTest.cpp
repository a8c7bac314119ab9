// Rhythm patterns loaded from score files as the host saves them: the container, its
// versions and damaged forms, and the parts and events the loaded score gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "HostEntry.h"
#include "ScoreFile.h"
#include "TempFolder.h"
#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"
#include "model/ByteOrder.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

class RhythmLoadTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::strncpy(szCurDirectory, dir.c_str(), MAX_PATH - 1);
        platform::DefaultHost().strings[IDS_RTM_PATTERN_FOLDER] = "patterns";
        std::filesystem::create_directory(Path("patterns"));
        info.strName = "Beat";
        info.strFileName = "beat.qnc";
    }
    void TearDown() override {
        szCurDirectory[0] = 0;
        TempFolderTest::TearDown();
    }

    // A score of the staves and measures given, in 4/4.
    static std::unique_ptr<CQNDoc> Score(short staves, LONG measures) {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(8);
        if (doc->CreateDocument(staves, measures, 1, 4, 4) != 1) return nullptr;
        return doc;
    }
    void PutBytes(const std::vector<BYTE>& bytes) {
        Put("patterns/beat.qnc", std::string(bytes.begin(), bytes.end()));
    }
    // Loads the file; the messages it showed.
    int Load(std::vector<UINT>* pMessages = nullptr) {
        platform::ClearEventLog();
        const int r = data.ReadRtmData("", info);
        EXPECT_EQ(data.m_pDoc, nullptr) << "the temporary document outlived the load";
        if (pMessages)
            for (const auto& e : platform::EventLog())
                if (e.kind == platform::HostEvent::MessageBox) pMessages->push_back(e.id);
        return r;
    }

    RHYTHM_INFO info;
    CRtmData data;
};

TEST_F(RhythmLoadTest, PathIsProgramFolderPatternFolderAndFileName) {
    EXPECT_EQ(std::string(data.GetFullFileName("ignored", info)), dir + "\\patterns\\beat.qnc");
}

TEST_F(RhythmLoadTest, PartsAndEventsOfASavedScore) {
    auto doc = Score(2, 2);
    ASSERT_TRUE(doc);
    CQNStaff* upper = doc->GetStaff(0, 0);
    upper->m_byVolume[0] = 90;
    upper->m_byChannel[0] = 0x13;  // masked to channel 3
    upper->m_byInstrument[0] = 25;
    upper->m_lValue = 0x0582;       // bank MSB 5, LSB 2 (low 7 bits)
    upper->m_nKey = -12;
    // Measure 0: a quarter, then a half tied to a quarter; measure 1: a whole.
    CQNMsg* q = host::Note(*doc, 0, 0, 0, 3, 2);
    CQNMsg* a = host::Note(*doc, 0, 0, host::kQuarter, 2, 4);
    CQNMsg* b = host::Note(*doc, 0, 0, 3 * host::kQuarter, 3, 4);
    ASSERT_TRUE(q && a && b);
    ASSERT_TRUE(host::Tie(*doc, a, b));
    ASSERT_TRUE(host::Note(*doc, 1, 1, 0, 1, 0));
    // MIDI events in the pattern: a volume change is dropped, a program change kept.
    CQNMeas* m0 = doc->GetStaff(0, 0)->GetMeas(0);
    for (DWORD message : {0x006407B3u, 0x000005C3u}) {
        CQNMsg event;
        event.m_byKind = QNMSG_MIDIEVENT;
        event.m_lValue = static_cast<LONG>(message);
        event.m_nX = host::TickX(*m0, 2 * host::kQuarter);
        ASSERT_NE(doc->InsertNewMsg(0, 0, &event), nullptr);
    }
    ASSERT_TRUE(host::SaveScoreFile(*doc, Path("patterns/beat.qnc").c_str()));

    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(data.m_bLoaded, 1);
    EXPECT_EQ(data.m_nMeasCount, 2);
    EXPECT_EQ(data.m_nMeasLength, 960);
    ASSERT_EQ(data.m_arrPart.GetSize(), 2);
    const RTM_PART& part = *data.m_arrPart[0];
    EXPECT_EQ(part.byVolume, 90);
    EXPECT_EQ(part.byChannel, 3);
    EXPECT_EQ(part.byBank, 5);
    EXPECT_EQ(part.byProgram, 25);
    EXPECT_EQ(part.nTranspose, -12);

    // Three part events per staff first: bank MSB, bank LSB, program - 1.
    ASSERT_GE(data.m_arrEvent.GetSize(), 6);
    const DWORD head[3] = {0x000500B3u, 0x000220B3u, 0x000018C3u};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RTM_EVENT& e = *data.m_arrEvent[i];
        EXPECT_EQ(e.dwValue, head[i]);
        EXPECT_EQ(e.byKey, 0);
        EXPECT_EQ(e.nTime, 0);
        EXPECT_EQ(e.byPart, 0);
        EXPECT_EQ(e.byChannel, 3);
    }
    EXPECT_EQ(data.m_arrEvent[3]->byPart, 1);

    // Then measure by measure, staff by staff, in time order.
    struct Want {
        BYTE part;
        short time;
        DWORD value;  // duration of a note, else the message
        bool note;
    };
    std::vector<Want> want = {{0, 0, 256, true}, {0, 256, 768, true}, {0, 512, 0x000005C3u, false},
                              {1, 1024, 1024, true}};
    ASSERT_EQ(data.m_arrEvent.GetSize(), 6 + static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const RTM_EVENT& e = *data.m_arrEvent[6 + static_cast<int>(i)];
        EXPECT_EQ(e.byPart, want[i].part);
        EXPECT_EQ(e.nTime, want[i].time);
        EXPECT_EQ(e.dwValue, want[i].value);
        EXPECT_EQ(e.byKey != 0, want[i].note);
        if (want[i].note) {
            EXPECT_EQ(e.byValue2, 64);
        }
    }
}

TEST_F(RhythmLoadTest, ContainerFormsAndFaults) {
    auto doc = Score(1, 1);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(host::Note(*doc, 0, 0, 0, 1, 0));
    const std::vector<BYTE> plain = host::ScoreFileBytes(*doc);
    ASSERT_FALSE(plain.empty());
    auto patched = [&](size_t at, const std::vector<BYTE>& bytes) {
        std::vector<BYTE> b = plain;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    host::ScoreFileForm leading;
    leading.leadingBlock = true;
    // A block of 1420 bytes without "SYMP": the file is read from its start, so a
    // header that begins with that length word is no score file.
    std::vector<BYTE> noMarker(4 + 1420, 0);
    PutLE32(noMarker.data(), 1420);
    noMarker.insert(noMarker.end(), plain.begin(), plain.end());
    auto form = [&](auto change) {
        host::ScoreFileForm f = leading;
        change(f);
        return host::ScoreFileBytes(*doc, f);
    };
    const size_t settings = 792;  // the settings length follows the header directly
    // A leading block whose extra-area length is 1: no byte is skipped.
    std::vector<BYTE> lengthOne = host::ScoreFileBytes(*doc, leading);
    PutLE16(lengthOne.data() + 4 + 1420, 1);

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int result;
        UINT message;  // 0: none
    } cases[] = {
        {"plain container", plain, 1, 0},
        {"leading block", host::ScoreFileBytes(*doc, leading), 1, 0},
        {"leading extra length 1 skips nothing", lengthOne, 1, 0},
        {"a byte after extra length 1 is not skipped", form([](host::ScoreFileForm& f) { f.leadingExtra = {7}; }),
         0, IDS_SCORE_FILE_UNREADABLE},
        {"leading extra area skipped", form([](host::ScoreFileForm& f) { f.leadingExtra.assign(40, 0xEE); }), 1, 0},
        {"leading version 8198", form([](host::ScoreFileForm& f) { f.leadingVersion = 8198; }), 0,
         IDS_SCORE_FILE_TOO_NEW},
        {"leading version 0x8000 counts as negative",
         form([](host::ScoreFileForm& f) { f.leadingVersion = static_cast<short>(0x8000); }), 1, 0},
        {"1420 without SYMP", noMarker, 0, IDS_SCORE_FILE_UNREADABLE},
        {"header extra area skipped", form([](host::ScoreFileForm& f) { f.headerExtra.assign(33, 0xAB); }), 1, 0},
        {"header version 8197", plain, 1, 0},
        {"header version 8198", form([](host::ScoreFileForm& f) { f.headerVersion = 8198; }), 0,
         IDS_SCORE_FILE_TOO_NEW},
        {"QNC without its terminator", patched(3, {'X'}), 0, IDS_SCORE_FILE_UNREADABLE},
        {"not a score file", {'R', 'I', 'F', 'F', 1, 2, 3, 4}, 0, IDS_SCORE_FILE_UNREADABLE},
        {"empty file", {}, 0, IDS_SCORE_FILE_UNREADABLE},
        {"file ends inside the header", std::vector<BYTE>(plain.begin(), plain.begin() + 500), 0,
         IDS_SCORE_FILE_UNREADABLE},
        {"header extra area past the end", patched(788, {0xF0, 0xFF, 0xFF, 0x7F}), 0, IDS_SCORE_FILE_UNREADABLE},
        {"header extra area of 4 GB", patched(788, {0xFF, 0xFF, 0xFF, 0xFF}), 0, IDS_SCORE_FILE_UNREADABLE},
        {"settings length 0", patched(settings, {0, 0}), 0, 0},
        {"settings length negative", patched(settings, {0xFF, 0xFF}), 0, 0},
        {"file ends before the settings", std::vector<BYTE>(plain.begin(), plain.begin() + 793), 0, 0},
        // A stream that cannot be read still loads, as an empty pattern.
        {"score stream cut short", std::vector<BYTE>(plain.begin(), plain.end() - 40), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.m_arrPlayEvent.Add(new RTM_EVENT);
        PutBytes(c.bytes);
        std::vector<UINT> messages;
        EXPECT_EQ(Load(&messages), c.result);
        EXPECT_EQ(data.m_bLoaded, c.result);
        EXPECT_EQ(data.m_arrPlayEvent.GetSize(), 0);
        EXPECT_EQ(messages, c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        if (c.result == 0) {
            EXPECT_EQ(data.m_arrEvent.GetSize() + data.m_arrPart.GetSize(), 0);
        }
    }

    EXPECT_EQ(data.m_arrEvent.GetSize() + data.m_arrPart.GetSize(), 0) << "the cut stream gave no events";

    // A missing file: 0 without a message.
    info.strFileName = "missing.qnc";
    std::vector<UINT> messages;
    EXPECT_EQ(Load(&messages), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(RhythmLoadTest, StavesFromTheSeventeenthOnPlayAsAnEarlierPart) {
    auto doc = Score(17, 1);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(host::Note(*doc, 16, 0, 0, 1, 0));
    ASSERT_TRUE(host::SaveScoreFile(*doc, Path("patterns/beat.qnc").c_str()));
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(data.m_arrPart.GetSize(), 17);
    ASSERT_EQ(data.m_arrEvent.GetSize(), 17 * 3 + 1);
    EXPECT_EQ(data.m_arrEvent[16 * 3]->byPart, 16) << "a part event names its own part";
    const RTM_EVENT& note = *data.m_arrEvent[17 * 3];
    EXPECT_NE(note.byKey, 0);
    EXPECT_EQ(note.byPart, 0);
}

TEST_F(RhythmLoadTest, PatternsOfMoreThan32MeasuresAreRefused) {
    for (LONG measures : {32, 33}) {
        SCOPED_TRACE(measures);
        auto doc = Score(1, measures);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(host::Note(*doc, 0, measures - 1, 0, 1, 0));
        ASSERT_TRUE(host::SaveScoreFile(*doc, Path("patterns/beat.qnc").c_str()));
        std::vector<UINT> messages;
        const int r = Load(&messages);
        if (measures == 32) {
            ASSERT_EQ(r, 1);
            EXPECT_EQ(data.m_arrEvent.GetAt(data.m_arrEvent.GetSize() - 1)->nTime, 31 * 1024);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(messages, std::vector<UINT>{IDS_SCORE_FILE_UNREADABLE});
            EXPECT_EQ(data.m_arrEvent.GetSize(), 0);
        }
    }
}

}  // namespace
