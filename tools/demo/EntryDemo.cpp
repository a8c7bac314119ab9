// The note-entry report: a two-voice passage entered one note at a time through the
// document's entry function; the engine joins chords, beams by the time signature and
// lets rests make way.
#include "EntryDemo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

struct Entry {
    BYTE kind;
    BYTE voice;
    WORD code;
    BYTE dots;
    int tick;    // where in the measure it goes
    short step;  // half line spacings above the bottom line
};

const char* ValueName(WORD code) {
    static const char* const names[] = {"breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th"};
    return code < 8 ? names[code] : "short";
}

std::string Describe(CQNMsg* p) {
    const char* kind = p->m_byKind == QNMSG_REST ? "rest" : p->m_byKind == QNMSG_CHORD ? "chord" : "note";
    char notes[24] = "";
    if (p->m_byKind == QNMSG_CHORD) std::snprintf(notes, sizeof notes, "(%d notes)", p->GetMsgNum());
    char text[96];
    std::snprintf(text, sizeof text, "%s %s%s%s @%d", kind, ValueName(p->m_wLengthCode), p->m_byDots ? "." : "", notes,
                  p->m_nStartTime);
    return text;
}

void PrintMeasure(CQNMeas* meas, int number) {
    std::printf("  measure %d (%d/%d):\n", number, meas->m_nNumerator, meas->m_nDenominator);
    for (BYTE voice = 1; voice <= 2; ++voice) {
        std::printf("    voice %d:", voice);
        ForEachMsg(meas, [voice](CQNMsg* p) {
            if (p->m_byVoice != voice || !IsRhythmicKind(p->m_byKind)) return;
            if (p->m_byKind != QNMSG_BEAM) {
                std::printf("  %s", Describe(p).c_str());
                return;
            }
            std::printf("  [beam %s:", p->m_lNoteHeight > 0 ? "down" : "up");
            ForEachMsg(p, [](CQNMsg* m) { std::printf(" %s;", Describe(m).c_str()); });
            std::printf("]");
        });
        std::printf("\n");
    }
}

}  // namespace

void ReportNoteEntry() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (!doc->CreateDocument(1, 2, 1, 4, 4)) {
        std::printf("note entry: no document\n");
        return;
    }
    CQNSystem* system = doc->m_arrSystem.GetAt(0);
    doc->SetPakToMeas(1, 6, 8, 1, 0, 1);
    CQNMeas* six = system->GetStaff(0)->GetMeas(1);
    const short h = static_cast<short>(doc->m_nLineSpace / 2);
    // Voice 1 above (stems up), voice 2 below (stems down).
    doc->m_CtrlTool.m_byNoteDirection[0] = 1;
    doc->m_CtrlTool.m_byNoteDirection[1] = 2;
    const Entry first[] = {
        {QNMSG_NOTE, 1, 4, 0, 0, 4},    {QNMSG_NOTE, 1, 4, 0, 0, 8},    {QNMSG_NOTE, 1, 4, 0, 120, 5},
        {QNMSG_NOTE, 1, 4, 0, 240, 6},  {QNMSG_NOTE, 1, 4, 0, 360, 7},  {QNMSG_NOTE, 1, 4, 0, 480, 8},
        {QNMSG_NOTE, 1, 4, 0, 600, 7},  {QNMSG_NOTE, 1, 4, 0, 720, 6},  {QNMSG_NOTE, 1, 4, 0, 840, 5},
        {QNMSG_NOTE, 2, 2, 0, 0, -2},   {QNMSG_NOTE, 2, 3, 0, 480, 0},  {QNMSG_REST, 2, 3, 0, 720, 0},
    };
    const Entry second[] = {
        {QNMSG_NOTE, 1, 4, 0, 0, 4},   {QNMSG_NOTE, 1, 4, 0, 120, 6}, {QNMSG_NOTE, 1, 4, 0, 240, 8},
        {QNMSG_NOTE, 1, 4, 0, 360, 7}, {QNMSG_NOTE, 1, 4, 0, 480, 5}, {QNMSG_NOTE, 1, 4, 0, 600, 4},
        {QNMSG_NOTE, 1, 4, 0, 600, 6}, {QNMSG_NOTE, 2, 3, 1, 0, -3},  {QNMSG_REST, 2, 3, 1, 360, 0},
    };
    auto enter = [&](LONG measure, const Entry& e) {
        CQNMeas* meas = system->GetStaff(0)->GetMeas(measure);
        CQNMsg proto;
        proto.m_byKind = e.kind;
        proto.m_byVoice = e.voice;
        proto.m_wLengthCode = e.code;
        proto.m_byDots = e.dots;
        proto.m_nX = static_cast<short>(e.tick * 256 / meas->WholeCount);
        proto.m_nY = static_cast<short>(-e.step * h);
        if (!doc->InsertNewNoteMsg(0, measure, &proto, 0, 1, 1, 0, nullptr, 0))
            std::printf("  (measure %ld refused a %s at tick %d)\n", static_cast<long>(measure) + 1,
                        ValueName(e.code), e.tick);
    };
    std::printf("note entry: two voices entered note by note, with automatic beaming\n");
    for (const Entry& e : first) enter(0, e);
    for (const Entry& e : second) enter(1, e);
    PrintMeasure(system->GetStaff(0)->GetMeas(0), 1);
    PrintMeasure(six, 2);
}
