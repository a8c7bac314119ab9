// The rhythm-pattern demo: a host writes an accompaniment pattern as an ordinary score
// (entered note by note and saved as a score file), files it in a rhythm group, loads it
// under a chord progression, and plays it: the events each chord gets are printed and
// written out as the accompaniment under the chords.
#include "RhythmDemo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChordNamesDemo.h"
#include "ChordsDemo.h"
#include "Host.h"
#include "HostEntry.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "ScoreFile.h"
#include "Written.h"
#include "chords/ChordSymbol.h"
#include "chords/RhythmGroup.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr const char* kGroup = "Pop/Ballad";
constexpr const char* kPattern = "Two feel";
constexpr const char* kPatternFile = "two-feel.qnc";
const char* const kProgression[] = {"C", "Am", "F", "G7"};
// The suffixes the progression needs: full name and intervals.
const char* const kCatalogue[][2] = {{" (major)", "43"}, {"m", "34"}, {"7", "433"}};

// Diatonic steps of the naturals C D E F G A B within an octave, -1 for the others.
constexpr int kNaturalStep[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
constexpr const char* kNoteNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

std::string KeyName(int key) { return kNoteNames[key % 12] + std::to_string(key / 12 - 1); }

// Half line spacings above the bottom line of a staff whose bottom line is `bottomKey`;
// false for a key that is not a natural.
bool StepOf(int key, int bottomKey, short& step) {
    if (kNaturalStep[key % 12] < 0) return false;
    step = static_cast<short>((key / 12 * 7 + kNaturalStep[key % 12]) - (bottomKey / 12 * 7 + kNaturalStep[bottomKey % 12]));
    return true;
}

// The length code and dots of a length in 1/1024 of a 4/4 measure; false when none fits.
bool LengthOf(int units, WORD& code, BYTE& dots) {
    const struct {
        int units;
        WORD code;
        BYTE dots;
    } lengths[] = {{1024, 1, 0}, {768, 2, 1}, {512, 2, 0}, {384, 3, 1}, {256, 3, 0}, {128, 4, 0}};
    for (const auto& l : lengths)
        if (l.units == units) {
            code = l.code;
            dots = l.dots;
            return true;
        }
    return false;
}

// Ticks of a time in 1/1024 of a 4/4 measure.
int Ticks(int units) { return units * 4 * host::kQuarter / 1024; }

// The pattern: a treble part answering on beats 2 and 4 with C-chord tones (the C on
// top is a seventh for a seventh chord) and a bass on the root and fifth, the second
// measure holding the root over a tie.
bool WritePattern(const std::string& path) {
    auto doc = NewTwoStaffScore(2, "rhythm pattern", 2, 1);
    if (!doc) return false;
    CQNDoc& d = *doc;
    // Entered in time order, as a user types them.
    for (LONG m = 0; m < 2; ++m)
        for (int beat = 0; beat < 4; ++beat) {
            if (beat % 2 == 0)
                host::Rest(d, 0, m, beat * host::kQuarter, 3);
            else
                for (short step : {0, 2, 5}) host::Note(d, 0, m, beat * host::kQuarter, 3, step);  // E4 G4 C5
        }
    host::Note(d, 1, 0, 0, 2, 3);                    // C3
    host::Note(d, 1, 0, 2 * host::kQuarter, 2, 0);   // G2
    CQNMsg* held = host::Note(d, 1, 1, 0, 2, 3);
    CQNMsg* tied = host::Note(d, 1, 1, 2 * host::kQuarter, 3, 3);
    host::Tie(d, held, tied);
    host::Note(d, 1, 1, 3 * host::kQuarter, 3, 0);
    ReportDurationErrors(d, "rhythm pattern");
    return host::SaveScoreFile(d, path.c_str());
}

// The group file of the pattern, written and read back as the host's group dialog does.
void FileThePattern(const std::string& data) {
    procRtmGrpInfo.DeleteAllGroupInfos();
    auto* group = new CRtmGrpInfo;
    group->m_strName = kGroup;
    auto* info = new RHYTHM_INFO;
    info->strName = kPattern;
    info->strFileName = kPatternFile;
    group->AddRtmInfo(info);
    procRtmGrpInfo.AddGroupInfo(group);
    if (!procRtmGrpInfo.WriteGroupInfos("groups")) std::fprintf(stderr, "rhythm: the group file could not be written\n");
    procRtmGrpInfo.ReadGroupInfos("groups");
    Wrote(data + "/groups/Pop~Ballad.rtg", "a rhythm group file naming the pattern (the group 'Pop/Ballad')");
}

struct Played {
    int time, units, key;
};

// The lead sheet: the progression a measure a chord, each with the rhythm, and the
// events the pattern plays under it entered as the accompaniment.
std::unique_ptr<CQNDoc> PlayUnderChords(const CRhythm& rhythm) {
    const int nChords = static_cast<int>(sizeof kProgression / sizeof *kProgression);
    auto doc = NewTwoStaffScore(nChords, "rhythm", 4, 1);
    if (!doc) return nullptr;
    EmptyScreenPass(*doc);
    doc->UpdateBlockSpace(14);
    const short ls = doc->m_nLineSpace;
    const int patternMeasures = std::max<int>(rhythm.m_RtmData.m_nMeasCount, 1);
    for (int m = 0; m < nChords; ++m) {
        // The chord with its pattern, added through the document's road for symbols,
        // which takes the pattern along.
        CChordSymbol proto;
        ParseChordName(kProgression[m], proto);
        proto.m_byVoice = 1;
        proto.m_nY = static_cast<short>(-10 * ls);
        proto.m_pRhythm = new CRhythm;
        *proto.m_pRhythm = rhythm;
        // The pattern's name stands under the chord's name.
        proto.m_pRhythm->m_nY = static_cast<short>(ls / 2);
        auto* chord = dynamic_cast<CChordSymbol*>(doc->AddMsg(doc->GetStaff(0, 0)->GetMeas(m), &proto, 1, 0));
        if (!chord || !chord->m_pRhythm) continue;
        chord->MakeMsgCtrlPoint();

        // Chord m plays pattern measure m mod the pattern's length.
        CRtmData& data = chord->m_pRhythm->m_RtmData;
        const int offset = m % patternMeasures;
        const int n = data.ConvertToPlayData(chord, 0, 1024, offset);
        std::printf("  %-3s pattern measure %d, %d events:\n", kProgression[m], offset + 1, n);
        std::map<int, std::vector<Played>> byPart;
        for (int i = 0; i < n; ++i) {
            const RTM_EVENT& e = *data.m_arrPlayEvent[i];
            if (e.byKey == 0) {
                std::printf("    t %4d  ch %2d  message %02X %02X %02X\n", e.nTime, e.byChannel, e.dwValue & 0xFF,
                            (e.dwValue >> 8) & 0xFF, (e.dwValue >> 16) & 0xFF);
                continue;
            }
            std::printf("    t %4d  ch %2d  part %d  %-4s (key %3d)  length %4u  velocity %d\n", e.nTime, e.byChannel,
                        e.byPart, KeyName(e.byKey).c_str(), e.byKey, e.dwValue, e.byVelocity);
            byPart[e.byPart].push_back({e.nTime, static_cast<int>(e.dwValue), e.byKey});
        }
        // Part 0 on the treble staff (bottom line E4), part 1 on the bass staff (G2); the
        // gaps between the notes are rests.
        for (const auto& [part, notes] : byPart) {
            const short staff = static_cast<short>(part == 0 ? 0 : 1);
            const int bottom = staff == 0 ? 64 : 43;
            int at = 0;
            auto rest = [&](int until) {
                WORD code = 0;
                BYTE dots = 0;
                if (until > at && LengthOf(until - at, code, dots)) host::Rest(*doc, staff, m, Ticks(at), code, 1, dots);
            };
            for (const Played& p : notes) {
                WORD code = 0;
                BYTE dots = 0;
                short step = 0;
                if (!LengthOf(p.units, code, dots) || !StepOf(p.key, bottom, step)) continue;
                if (p.time > at) rest(p.time);
                host::Note(*doc, staff, m, Ticks(p.time), code, step, 1, dots);
                at = std::max(at, p.time + p.units);
            }
            rest(1024);
        }
    }
    ReportDurationErrors(*doc, "rhythm");
    return doc;
}

}  // namespace

void WriteRhythmPicture(const std::string& outDir) {
    std::printf("\nrhythm patterns:\n");
    const std::string data = outDir + "/rhythm";
    mkdir(data.c_str(), 0755);
    mkdir((data + "/patterns").c_str(), 0755);
    std::snprintf(szCurDirectory, MAX_PATH, "%s", data.c_str());
    auto& strings = platform::DefaultHost().strings;
    strings[IDS_RTM_PATTERN_FOLDER] = "patterns";
    strings[IDS_RTM_GROUP_EXT] = "rtg";
    strings[IDS_RTM_NAME_FACE] = "DejaVu Sans";
    procChordSurfix.DeleteAllSurfixes();
    AddSuffixes(procChordSurfix, kCatalogue);

    const std::string patternPath = data + "/patterns/" + kPatternFile;
    if (!WritePattern(patternPath)) {
        std::printf("  the pattern could not be written\n");
    } else {
        Wrote(patternPath, "a two-measure accompaniment pattern, entered note by note and saved as a score file");
        FileThePattern(data);

        // The host's choice: the group and pattern, then the pattern file loaded.
        procRtmGrpInfo.FindAndSetCurRtmGrp(kGroup);
        procRtmGrpInfo.FindAndSetCurRtmPat(kPattern);
        const CRtmGrpInfo* group = procRtmGrpInfo.m_pCurRtmGrpInfo;
        CRhythm rhythm;
        bool loaded = false;
        if (group && group->m_pCurRtmInfo) {
            rhythm.m_strGrpName = group->m_strName;
            rhythm.m_RtmInfo = *group->m_pCurRtmInfo;
            loaded = rhythm.m_RtmData.ReadRtmData("", rhythm.m_RtmInfo) == 1;
        }
        if (loaded) {
            const CRtmData& p = rhythm.m_RtmData;
            std::printf("  '%s' of group '%s' (%s): %d measures, %d parts, %d events\n",
                        static_cast<LPCSTR>(rhythm.GetRtmPatName()), static_cast<LPCSTR>(rhythm.GetRtmGrpName()),
                        static_cast<LPCSTR>(rhythm.GetRtmFileName()), p.m_nMeasCount, p.m_arrPart.GetSize(),
                        p.m_arrEvent.GetSize());
            auto doc = PlayUnderChords(rhythm);
            const std::string path = outDir + "/rhythm.png";
            if (doc) {
                EmptyScreenPass(*doc);
                doc->m_CtrlTool.m_bShowRhythmDoc = 1;  // the score's setting: rhythm names shown
                if (DrawLeadSheet(*doc, path))
                    Wrote(path, "a progression with its rhythm pattern named under each chord and the accompaniment it plays");
                else
                    std::printf("  cannot write %s\n", path.c_str());
            }
        } else {
            std::printf("  the pattern could not be loaded\n");
        }
    }
    procRtmGrpInfo.DeleteAllGroupInfos();
    procChordSurfix.DeleteAllSurfixes();
    szCurDirectory[0] = 0;
}
