// The chord-naming report: melodies entered note by note through the document's entry
// function, then the chord namer's analysis of each (the key it ends in, the centre
// step of each measure or half, the candidate chords and which of them were decided),
// and the chord symbols the host's run of the namer wrote into the score.
#include "ChordNamingDemo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "PagePicture.h"
#include "Written.h"
#include "chordnaming/AutoCodeName.h"
#include "chordnaming/AutoStaff.h"
#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr const char* kLabel = "chord naming";

// Written pitches as staff places in treble clef (half line spacings above E4); in a
// key with flats E, A and B sound a semitone lower.
enum : short { C4 = -2, D4, E4, F4, G4, A4, B4, C5, D5, E5 };
enum : WORD { HALF = 2, QUARTER = 3, EIGHTH = 4 };

struct Tone {
    short place;
    WORD code;
};

struct Melody {
    const char* name;
    BYTE keyKind;  // 0 none, 2 flats
    int keyCount;
    Tone tones[8][8];
};

// Eight measures in C major (the third and the seventh change harmony at their middle)
// and eight in C minor, three flats.
const Melody kMelodies[] = {
    {"C major",
     0,
     0,
     {
         {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}},
         {{F4, QUARTER}, {A4, QUARTER}, {C5, QUARTER}, {A4, QUARTER}},
         {{E4, QUARTER}, {G4, QUARTER}, {D4, QUARTER}, {F4, QUARTER}},
         {{E4, HALF}, {C4, HALF}},
         {{A4, QUARTER}, {C5, EIGHTH}, {B4, EIGHTH}, {A4, HALF}},
         {{F4, QUARTER}, {A4, QUARTER}, {D5, QUARTER}, {A4, QUARTER}},
         {{G4, QUARTER}, {B4, QUARTER}, {D5, QUARTER}, {B4, QUARTER}},
         {{C5, HALF}, {C5, HALF}},
     }},
    {"C minor",
     2,
     3,
     {
         {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}},
         {{F4, QUARTER}, {A4, QUARTER}, {C5, QUARTER}, {A4, QUARTER}},
         {{A4, QUARTER}, {C5, QUARTER}, {E5, QUARTER}, {C5, QUARTER}},
         {{G4, HALF}, {D5, HALF}},
         {{E4, QUARTER}, {G4, QUARTER}, {C5, HALF}},
         {{F4, QUARTER}, {A4, QUARTER}, {C5, QUARTER}, {F4, QUARTER}},
         {{G4, QUARTER}, {D5, QUARTER}, {G4, QUARTER}, {D4, QUARTER}},
         {{C5, HALF}, {C4, HALF}},
     }},
};

// The analysis steps of the namer, run by this host without the later ones.
class Analysis : public CQNAutoCodeName {
public:
    ~Analysis() override { DeleteContents(); }
    bool Run(CQNDoc* pDoc) { return Open(pDoc) && Analyse(0); }
    CAutoStaff& Model() { return *m_pAutoStaff; }
};

// The name of a scale step in the key the namer found.
std::string StepName(const CAutoStaff& staff, int step) {
    static const char* const kSharps[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    static const char* const kFlats[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    static const int kMajor[12] = {1, 8, 2, 9, 3, 4, 10, 5, 11, 6, 12, 7};
    static const int kMinor[12] = {1, 8, 2, 3, 9, 4, 10, 5, 6, 11, 7, 12};
    const int* steps = staff.IsMinor() ? kMinor : kMajor;
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (steps[semitone] != step) continue;
        const int pc = (staff.m_byTonic + semitone) % 12;
        return (staff.m_byKeyKind == 2 ? kFlats : kSharps)[pc];
    }
    return "-";
}

void PrintArea(const CAutoStaff& staff, const CAutoMeas& m, int area, const char* name) {
    const tagCandidate& cand = m.m_Candidate[area];
    const tagCandCode& code = m.m_CandCode[area];
    std::string steps;
    char item[16];
    for (int i = 0; i < cand.byCount; ++i) {
        std::snprintf(item, sizeof item, "%s%d:%s", i ? " " : "", cand.byPair[i][0],
                      StepName(staff, cand.byPair[i][0]).c_str());
        steps.append(item);
    }
    std::string codes = code.byCodeCount ? "" : "none";
    for (int i = 0; i < code.byCodeCount; ++i) {
        std::snprintf(item, sizeof item, "%s%d", i ? ", " : "", code.byCode[i]);
        codes.append(item);
    }
    std::printf("      %-6s steps %-26s codes %-10s match %d", name, steps.c_str(), codes.c_str(), code.byMatch);
    if (code.byCodeCount) std::printf("  covers %3d%%", code.byCoverage[0]);
    if (code.byFlags & AUTOCODE_COVERED) std::printf("  well covered");
    if (code.byFlags & AUTOCODE_SINGLE) std::printf("  single chord");
    if (code.byFlags & AUTOCODE_RULE)
        std::printf("  -> %d by a progression rule", code.byChosen);
    else if (code.byFlags & AUTOCODE_FUNCTION)
        std::printf("  -> %d fixed as a function", code.byChosen);
    else if (code.byFlags & AUTOCODE_FIXED)
        std::printf("  -> %d fixed by its notes", code.byChosen);
    std::printf("\n");
}

void PrintModel(CAutoStaff& staff) {
    static const char* const kModes[4] = {"minor", "major", "undecided (counted as major)", "no notes"};
    std::printf("  key: %s %s, tonic MIDI %d, decided by the last note of measure %d%s\n",
                StepName(staff, 1).c_str(), kModes[staff.m_byMode & 3], staff.m_byTonic, staff.m_lKeyMeas + 1,
                staff.m_byPickUp ? "; the first measure is a pick-up" : "");
    for (int i = 0; i < staff.m_arrMeas.GetSize(); ++i) {
        const CAutoMeas& m = *staff.GetMeas(i);
        std::printf("  measure %d (%d/%d, %d notes): ", i + 1, m.m_byNumerator, m.m_byDenominator,
                    m.m_arrNode.GetSize());
        if (m.m_byAreaMode == 0) {
            std::printf("no centre, no chord\n");
            continue;
        }
        if (m.m_byAreaMode == 1)
            std::printf("one centre %s\n", StepName(staff, m.m_byCenter[0]).c_str());
        else
            std::printf("half centres %s | %s, %s\n", StepName(staff, m.m_byCenter[1]).c_str(),
                        StepName(staff, m.m_byCenter[2]).c_str(),
                        m.m_bySplit ? "one chord each" : "one chord for both");
        PrintArea(staff, m, 0, "whole");
        if (m.m_bySplit) {
            PrintArea(staff, m, 1, "half A");
            PrintArea(staff, m, 2, "half B");
        }
    }
}

// The chord symbols the namer wrote, measure by measure: name, the beat of the note or
// rest it stands on, and whether it was decided or guessed (the settings colour).
std::string WrittenChords(CQNDoc& doc) {
    std::string text;
    CQNStaff* staff = doc.GetStaff(0, 0);
    const COLORREF guess = doc.m_CtrlTool.m_crTieSlur;
    for (int m = 0; staff && m < doc.GetMeasCount(-1, 0); ++m) {
        CQNMeas* meas = staff->GetMeas(m);
        if (!meas) break;
        std::string line;
        meas->ResetGetNextMsg(0, 1, 0);
        short cursor = 0;
        while (CQNMsg* msg = meas->GetNextMsg(cursor)) {
            auto* chord = dynamic_cast<CChordSymbol*>(msg);
            if (!chord) continue;
            const auto* at = chord->m_byParentType == QNOBJ_MSG ? static_cast<const CQNMsg*>(chord->m_pParent) : nullptr;
            char item[64];
            std::snprintf(item, sizeof item, "  %s%s at beat %d (y %d)%s",
                          static_cast<const char*>(procChordRtBsInfo.GetRootName(chord->m_nRoot)),
                          static_cast<const char*>(chord->m_Surfix.GetRealName()),
                          at && meas->m_nNumerator ? at->m_nStartTime / (meas->WholeCount / meas->m_nNumerator) + 1 : 1,
                          chord->m_nY, guess != 0 && chord->m_dwColor == guess ? ", guessed" : "");
            line.append(item);
        }
        meas->NextMsgArray.RemoveAll();
        char head[32];
        std::snprintf(head, sizeof head, "  measure %d:", m + 1);
        text.append(head).append(line.empty() ? "  (no new chord)" : line).append("\n");
    }
    return text;
}

// Names the melody's chords; the first page drawn with them, null when it could not be.
HDC NameMelody(const Melody& melody) {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(7);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    doc->m_FileInfo.m_nMeasPerBlock = 4;
    if (!doc->CreateDocument(1, 8, 1, 4, 4)) {
        std::printf("%s: no document\n", kLabel);
        return nullptr;
    }
    if (melody.keyCount)
        doc->GetStaff(0, 0)->ChangeKeySignature(0, doc->GetMeasCount(-1, 0) - 1, melody.keyKind, melody.keyCount, 0);
    const short h = static_cast<short>(doc->m_nLineSpace / 2);
    for (LONG meas = 0; meas < 8; ++meas) {
        const CQNMeas* pMeas = doc->m_arrSystem.GetAt(0)->GetMeas(0, static_cast<short>(meas));
        LONG tick = 0;
        for (const Tone& tone : melody.tones[meas]) {
            if (tone.code == 0) break;
            CQNMsg proto;
            proto.m_byKind = QNMSG_NOTE;
            proto.m_byVoice = 1;
            proto.m_wLengthCode = tone.code;
            proto.m_nX = static_cast<short>(tick * 256 / pMeas->WholeCount);
            proto.m_nY = static_cast<short>(-tone.place * h);
            CQNMsg* note = doc->InsertNewNoteMsg(0, meas, &proto, 0, 1, 1, 0, nullptr, 0);
            if (!note) {
                std::printf("%s: measure %ld refused a note at tick %ld\n", kLabel, static_cast<long>(meas) + 1,
                            static_cast<long>(tick));
                break;
            }
            tick += note->GetPlayTime();
        }
    }
    ReportDurationErrors(*doc, kLabel);
    std::printf("%s: an eight-measure melody in %s, as the namer analyses it\n", kLabel, melody.name);
    Analysis analysis;
    if (!analysis.Run(doc.get())) {
        std::printf("  (the analysis did not run)\n");
        return nullptr;
    }
    PrintModel(analysis.Model());

    // The host's run: the chords are written into the score as chord symbols. Guesses
    // take the settings colour; a host shows them apart.
    doc->m_CtrlTool.m_crTieSlur = RGB(0, 0, 192);
    CQNAutoCodeName& namer = doc->m_AutoCodeName;
    const int opened = namer.Open(doc.get());
    const int processed = namer.Process(0);
    std::printf("%s: the host's run (Open %d, Process %d) wrote these chord symbols\n", kLabel, opened, processed);
    const std::string first = WrittenChords(*doc);
    std::printf("%s", first.c_str());
    // A second run replaces them with the same chords.
    namer.Process(0);
    std::printf("  a second run wrote %s\n", WrittenChords(*doc) == first ? "the same symbols" : "OTHER symbols");
    host::LayOut(*doc);
    return DrawFirstPageRaster(*doc, *doc->GetPage(0), 100, kLabel);
}

}  // namespace

void ReportChordNaming(const std::string& outDir) {
    // Each melody's page with the chords written above its staff, one under the other.
    std::vector<HDC> pages;
    int width = 0, height = 0;
    for (const Melody& melody : kMelodies) {
        HDC page = NameMelody(melody);
        if (!page) continue;
        pages.push_back(page);
        width = std::max(width, GetDeviceCaps(page, HORZRES));
        height += GetDeviceCaps(page, VERTRES);
    }
    const std::string path = outDir + "/autochords.png";
    HDC all = pages.empty() ? nullptr : platform::CreateRasterDC(width, height, 96);
    if (all) {
        CDC dc;
        dc.Attach(all);
        dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
        dc.Detach();
        int y = 0;
        for (HDC page : pages) {
            const int h = GetDeviceCaps(page, VERTRES);
            BitBlt(all, 0, y, GetDeviceCaps(page, HORZRES), h, page, 0, 0, SRCCOPY);
            y += h;
        }
        if (platform::WritePng(all, path))
            Wrote(path, "a melody in C major and one in a flat minor key with the chord symbols the chord namer "
                        "wrote above the staff (guessed chords in blue)");
        else
            std::printf("%s: cannot write %s\n", kLabel, path.c_str());
        ::DeleteDC(all);
    } else {
        std::printf("%s: no picture\n", kLabel);
    }
    for (HDC page : pages) ::DeleteDC(page);
}
