// The operations report: transposition with a key change, a staff split into two hands,
// and note values and rests guessed from performed durations.
#include "OpsDemo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

const char* const kValueNames[] = {"breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};

std::string ValueName(const CQNMsg& msg) {
    std::string name = msg.m_byDots == 2 ? "double-dotted " : msg.m_byDots == 1 ? "dotted " : "";
    const int code = msg.m_wLengthCode & 0xFF;
    return name + (code <= 8 ? kValueNames[code] : "?");
}

// A note of a MIDI key at x, placed by the measure's clef before it joins its holder
// (a chord refuses a second note at a place one already holds).
CQNMsg* AddNote(CQNObject* holder, CQNMeas* meas, short x, BYTE key, WORD code = 3) {
    auto* note = new CQNMsg;
    note->m_byKind = QNMSG_NOTE;
    note->m_byVoice = 1;
    note->m_wLengthCode = code;
    note->m_nX = x;
    note->m_pSystem = meas->m_pSystem;
    note->m_pParent = meas;
    MidiNoteData data;
    data.byKey = key;
    data.byVoice = 1;
    BYTE bytes[MidiNoteData::kSize];
    data.ToBytes(bytes);
    if (note->SetHead(MidiNoteData::kSize, bytes) == 0) std::printf("  a symbol's bytes could not be stored\n");
    note->SetParamFromMidiKey(meas->m_byClef, key, meas->GetParentStaff());
    const bool added = holder == meas ? meas->AddMsg(note, 1) == 1 : static_cast<CQNMsg*>(holder)->AddMsg(note, 1, 0) >= 0;
    if (!added) {
        delete note;
        return nullptr;
    }
    return note;
}

std::string NoteName(CQNMsg* note, int clef) {
    static const char kLetters[] = "CDEFGAB";
    static const char* const kAccidentals[] = {"", "#", "b", "", "x", "bb"};
    const int step = note->GetDoReMiFromPosY(static_cast<short>(clef), 1, 0);
    const int natural = note->GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
    const int acc = note->m_byAccidental & 7;
    return std::string(1, kLetters[step % 7]) + (acc <= 5 ? kAccidentals[acc] : "") + std::to_string(natural / 12 - 1) +
           "(" + std::to_string(note->GetMidiKey()) + ")";
}

// One line per column of a measure: x, then its notes low to high, or a rest.
void PrintMeasure(CQNMeas* meas, const char* label) {
    std::printf("    %-7s", label);
    meas->ResetGetNextMsg(0, 1, 0);
    short cursor = 0;
    short lastX = -1;
    while (CQNMsg* p = meas->GetNextMsg(cursor)) {
        if (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST) continue;
        std::printf("%s", p->m_nX != lastX ? (lastX < 0 ? "x " : " | x ") : " ");
        if (p->m_nX != lastX) std::printf("%d: ", p->m_nX);
        lastX = p->m_nX;
        std::printf("%s", p->m_byKind == QNMSG_REST ? "rest" : NoteName(p, meas->m_byClef).c_str());
    }
    std::printf("%s\n", lastX < 0 ? "(empty)" : "");
}

void Transposition() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(1, 1, 1, 4, 4)) return;
    CQNMeas* meas = doc->GetStaff(0, 0)->GetMeas(0);
    const BYTE melody[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) AddNote(meas, meas, static_cast<short>(i * 32), melody[i], 4);
    meas->SetParamFromMidiKey();
    std::printf("transposition: a C major melody moved up a fifth with its key (C to G)\n");
    PrintMeasure(meas, "before");
    meas->ChangeKeySignature(1, 1, 0x21);
    PrintMeasure(meas, "after");
}

void Split() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(1, 1, 1, 4, 4)) return;
    CQNMeas* meas = doc->GetStaff(0, 0)->GetMeas(0);
    // Left hand and right hand written on one staff.
    const struct {
        short x;
        BYTE keys[3];
    } columns[] = {{0, {48, 64, 72}}, {64, {55, 0, 0}}, {128, {52, 67, 76}}, {192, {60, 79, 0}}};
    for (const auto& c : columns) {
        int count = 0;
        for (BYTE k : c.keys) count += k ? 1 : 0;
        if (count == 1) {
            AddNote(meas, meas, c.x, c.keys[0]);
            continue;
        }
        auto* chord = new CQNMsg;
        chord->m_byKind = QNMSG_CHORD;
        chord->m_byVoice = 1;
        chord->m_wLengthCode = 3;
        chord->m_nX = c.x;
        if (meas->AddMsg(chord, 1) != 1) {
            delete chord;
            continue;
        }
        for (BYTE k : c.keys)
            if (k) AddNote(chord, meas, c.x, k);
    }
    meas->SetParamFromMidiKey();
    meas->UpdateStartTime(0, 1, 1, 0);
    std::printf("staff split: a two-hand passage split at middle C (key 60) into a piano pair\n");
    PrintMeasure(meas, "before");
    doc->SplitStaff(0, 0, 60, 2, 0, 1, 0, nullptr);
    if (doc->GetStavesCount(0) != 2) {
        std::printf("    the staff could not be split\n");
        return;
    }
    PrintMeasure(doc->GetStaff(0, 0)->GetMeas(0), "upper");
    PrintMeasure(doc->GetStaff(1, 0)->GetMeas(0), "lower");
}

void Guessing() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(1, 1, 1, 4, 4)) return;
    CQNMeas* meas = doc->GetStaff(0, 0)->GetMeas(0);
    CQNMeas::PrepGuess(240);
    // Performed start and duration in ticks (a quarter is 240): the player comes in
    // late and stops early.
    const struct {
        short start, duration;
        BYTE key;
    } played[] = {{240, 225, 67}, {480, 110, 69}, {600, 125, 71}};
    std::printf("guessing: performed durations to note values (16th grid), then rests in the silences\n");
    for (const auto& p : played) {
        CQNMsg* note = AddNote(meas, meas, static_cast<short>(p.start * 256 / 960), p.key);
        if (!note) continue;
        note->m_byDots = 0;
        const short ok = note->CalcNoteRestKind(240, static_cast<unsigned long>(p.duration), 16);
        note->CalcPlayTime();
        note->m_nSecondTime = p.start;
        note->m_nStartTime = p.start;
        std::printf("    at %3d, %3d ticks -> %s\n", p.start, p.duration, ok == 1 ? ValueName(*note).c_str() : "no value");
    }
    if (meas->MakeRests(1, 240, 5) != 1) std::printf("    no rests could be made\n");
    meas->ResetGetNextMsg(0, 1, 0);
    short cursor = 0;
    while (CQNMsg* p = meas->GetNextMsg(cursor))
        if (p->m_byKind == QNMSG_REST) std::printf("    rest at %3d: %s\n", p->m_nStartTime, ValueName(*p).c_str());
}

}  // namespace

void ReportOperations() {
    Transposition();
    Split();
    Guessing();
}
