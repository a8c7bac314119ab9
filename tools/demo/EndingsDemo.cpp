// The endings picture. A host's menu commands, one after the other: the time signature
// of measures 5 to 8 becomes 3/4, the melody is entered, a bass part written in a second
// score is pasted into the lower staff, measures 5 to 8 become a repeat with first and
// second endings, the tempo ramps from 88 to 120 with a metronome mark at the start, and
// the empty measures at the end become one multi-measure rest before the final bar.
#include "EndingsDemo.h"
#include "EvenMeasures.h"
#include "PagePicture.h"
#include "Written.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/ByteOrder.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

namespace {

constexpr int kMeasures = 12;
constexpr LONG kThreeFourFrom = 4, kThreeFourTo = 7;
constexpr WORD kHalf = 2, kQuarter = 3;
// Bar types of the measures' start and end bars.
constexpr int kRepeatBar = 2, kFinalBar = 3;
// SetTempoSign's note-value type of a quarter, and its flags: notes shown, a number
// after the equals sign.
constexpr int kQuarterType = 2;
constexpr unsigned long kShowNotes = 2, kNumber = 8;

// A note of voice 1 at a beat of a measure with `beats` beats, `step` half line
// spacings above the staff's bottom line, through the document's note entry.
void Enter(CQNDoc& doc, short staff, LONG meas, int beat, int beats, int step, WORD code, BYTE dots = 0) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = code;
    proto.m_byDots = dots;
    proto.m_nX = static_cast<short>(16 + beat * (224 / beats));
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

// The 3/4 of measures 5 to 8, measure by measure as the time-signature command does it.
bool ThreeFour(CQNDoc& doc) {
    for (LONG m = kThreeFourFrom; m <= kThreeFourTo; ++m)
        if (doc.SetPakToMeas(m, 3, 4, 1, 0, 1) != 1) return false;
    return true;
}

// The melody: quarters in the upper staff, four to a 4/4 measure and three to a 3/4 one.
void EnterMelody(CQNDoc& doc) {
    const std::vector<std::vector<int>> steps = {
        {5, 4, 3, 2}, {3, 4, 5, 6}, {7, 6, 5, 4}, {5, 2, 0, 2},  // 4/4
        {7, 6, 5},    {6, 5, 4},    {3, 4, 2},    {5, 2, 5},     // 3/4, the repeat
    };
    for (LONG m = 0; m < static_cast<LONG>(steps.size()); ++m) {
        const int beats = static_cast<int>(steps[m].size());
        for (int b = 0; b < beats; ++b) Enter(doc, 0, m, b, beats, steps[m][b], kQuarter);
    }
}

// The bass part, written in a score of its own (the lower staff of a second score), then
// pasted measure by measure into the lower staff from the first measure on.
bool PasteBass(CQNDoc& doc) {
    std::unique_ptr<CQNDoc> part = NewTwoStaffScore(8, "endings: bass part");
    if (!part || !ThreeFour(*part)) return false;
    const std::vector<std::vector<int>> halves = {{3, 5}, {6, 4}, {7, 0}, {3, 0}};  // 4/4: two halves
    const std::vector<int> dotted = {3, 0, 4, 3};                                   // 3/4: a dotted half
    for (LONG m = 0; m < 4; ++m)
        for (int b = 0; b < 2; ++b) Enter(*part, 1, m, 2 * b, 4, halves[m][b], kHalf);
    for (LONG m = 0; m < 4; ++m) Enter(*part, 1, 4 + m, 0, 3, dotted[m], kHalf, 1);
    CQNStaff* from = part->GetStaff(1, 0);
    CQNStaff* into = doc.GetStaff(1, 0);
    return from && into && into->Paste(from, 0, 0, 0, 1, 1, 1) == 1;
}

// The metronome mark of the first measure: a quarter = 88 after "Moderato".
int AddMetronomeMark(CQNDoc& doc) {
    const char* text = "Moderato";
    std::vector<BYTE> head(10, 0);
    const short font = doc.m_FontDatas.GetFontNumber("DejaVu Serif");
    PutLE16(head.data(), static_cast<WORD>(font));
    PutLE16(head.data() + 2, 12);
    PutLE16(head.data() + 5, static_cast<WORD>(font));
    PutLE16(head.data() + 7, 12);
    head[9] = 0x01;  // bold text
    head.insert(head.end(), text, text + std::strlen(text));
    CQNMsg mark;
    mark.m_byKind = QNMSG_METRONOME;
    mark.m_nX = 0;
    mark.m_nY = static_cast<short>(-7 * doc.m_nLineSpace);
    if (doc.SetTempoSign(&mark, kQuarterType, 88, 88, head.data(), static_cast<int>(head.size()),
                         kShowNotes | kNumber) != 1)
        return 0;
    return doc.AddMsg(static_cast<short>(0), 0, &mark);
}

}  // namespace

void WriteEndingsDemo(const std::string& outDir) {
    std::unique_ptr<CQNDoc> doc = NewTwoStaffScore(kMeasures, "endings", 4, 3);
    if (!doc) return;
    // The time changes where lines begin: each line before ends with the new time as a
    // courtesy, which the settings leave off unless asked.
    doc->m_CtrlTool.m_bySetting39 = 1;
    if (!ThreeFour(*doc)) {
        std::printf("endings: the time signature could not be set\n");
        return;
    }
    EnterMelody(*doc);
    if (!PasteBass(*doc)) std::printf("endings: the bass part could not be pasted\n");

    // The repeat: a start-repeat bar before measure 5, an end-repeat bar after the first
    // ending; the endings go on the caret's staff, the upper one.
    doc->SetMeasBarTypeEx(kThreeFourFrom, kThreeFourFrom, kRepeatBar, 1, 0);
    doc->SetMeasBarTypeEx(6, 6, kRepeatBar, 0, 0);
    doc->JumpToMeas(7);
    const int first = doc->SetEndingRepeat(6, 6, 1, "1.", 0);
    const int second = doc->SetEndingRepeat(7, 7, 1, "2.", 0);
    std::printf("endings: first ending -> %d (place %d), second ending -> %d (place %d)\n", first,
                doc->GetMeasure(6, 0, 0)->m_byEndingPos, second, doc->GetMeasure(7, 0, 0)->m_byEndingPos);

    // The tempo ramps over the first eight measures; the mark shows where it starts.
    doc->SetTempo(0, 7, 88, 120, 1);
    std::printf("endings: tempo ramp over measures 1-8:");
    for (int m = 0; m < 8; ++m) std::printf(" %d", doc->GetMeasure(m, 0, 0)->m_nTempo);
    std::printf(" (mark -> %d)\n", AddMetronomeMark(*doc));

    // Measures 9 to 12 hold nothing: one multi-measure rest, back in 4/4, and the end.
    const LONG before = doc->GetMeasCount(0, 0);
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = 700;
    std::strcpy(font.lfFaceName, "DejaVu Serif");
    const int compressed = doc->CompressRestMeas(60, font, 2);
    const LONG after = doc->GetMeasCount(0, 0);
    doc->SetMeasBarTypeEx(after - 1, after - 1, kFinalBar, 0, 0);
    std::printf("endings: rests compressed -> %d: %ld measures became %ld, the last a rest of %d\n", compressed,
                static_cast<long>(before), static_cast<long>(after),
                static_cast<int>(doc->GetMeasure(after - 1, 0, 0)->IsRestCompMeas(nullptr)));
    // The notes went in where their beats fall. With the score standing (its line heads,
    // repeat bars and courtesy time laid out), the host drags the bar lines so that every
    // measure's notes get the same room and spaces them in it.
    EvenFirstPageLines(*doc, "endings");
    ReportDurationErrors(*doc, "endings");

    const std::string path = outDir + "/endings.png";
    if (WriteFirstPagePicture(*doc, path, 100, "endings"))
        Wrote(path, "a repeat in 3/4 with first and second endings, a tempo mark, a pasted bass part and a "
                    "four-measure rest");
}
