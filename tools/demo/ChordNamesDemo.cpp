// The chord-name report: a host installs a suffix catalogue, reads it back, and turns
// chord names as a user types them into chord symbols.
#include "ChordNamesDemo.h"

#include <cstdio>
#include <string>

#include "Controls.h"
#include "Host.h"
#include "Written.h"
#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"

namespace {

// The catalogue the demo installs: full name (with its layout markers) and intervals.
const char* const kCatalogue[][2] = {
    {" (major)", "43"},  {"m", "34"},          {"7", "433"},           {"maj~7", "434"},
    {"m~7", "343"},      {"m~7~(b5)", "334"},  {"7~(b9)", "4333"},     {"7~(9,#11,13)", "433443"},
    {"sus4", "52"},      {"dim", "33"},        {"aug", "44"},          {"6", "432"},
    {"add~9", "437"},
};

// Names as a user types them: roots with sharps and flats (some spelled past B or C),
// suffixes by their short names, a bass after '/'.
const char* const kNames[] = {"C",      "Cm",   "Dbmaj7", "C#m7",         "F#m7(b5)", "Bb7(b9)", "G7(9,#11,13)",
                              "Ebsus4/Bb", "Am7/G", "Cb7", "B#",           "E#m",      "Fbaug",   "Gadd9/B",
                              "Adim",   "D6",   "cm7",    "Hm7"};

const char* AccidentalWord(BYTE glyph) {
    switch (glyph) {
        case 0xA9: return "sharp ";
        case 0xAA: return "flat ";
        case 0xAB: return "natural ";
        default: return "";
    }
}

// The tensions as parsed for drawing: accidental glyph and digits of each.
std::string Tensions(const CChordSurfix& s) {
    std::string out;
    for (int i = 0; i < s.m_nTensionCount; ++i) {
        if (!out.empty()) out += ", ";
        out += AccidentalWord(s.m_byTensionAcci[i]);
        for (int d = 0; d < s.m_byTensionDigit[i][2] && d < 2; ++d) out += static_cast<char>(s.m_byTensionDigit[i][d]);
    }
    return out;
}

// The chord's notes from its root up its intervals, spelled as a musician would: each
// note takes the letter of its degree above the root (a minor third of C is Eb, the
// sharp eleventh of G is C#), then the accidental that gives its pitch.
std::string Notes(const CChordSymbol& chord) {
    // Letters above the root for 0 to 23 semitones: seconds and ninths, thirds, fourths
    // and elevenths, fifths (diminished to augmented), sixths and thirteenths, sevenths.
    static const int kDegree[24] = {0, 1, 1, 2, 2, 3, 4, 4, 4, 5, 6, 6, 0, 1, 1, 1, 2, 3, 3, 4, 5, 5, 6, 6};
    static const char kLetters[] = "CDEFGAB";
    static const int kNatural[7] = {0, 2, 4, 5, 7, 9, 11};
    const CString rootName = procChordRtBsInfo.GetRootName(chord.m_nRoot);
    int rootLetter = 0;
    while (rootLetter < 7 && kLetters[rootLetter] != rootName[0]) ++rootLetter;
    const int rootKey = procChordRtBsInfo.GetRootMidiKey(chord.m_nRoot);
    auto spell = [&](int above) {
        const int letter = (rootLetter + kDegree[above % 24]) % 7;
        const int shift = ((rootKey + above - kNatural[letter]) % 12 + 18) % 12 - 6;  // -6..5
        std::string note(1, kLetters[letter]);
        if (shift > 0) note += std::string(static_cast<size_t>(shift), '#');
        if (shift < 0) note += std::string(static_cast<size_t>(-shift), 'b');
        return note;
    };
    std::string out = spell(0);
    int above = 0;
    for (int i = 0; i < chord.m_Surfix.m_Info.GetSize(); ++i) {
        above += chord.m_Surfix.m_Info.GetAt(i);
        out += ' ';
        out += spell(above);
    }
    return out;
}

}  // namespace

void ParseChordName(const char* typed, CChordSymbol& chord) {
    CString text(typed);
    chord.m_nRoot = procChordRtBsInfo.GetRootNoFromStr(text);
    chord.m_nBass = 0;
    const int slash = text.ReverseFind('/');
    if (slash >= 0) {
        CString bass = text.Mid(slash + 1);
        chord.m_nBass = procChordRtBsInfo.GetBaseNoFromStr(bass);
        text = text.Left(slash);
    }
    // A bass on the root is no bass.
    if (chord.m_nBass == chord.m_nRoot + 1) chord.m_nBass = 0;
    chord.m_Surfix.SetRealName(text);
    chord.m_Surfix.ResetInfo();
    chord.CorrectSufixInfo();
}

void AddSuffixes(CChordSurfixProc& list, const char* const (*rows)[2], std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        auto* suffix = new CChordSurfix;
        suffix->SetRealName(rows[i][0]);
        suffix->InfoFromString(rows[i][1]);
        list.AddSurfix(suffix);
    }
}

void ReportChordNames(const std::string& outDir) {
    std::printf("\nchord names:\n");
    CChordSurfixProc installed;
    AddSuffixes(installed, kCatalogue);
    const CString folder = CString(outDir.c_str()) + "\\chords";
    if (!installed.WriteSurfixInfos(folder, "suffixes.txt")) {
        std::printf("  the suffix file could not be written\n");
        return;
    }
    Wrote(outDir + "/chords/suffixes.txt", "suffix catalogue written by the chord-name report and read back");
    const int read = procChordSurfix.ReadSurfixInfos(folder, "suffixes.txt");
    int same = 0;
    POSITION a = installed.GetFirstSurfixPos();
    for (POSITION b = procChordSurfix.GetFirstSurfixPos(); a && b;) {
        const CChordSurfix* x = installed.GetNextSurfix(a);
        const CChordSurfix* y = procChordSurfix.GetNextSurfix(b);
        if (x->GetRealName() == y->GetRealName() && x->StringFromInfo() == y->StringFromInfo()) ++same;
    }
    std::printf("  suffix file: %d written, read back %s with %d entries, %d the same\n", installed.GetCount(),
                read ? "whole" : "FAILED", procChordSurfix.GetCount(), same);

    // The boxes of a chord dialog, filled by the engine; the host names "no bass".
    platform::DefaultHost().strings[62114] = "(no bass)";
    CListBox bassList, suffixList;
    procChordRtBsInfo.SetBaseNamesToList(bassList);
    procChordSurfix.SetSurfixNamesToList(suffixList);
    for (CListBox* box : {&bassList, &suffixList}) {
        std::printf("  %s list box, %d items:", box == &bassList ? "bass" : "suffix", box->GetCount());
        for (int i = 0; i < box->GetCount(); ++i) {
            CString item;
            box->GetText(i, item);
            std::printf(" [%s]", static_cast<LPCSTR>(item));
        }
        std::printf("\n");
    }

    std::printf("  %-13s %-5s %-4s %-15s %-12s %-6s %-7s %-11s %-16s %-4s %s\n", "typed", "root", "key", "suffix",
                "short", "base", "raised", "tension", "tensions", "bass", "notes");
    for (const char* typed : kNames) {
        CChordSymbol chord;
        ParseChordName(typed, chord);
        const CChordSurfix& s = chord.m_Surfix;
        const CString root = procChordRtBsInfo.GetRootName(chord.m_nRoot);
        const CString bass = procChordRtBsInfo.GetBaseName(chord.m_nBass);
        // An unknown letter leaves the text as it was and gives root 0 (C).
        CString probe(typed);
        const bool rootKnown = procChordRtBsInfo.GetBaseNoFromStr(probe) != 0;
        std::string notes = rootKnown ? "" : "(no root letter: C) ";
        notes += s.m_Info.IsEmpty() ? "(suffix not in the catalogue)" : Notes(chord);
        std::string quoted = "'";
        quoted += static_cast<LPCSTR>(s.GetRealName());
        quoted += '\'';
        std::printf("  %-13s %-5s %-4d %-15s %-12s %-6s %-7s %-11s %-16s %-4s %s\n", typed, static_cast<LPCSTR>(root),
                    procChordRtBsInfo.GetRootMidiKey(chord.m_nRoot), quoted.c_str(),
                    static_cast<LPCSTR>(s.GetShortName()), static_cast<LPCSTR>(s.m_strBase),
                    static_cast<LPCSTR>(s.m_strUpper), static_cast<LPCSTR>(s.m_strTension), Tensions(s).c_str(),
                    bass.IsEmpty() ? "-" : static_cast<LPCSTR>(bass),
                    notes.c_str());
    }
    procChordSurfix.DeleteAllSurfixes();
}
