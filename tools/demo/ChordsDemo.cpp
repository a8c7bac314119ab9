// The chord-symbol demo: a host installs its chord data (suffix catalogue, fret
// patterns, the conversion file of older chord forms), writes chord symbols with fret
// boards over a melody, and loads scores holding older chord forms.
#include "ChordsDemo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "ChordNamesDemo.h"
#include "File.h"
#include "Gdi.h"
#include "Host.h"
#include "Kernel.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"
#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SymbolData.h"
#include "render/ScoreView.h"

namespace {

constexpr int kMeasures = 8;
constexpr int kDpi = 96;
constexpr int kZoomPercent = 200;
// Gap between the lines, in line spacings.
constexpr short kLineGap = 16;

// The catalogue the host installs: full name (layout markers included) and intervals.
// A raised text starts where the suffix's base text does, one above the other, so the
// seventh of m7 and maj7 stays on the base line beside the m, as in 7.
const char* const kCatalogue[][2] = {
    {" (major)", "43"}, {"m", "34"}, {"7", "433"}, {"m7", "343"}, {"maj7", "434"}, {"m7(b5)", "334"},
    {"6/9", "4325"},
};

// The fret patterns the host stores in its fret profile, by chord name: per string
// from the lowest, '1' muted, '2' open, '3' to '6' frets 1 to 4; then four barres as
// from and to strings; then the base fret.
const char* const kPatterns[][2] = {
    {"C", "154232,00000000,0"},  {"Am7/G", "524232,00000000,0"}, {"Dm7", "112433,00000000,0"},
    {"G7", "542223,00000000,0"}, {"F", "355433,00050000,0"},     {"A", "355433,00050000,4"},
    {"Bm7(b5)", "145451,00000000,0"},
};

// The melody: per measure the chord over its first beat and its notes as (half line
// spacings above the bottom line, beats).
struct MeasureNotes {
    const char* chord;
    int notes[4][2];
};
const MeasureNotes kMelody[kMeasures] = {
    {"C", {{0, 1}, {2, 1}, {5, 2}}},   {"Am7/G", {{3, 1}, {5, 1}, {7, 2}}}, {"Dm7", {{1, 1}, {3, 1}, {6, 2}}},
    {"G7", {{4, 1}, {6, 1}, {2, 2}}},  {"F", {{3, 1}, {5, 1}, {1, 2}}},     {"A", {{7, 2}, {3, 2}}},
    {"Bm7(b5)", {{4, 1}, {6, 1}, {8, 2}}}, {"C", {{5, 4}}},
};

// Old chord symbols of an earlier score: fret boards (whole chord names) and chord
// texts (the text parser splits root, suffix, tensions and bass).
const char* const kOldFretBoards[] = {"Am7/G", "C6/9", "C/E", "Dm7(b9)(+5)", "Cmaj7", "Gm/G"};
const char* const kOldChordTexts[] = {"F#m7/A", "BbM7", "Eb/Eb", "G7(9,13)"};

// Chord names of an imported score: letter codes (C 0 .. B 6), accidental codes
// (1 sharp, 2 flat), the importer's suffix name and whether it showed a fret board.
struct ImportedChord {
    short letter, acci, bassLetter, bassAcci;
    const char* suffix;
    short showFret;
};
const ImportedChord kImported[] = {{5, 0, -1, 0, "min7", 1}, {1, 2, 4, 0, "maj7", 0}, {4, 0, -1, 0, "7sus4", 0}};

std::string ChordName(const CChordSymbol& c) {
    std::string name = static_cast<LPCSTR>(procChordRtBsInfo.GetRootName(c.m_nRoot));
    // A major chord is named by its root alone.
    const CString suffix = c.m_Surfix.GetShortName();
    CString bare = suffix;
    bare.Remove(' ');
    if (bare != "(major)") name += static_cast<LPCSTR>(suffix);
    if (c.m_nBass != 0) {
        name += '/';
        name += static_cast<LPCSTR>(procChordRtBsInfo.GetBaseName(c.m_nBass));
    }
    return name;
}

std::string Describe(const CChordSymbol& c) {
    std::string intervals;
    for (int i = 0; i < c.m_Surfix.m_Info.GetSize(); ++i) intervals += std::to_string(c.m_Surfix.m_Info.GetAt(i));
    CString line;
    c.m_FretBoard.m_FretInfo.FretInfoToLineString(line);
    char out[256];
    std::snprintf(out, sizeof out, "root %-2d bass %-2d suffix '%s' intervals %-5s fret board %s %s", c.m_nRoot,
                  c.m_nBass, static_cast<LPCSTR>(c.m_Surfix.GetRealName()), intervals.c_str(),
                  c.m_bShowFret ? "shown" : "hidden", static_cast<LPCSTR>(line));
    return ChordName(c) + std::string(12 - std::min<size_t>(ChordName(c).size(), 11), ' ') + out;
}

// The folder of the host's chord data, with its conversion folder.
std::string InstallChordData(const std::string& outDir) {
    const std::string data = outDir + "/chords";
    mkdir(data.c_str(), 0755);
    mkdir((data + "/conv").c_str(), 0755);
    std::strncpy(szCurDirectory, data.c_str(), MAX_PATH - 1);
    auto& strings = platform::DefaultHost().strings;
    strings[IDS_CONV_FOLDER] = "conv";
    strings[IDS_CONV_FRET_PROFILE] = "fret.ini";
    strings[IDS_CONV_FILE] = "chordconv.ini";

    procChordSurfix.DeleteAllSurfixes();
    AddSuffixes(procChordSurfix, kCatalogue);
    // The patterns go through the engine's profile writer, keyed by root, bass and
    // suffix as the chords will look them up.
    const CString profile = GetChordConvFilePath(IDS_CONV_FRET_PROFILE);
    std::remove((data + "/conv/fret.ini").c_str());
    for (const auto& p : kPatterns) {
        CChordSymbol chord;
        ParseChordName(p[0], chord);
        chord.m_FretBoard.m_FretInfo.LineStringToFretInfo(p[1]);
        CString suffix = chord.m_Surfix.GetShortName();
        if (!chord.m_FretBoard.m_FretInfo.WriteInfoToProfile(chord.m_nRoot, chord.m_nBass, suffix, profile))
            std::printf("  the fret diagram of %s could not be written\n", p[0]);
    }
    // Older suffix texts and imported suffix names mapped to the catalogue's names.
    const CString conv = GetChordConvFilePath(IDS_CONV_FILE);
    std::remove((data + "/conv/chordconv.ini").c_str());
    WritePrivateProfileStringA(kOldSurfixSection, "M7", "maj7", conv);
    WritePrivateProfileStringA(kEncSurfixSection, "min7", "m7\\343", conv);
    WritePrivateProfileStringA(kEncSurfixSection, "maj7", "maj7\\434", conv);
    return data;
}

std::unique_ptr<CQNDoc> NewMelodyScore(const char* pszLabel) {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(8);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     250, 0, 10, 10, POINT{settings.m_lDpiX, settings.m_lDpiY});
    doc->m_FileInfo.m_nMeasPerBlock = 4;
    if (!doc->CreateDocument(1, kMeasures, 1, 4, 4) || !doc->SetAllPageBlockCount(2) || doc->GetPageNum() < 1) {
        std::printf("%s: the score could not be created\n", pszLabel);
        return nullptr;
    }
    EmptyScreenPass(*doc);
    // Room between the lines for the names and fret boards over the second one.
    doc->UpdateBlockSpace(kLineGap);
    return doc;
}

bool SaveAndLoad(CQNDoc& doc, const std::string& path, CQNDoc& into) {
    {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite) || doc.Save(&file) != 1) return false;
    }
    CFile file;
    return file.Open(path.c_str(), CFile::modeRead) && into.Load(&file, 3) == 1;
}

// Every chord symbol of the first staff, measure by measure.
template <typename F>
void ForEachChord(CQNDoc& doc, F visit) {
    CQNStaff* staff = doc.GetStaff(0, 0);
    for (LONG m = 0; staff && m < staff->GetMeasNum(); ++m) {
        CQNMeas* meas = staff->GetMeas(m);
        ForEachMsg(meas, [&](CQNMsg* msg) {
            if (auto* chord = dynamic_cast<CChordSymbol*>(msg)) visit(*meas, *chord);
        });
    }
}

// The melody with a chord symbol over the first beat of each measure, its fret board
// shown above the name.
void WriteMelody(CQNDoc& doc) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    const short ls = doc.m_nLineSpace;
    for (int m = 0; m < kMeasures; ++m) {
        const short wholeCount = score->GetMeas(0, static_cast<short>(m))->WholeCount;
        int beat = 0;
        for (const auto& n : kMelody[m].notes) {
            if (n[1] == 0) break;
            CQNMsg proto;
            proto.m_byKind = QNMSG_NOTE;
            proto.m_byVoice = 1;
            proto.m_wLengthCode = static_cast<WORD>(n[1] == 4 ? 1 : n[1] == 2 ? 2 : 3);
            proto.m_nX = static_cast<short>(beat * wholeCount / 4 * 256 / wholeCount);
            proto.m_nY = static_cast<short>(-n[0] * ls / 2);
            doc.InsertNewNoteMsg(0, m, &proto, 0, 0, 1, 0, nullptr, 0);
            beat += n[1];
        }

        // The chord the host's chord dialog fills, added through the document's road
        // for symbols.
        CChordSymbol chord;
        ParseChordName(kMelody[m].chord, chord);
        chord.ReadFretInfo(GetChordConvFilePath(IDS_CONV_FRET_PROFILE));
        chord.m_bShowFret = 1;
        chord.m_byVoice = 1;
        chord.m_nX = 0;
        chord.m_nY = static_cast<short>(-6 * ls);
        chord.m_FretBoard.m_nY = static_cast<short>(-13 * ls / 2);
        if (CQNMsg* added = doc.AddMsg(score->GetMeas(0, static_cast<short>(m)), &chord, 1, 0)) added->MakeMsgCtrlPoint();
    }
}

void ReportOldChords(const std::string& data) {
    auto doc = NewMelodyScore("old chords");
    if (!doc) return;
    int m = 0;
    for (const char* text : kOldFretBoards) {
        tagFRETDATA fd{};
        const char letter = text[0];
        fd.nRoot = static_cast<short>(ChordLetterCode(letter));
        fd.byTextLen = static_cast<BYTE>(std::strlen(text));
        std::memcpy(fd.szText, text, fd.byTextLen);
        CQNMsg old;
        old.FretDataToMsg(fd);
        old.m_byVoice = 1;
        old.m_nY = static_cast<short>(-6 * doc->m_nLineSpace);
        doc->InsertNewMsg(0, m++ % kMeasures, &old);
    }
    for (const char* text : kOldChordTexts) {
        CQNMsg old;
        old.TextToQNMsg(text);
        old.m_byVoice = 1;
        old.m_nY = static_cast<short>(-6 * doc->m_nLineSpace);
        doc->InsertNewMsg(0, m++ % kMeasures, &old);
    }
    auto loaded = std::make_unique<CQNDoc>();
    if (!SaveAndLoad(*doc, data + "/old-chords.stream", *loaded)) {
        std::printf("  the score of old chords could not be saved and loaded\n");
        return;
    }
    Wrote(data + "/old-chords.stream", "a score of old chord texts and old fret boards, loaded as chord symbols");
    std::printf("  old chords as loaded (the fret boards were kind 22, the chord texts kind 23):\n");
    int count = 0;
    ForEachChord(*loaded, [&](CQNMeas&, CChordSymbol&) { ++count; });
    const int nFret = static_cast<int>(sizeof kOldFretBoards / sizeof *kOldFretBoards);
    std::vector<const char*> put;
    for (const char* t : kOldFretBoards) put.push_back(t);
    for (const char* t : kOldChordTexts) put.push_back(t);
    // The measures were filled in turn: symbol k of measure m is the (m + 8k)th put.
    std::vector<std::string> lines(put.size());
    for (int meas = 0; meas < kMeasures; ++meas) {
        int k = 0;
        ForEachMsg(loaded->GetStaff(0, 0)->GetMeas(meas), [&](CQNMsg* msg) {
            auto* c = dynamic_cast<CChordSymbol*>(msg);
            if (!c) return;
            const size_t index = static_cast<size_t>(meas + k++ * kMeasures);
            if (index < lines.size()) lines[index] = Describe(*c);
        });
    }
    for (size_t i = 0; i < put.size(); ++i)
        std::printf("    %-5s '%s'%*s-> %s\n", static_cast<int>(i) < nFret ? "fret" : "text", put[i],
                    static_cast<int>(12 - std::min<size_t>(std::strlen(put[i]), 11)), "",
                    lines[i].empty() ? "(missing)" : lines[i].c_str());
    std::printf("  %d chord symbols in the loaded score\n", count);
}

void ReportImportedChords() {
    std::printf("  chords of an imported score:\n");
    for (const ImportedChord& k : kImported) {
        CChordSymbol c;
        c.m_nRoot = k.letter;
        c.m_nCx = k.acci;
        c.m_nBass = k.bassLetter;
        c.m_nCy = k.bassAcci;
        c.m_nHeadType = k.showFret;
        c.m_nY = -60;
        c.MakeFromEncChordSymbol(k.suffix);
        std::printf("    '%s'%*s-> %s, y %d\n", k.suffix, static_cast<int>(12 - std::strlen(k.suffix)), "",
                    Describe(c).c_str(), c.m_nY);
    }
}

}  // namespace

bool DrawLeadSheet(CQNDoc& doc, const std::string& path) {
    CQNPage* page = doc.GetPage(0);
    if (!page) return false;
    const SIZE paper = PaperPixels(doc);
    LONG bottom = 0;
    for (short b = 0; b < page->GetBlockNum(); ++b) bottom = std::max<LONG>(bottom, page->GetBlock(b)->m_rcBlock.bottom);
    const LONG height = std::min<LONG>(paper.cy, bottom + page->m_rcPage.top + 60);
    HDC raster = platform::CreateRasterDC(MulDiv(paper.cx, kZoomPercent, 100), MulDiv(height, kZoomPercent, 100), kDpi);
    if (!raster) return false;
    CDC dc;
    dc.Attach(raster);
    CScoreView& view = doc.m_View;
    if (view.QNOpen(&dc, &doc, 0) == 1) {
        // The view's zoom scales the device; everything below is drawn at 100.
        view.QNSetExpandTimes(kZoomPercent, kZoomPercent);
        view.QNSetOrgXY(0, 0);
        DrawCheckedPage(view, *page, CRect(0, 0, paper.cx, height), 0);
        view.QNSetOrgXY(0, 0);
        view.QNClose();
    }
    const bool written = platform::WritePng(raster, path);
    dc.Detach();
    ::DeleteDC(raster);
    return written;
}

void WriteChordsPicture(const std::string& outDir) {
    std::printf("\nchord symbols:\n");
    const std::string data = InstallChordData(outDir);
    Wrote(data + "/conv/fret.ini", "fret profile written by the chord demo through the engine's pattern writer");

    auto doc = NewMelodyScore("chords");
    if (!doc) return;
    WriteMelody(*doc);
    ReportDurationErrors(*doc, "chords");
    auto loaded = std::make_unique<CQNDoc>();
    if (!SaveAndLoad(*doc, data + "/lead-sheet.stream", *loaded)) {
        std::printf("  the lead sheet could not be saved and loaded\n");
        return;
    }
    Wrote(data + "/lead-sheet.stream", "the melody with chord symbols and fret boards as a score stream");
    std::printf("  lead sheet as loaded back:\n");
    ForEachChord(*loaded, [](CQNMeas&, CChordSymbol& c) { std::printf("    %s\n", Describe(c).c_str()); });

    ReportOldChords(data);
    ReportImportedChords();

    EmptyScreenPass(*loaded);
    const std::string path = outDir + "/chords.png";
    if (DrawLeadSheet(*loaded, path))
        Wrote(path, "a melody with chord symbols and their fret boards, drawn by the page pass");
    else
        std::printf("  cannot write %s\n", path.c_str());
    procChordSurfix.DeleteAllSurfixes();
    szCurDirectory[0] = 0;
}
