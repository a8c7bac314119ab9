// The pitch report: a melody entered by MIDI keys into two measures of different keys;
// the engine places each note and decides which accidentals it shows.
#include "PitchDemo.h"

#include <cstdio>
#include <memory>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr BYTE kMelody[] = {62, 64, 66, 67, 69, 71, 73, 74, 72, 70, 66, 65};

const char* AccidentalName(int code) {
    static const char* const names[] = {"none", "sharp", "flat", "natural", "double sharp", "double flat"};
    return code >= 0 && code <= 5 ? names[code] : "?";
}

void FillMeasure(CQNMeas* meas, CQNStaff* staff) {
    const int n = static_cast<int>(sizeof kMelody);
    for (int i = 0; i < n; ++i) {
        auto* note = new CQNMsg;
        note->m_byKind = QNMSG_NOTE;
        note->m_byVoice = 1;
        note->m_wLengthCode = 4;  // eighths
        note->m_nX = static_cast<short>(i * 256 / n);
        if (meas->AddMsg(note, 1) != 1) {
            delete note;
            continue;
        }
        MidiNoteData data;
        data.byKey = kMelody[i];
        data.byVoice = 1;
        BYTE bytes[MidiNoteData::kSize];
        data.ToBytes(bytes);
        if (note->SetHead(MidiNoteData::kSize, bytes) == 0) std::printf("  a symbol's bytes could not be stored\n");
        note->SetParamFromMidiKey(meas->m_byClef, kMelody[i], staff);
    }
    meas->SetParamFromMidiKey();
}

void PrintMeasure(CQNMeas* meas, const char* keyName) {
    static const char kLetters[] = "CDEFGAB";
    std::printf("  %s:\n", keyName);
    meas->ResetGetNextMsg(0, 1, 0);
    short cursor = 0;
    while (CQNMsg* note = meas->GetNextMsg(cursor)) {
        if (note->m_byKind != QNMSG_NOTE) continue;
        const int step = note->GetDoReMiFromPosY(meas->m_byClef, 1, 0);
        const int natural = note->GetDoReMiFromPosY(meas->m_byClef, 0, 0);
        std::printf("    y %4d  %c%d  key %3d  sounds %3d  shows %s\n", note->m_nY, kLetters[step % 7], natural / 12 - 1,
                    note->GetMidiKey(), note->GetMidiKeyFromPosY(), AccidentalName(note->m_byAccidental & 7));
    }
}

}  // namespace

void ReportPitches() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(1, 2, 1, 4, 4)) {
        std::printf("pitches: no document\n");
        return;
    }
    CQNSystem* system = doc->m_arrSystem.GetAt(0);
    CQNStaff* staff = system->GetStaff(0);
    CQNMeas* cMajor = staff->GetMeas(0);
    CQNMeas* dMajor = staff->GetMeas(1);
    staff->ChangeKeySignature(1, 1, 1, 2, 0);  // two sharps in the second measure
    FillMeasure(cMajor, staff);
    FillMeasure(dMajor, staff);
    std::printf("pitches: one melody by MIDI key, treble clef, line spacing %d (y 0 is the bottom line)\n",
                doc->m_nLineSpace);
    PrintMeasure(cMajor, "C major");
    PrintMeasure(dMajor, "D major");
}
