// A one-staff score in treble clef whose melody is entered note by note through the
// document's note entry, and a namer whose analysis the tests can run and read.
#pragma once

#include <initializer_list>

#include "DocFixture.h"
#include "chordnaming/AutoCodeName.h"
#include "chordnaming/AutoStaff.h"

// Written pitches as staff places in treble clef: half line spacings above the bottom
// line (E4).
enum Pitch : short { C4 = -2, D4, E4, F4, G4, A4, B4, C5, D5, E5, F5, G5, A5 };

// Length codes.
enum : WORD { WHOLE = 1, HALF = 2, QUARTER = 3, EIGHTH = 4, SIXTEENTH = 5, THIRTYSECOND = 6 };

struct Tone {
    short place;
    WORD code;
    BYTE dots = 0;
    bool rest = false;
};

inline Tone Rest(WORD code, BYTE dots = 0) { return Tone{0, code, dots, true}; }

// The namer with its analysis steps open to the tests.
class TestNamer : public CQNAutoCodeName {
public:
    using CQNAutoCodeName::Analyse;
    using CQNAutoCodeName::DeleteContents;
    using CQNAutoCodeName::Preprocess1;
    ~TestNamer() override { DeleteContents(); }
    // The analysis up to the candidate chords and their type flags, before any slot
    // is decided; the model stays for the test.
    bool Candidates() {
        if (!m_pDoc) return false;
        DeleteContents();
        Preprocess1();
        Preprocess2();
        DecideCenterLevel();
        ThinkHarmonyAB();
        DecideNonChordNode();
        RegisterPresentNode();
        ProduceCandNote();
        m_pAutoStaff->ProduceCandCode();
        m_pAutoStaff->SetTypeCode();
        return true;
    }
    CAutoStaff& Model() { return *m_pAutoStaff; }
    CAutoMeas& Meas(int i) { return *m_pAutoStaff->GetMeas(i); }
};

class NamerTest : public DocTest {
protected:
    void Build(LONG measures, BYTE num = 4, BYTE den = 4) {
        ASSERT_EQ(doc->CreateDocument(1, measures, 1, 4, 4), 1);
        if (num != 4 || den != 4)
            for (LONG m = 0; m < measures; ++m) Metre(m, num, den);
    }
    // A time signature through the document's command (no pick-up).
    void Metre(LONG meas, BYTE num, BYTE den, int pickUp = 0) {
        char text[] = "t";
        ASSERT_EQ(doc->SetPakToMeas(meas, 0, num, den, text, nullptr, 1, pickUp, 1), 1);
    }
    // Key signature from a measure to the end of the score.
    void Key(BYTE kind, int count, LONG from = 0) {
        Score()->GetStaff(0)->ChangeKeySignature(from, doc->GetMeasCount(0, 0) - 1, kind, count, 0);
    }
    // The tones one after the other in voice 1 of a measure, from its start.
    void Enter(LONG meas, std::initializer_list<Tone> tones) {
        CQNMeas* pMeas = Meas(0, meas);
        LONG tick = 0;
        for (const Tone& t : tones) {
            CQNMsg proto;
            proto.m_byKind = t.rest ? QNMSG_REST : QNMSG_NOTE;
            proto.m_byVoice = 1;
            proto.m_wLengthCode = t.code;
            proto.m_byDots = t.dots;
            proto.m_nX = static_cast<short>(tick * 256 / pMeas->WholeCount);
            proto.m_nY = static_cast<short>(-t.place * doc->m_nLineSpace / 2);
            CQNMsg* p = doc->InsertNewNoteMsg(0, meas, &proto, 0, 0, 1, 0, nullptr, 0);
            ASSERT_NE(p, nullptr) << "measure " << meas << " tick " << tick;
            tick += p->GetPlayTime();
        }
    }

    TestNamer namer;
};
