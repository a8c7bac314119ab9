#include "AncoreDemo.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "AncoreFile.h"
#include "File.h"
#include "Gdi.h"
#include "PagePicture.h"
#include "Written.h"
#include "import/EncDoc.h"
#include "import/EncImport.h"
#include "import/EncSymbol.h"
#include "model/ByteOrder.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/Switches.h"

namespace {

bool WriteFile(const std::string& path, const ancore::Bytes& bytes) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    const bool ok = !file.HasError();
    file.Close();
    return ok;
}

void PrintBlocks(const CEncDoc& doc) {
    char title[33] = {};
    std::memcpy(title, doc.m_byHeader + EncHeader::szTittle, 32);
    std::printf("    header: \"%s\", %s, %u measures\n", title, doc.m_bBigEndian ? "big-endian" : "little-endian",
                GetLE16(doc.m_byHeader + EncHeader::wMeasNumb));
    for (int t = 0; t < doc.m_arrTrack.GetSize(); ++t) {
        const CEncTrack* p = doc.m_arrTrack.GetAt(t);
        char name[33] = {};
        std::memcpy(name, p->m_byRecord + EncTrack::szName, 32);
        std::printf("    track %d \"%s\": staves", t, name);
        for (int s = 0; s < p->GetStaffNum(); ++s) std::printf(" %d", p->m_nStaffIndex[s]);
        std::printf("\n");
    }
    for (int i = 0; i < doc.m_arrPage.GetSize(); ++i) {
        const CEncPage* p = doc.m_arrPage.GetAt(i);
        std::printf("    page %d:", i);
        for (int l = 0; l < p->m_arrSystem.GetSize(); ++l) {
            const CEncSystem* line = p->m_arrSystem.GetAt(l);
            std::printf(
                " line of measures %u to %u with %d staves;", GetLE16(line->m_byRecord + EncLine::wStartMeasNo) + 1,
                GetLE16(line->m_byRecord + EncLine::wStartMeasNo) + GetLE16(line->m_byRecord + EncLine::wMeasNumb),
                line->m_arrStaff.GetSize());
        }
        std::printf("\n");
    }
    for (int i = 0; i < doc.m_arrMeas.GetSize(); ++i) {
        const CEncMeas* m = doc.m_arrMeas.GetAt(i);
        std::printf(
            "    measure %d: %d clef, %d key, %d notes and rests, %d groups, %d ties, %d octave, %d other;"
            " notes by x:",
            i + 1, m->m_arrClef.GetSize(), m->m_arrKey.GetSize(), m->m_arrNote.GetSize(), m->m_arrGroup.GetSize(),
            m->m_arrTie.GetSize(), m->m_arrOctave.GetSize(), m->m_arrOther.GetSize());
        for (int n = 0; n < m->m_arrNote.GetSize(); ++n)
            std::printf(" %d", static_cast<short>(m->m_arrNote.GetAt(n)->DataWord(EncNote::wX)));
        std::printf("\n");
    }
    std::printf("    chunks: printer %u bytes, title \"%s\", %d texts (", doc.m_dwPrinterLen,
                reinterpret_cast<const char*>(doc.m_byTitle + EncTitle::szText), doc.m_arrText.GetSize());
    for (int i = 0; i < doc.m_arrText.GetSize(); ++i)
        std::printf("%s\"%s\"", i ? ", " : "", doc.m_arrText.GetAt(i)->pszString);
    std::printf("), fonts (");
    for (int i = 0; i < doc.m_arrFontName.GetSize(); ++i)
        std::printf("%s\"%s\"", i ? ", " : "", static_cast<LPCSTR>(doc.m_arrFontName.GetAt(i)));
    std::printf("), palette entry 1 red %u\n", doc.m_byColour[EncColour::kPaletteAt + EncColour::kEntrySize + 1]);
}

// The room a writing program leaves around the clef, the key signature and the time
// signature of a line's head, in half line spacings (the importer doubles them into the
// settings' quarter spacings): without it the clef, key and time touch.
void HeadSpacing(ancore::File& f) {
    constexpr size_t kClefGap = 2386, kKeyGap = 2388, kTimeGap = 2390, kFirstSymbolGap = 2392;
    ancore::PutWord(*f.title, kClefGap, 1);
    ancore::PutWord(*f.title, kKeyGap, 2);
    ancore::PutWord(*f.title, kTimeGap, 2);
    ancore::PutWord(*f.title, kFirstSymbolGap, 2);
}

// A two-staff piece: a melody over a bass line, a title, rests, a dynamic, a
// breath mark, marks on notes, and a first and second ending.
ancore::File MinuetFile() {
    using namespace ancore;
    File f = ScoreFile({1, 1}, 2, 3, 2);
    f.tracks[0].SetText("szName", "Flute");
    f.tracks[1].SetText("szName", "Cello").SetByte("byClef", 0, 1);
    for (int l = 0; l < 2; ++l) {
        f.lines[l].staves[0].Set("wY", static_cast<DWORD>(260 + 260 * l)).Set("byEnha", 8);  // one sharp
        f.lines[l].staves[1].Set("wY", static_cast<DWORD>(350 + 260 * l)).Set("byEnha", 8);
    }
    for (int m = 0; m < 6; ++m) {
        const bool first = m % 3 == 0;
        f.measures[m].record.Set("wMeasDistance", first ? 170 : 135).Set("byPakArea", first ? 50 : 10);
        f.measures[m].record.Set("byPak1", 3).Set("byPak2", 4);
    }
    // The first ending closes with the repeat sign (bar byte 4), the second with the
    // final bar (5); the measure before them keeps its plain bar. The endings' brackets
    // 3.5 spacings above the staff, their hooks down to 2 and their numbers standing 2
    // above it: clear of the first ending's G5.
    for (int m : {4, 5}) {
        f.measures[m].record.Set("byBoldaSymbol", 0x80 | 0x40).Set("byBoldaValue", m == 4 ? 0x01 : 0x02);
        f.measures[m].record.Set("byReserved1", 7).Set("byReserved2", 4).SetByte("byReserved3", 2, 4);
    }
    f.measures[4].record.Set("byRightBar", 4);
    f.measures[5].record.Set("byRightBar", 5);
    // Melody: half spacings up from the staff's second line; three quarters a measure.
    const signed char melody[6][3] = {{-3, -2, -1}, {0, 1, 2}, {1, -1, 99}, {-2, 0, 2}, {3, 2, 1}, {0, -3, 99}};
    const signed char bass[6][3] = {{-6, -5, -4}, {-3, -5, -7}, {-6, 99, -4}, {-5, -3, -1}, {-2, -4, -6}, {-7, 99, 99}};
    for (int m = 0; m < 6; ++m) {
        for (int t = 0; t < 2; ++t) {
            const signed char(&ys)[6][3] = t == 0 ? melody : bass;
            for (int n = 0; n < 3; ++n) {
                const short x = static_cast<short>(15 + 45 * n);
                if (ys[m][n] == 99) {
                    // Two silent beats make one half rest.
                    const bool half = n == 1 && ys[m][2] == 99;
                    Symbol rest = Simple(ENC_REST, half ? 2 : 3, static_cast<BYTE>(t), 0, 8);
                    rest.voice = 0;
                    rest.data.assign(8, 0);
                    rest.Word(0, static_cast<WORD>(x)).Byte(2, 6).Word(6, 480);  // on the middle line
                    f.measures[m].symbols.push_back(rest);
                    if (half) break;
                    continue;
                }
                // The file counts half spacings up from the staff's bottom space.
                Symbol note = Note(static_cast<BYTE>(t), 0, 0, x, static_cast<signed char>(ys[m][n] + 8));
                note.kind = 3;  // quarter
                if (ys[m][n] + 8 >= 6) note.Byte(EncNote::byStmHt, 0x80);  // from the middle line up: stem down
                // An up-bow over the F#5 on the top line, and circles over the heads of measure
                // 4, each 1.5 spaces above the staff (the file counts a mark's place in half
                // spacings up from its head).
                if (t == 0 && m == 1 && n == 2) {
                    note.Byte(EncNote::byDot, EncNote::kUpMarkFlag).Byte(EncNote::UpMark, 26).Byte(EncNote::UpMarkPos, 3);
                }
                if (t == 0 && m == 3) {
                    note.Byte(EncNote::byDot, EncNote::kUpMarkFlag)
                        .Byte(EncNote::UpMark, 69)
                        .Byte(EncNote::UpMarkPos, static_cast<BYTE>(13 - (ys[m][n] + 8)));
                }
                f.measures[m].symbols.push_back(note);
            }
        }
    }
    Symbol dyn = Simple(ENC_OTHER, 132, 0, 0, 6);  // mf under the first note
    dyn.Word(0, 70).Word(2, static_cast<WORD>(-4)).Word(4, 0);
    f.measures[0].symbols.push_back(dyn);
    // A breath after the C5 of measure 3, above the top line, before the rest.
    Symbol breath = Simple(ENC_OTHER, 168, 0, 0, 6);
    breath.Word(0, 92).Word(2, 12).Word(4, 0);
    f.measures[2].symbols.push_back(breath);
    HeadSpacing(f);
    PutWord(*f.title, EncTitle::wHeight, 24);
    const char kTitle[] = "Minuet in G";
    std::memcpy(f.title->data() + EncTitle::szText, kTitle, sizeof kTitle);
    const char kLeft[] = "Flute and Cello";
    PutWord(*f.title, 3 * EncTitle::kSubtitleSize + EncTitle::wHeight, 11);
    std::memcpy(f.title->data() + 3 * EncTitle::kSubtitleSize + EncTitle::szText, kLeft, sizeof kLeft);
    const char kRight[] = "from an Ancore file";
    PutWord(*f.title, 6 * EncTitle::kSubtitleSize + EncTitle::wHeight, 11);
    std::memcpy(f.title->data() + 6 * EncTitle::kSubtitleSize + EncTitle::szText, kRight, sizeof kRight);
    const char kFonts[] = "Times New Roman";
    f.fonts = Bytes(kFonts, kFonts + sizeof kFonts);
    return f;
}

// The single marks the demo file uses, by kind.
int ConvertMark(CQNDoc& doc, CEncDoc& enc, CEncSymbol* s, CQNMeas* target) {
    const BYTE voice = static_cast<BYTE>(s->WhatIsVoice() + 1);
    if (s->Kind() >= 128 && s->Kind() <= 138) return doc.EncToQNC_Dynamic1(&enc, s, target, voice);
    if (s->Kind() == 168) return doc.EncToQNC_Breath(&enc, s, target, voice);
    return 1;
}

}  // namespace

void ReportAncoreDemo(const std::string& outDir) {
    std::printf("\nAncore score file, written in both byte orders and read back:\n");
    for (bool big : {false, true}) {
        const std::string path = outDir + (big ? "/small-sco5.enc" : "/small-scow.enc");
        if (!WriteFile(path, ancore::Build(ancore::SmallFile(), big))) {
            std::printf("  %s: could not be written\n", path.c_str());
            continue;
        }
        CFile file;
        CEncDoc doc;
        const int read = file.Open(path.c_str(), CFile::modeRead) ? doc.Read(nullptr, file) : 0;
        std::printf("  %s: read %s (%u bytes)\n", path.c_str(), read ? "whole" : "FAILED", file.GetLength());
        if (read) PrintBlocks(doc);
        Wrote(path, big ? "the same Ancore score file, big-endian (SCO5)"
                        : "an Ancore score file, little-endian (SCOW): 2 tracks, 2 pages, 3 measures, every chunk");
    }
}

void WriteAncoreImportPicture(const std::string& outDir) {
    const std::string path = outDir + "/import-ancore.png";
    // The host starts from an empty document with its page setup and music font.
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    const ancore::Bytes bytes = ancore::Build(MinuetFile(), false);
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CEncDoc enc;
    if (!enc.Read(nullptr, file)) {
        std::printf("  Ancore import: the file could not be read\n");
        return;
    }
    for (int i = 0; i < enc.m_arrFontName.GetSize(); ++i)
        enc.m_arrFontMap.Add(static_cast<WORD>(doc->m_FontDatas.GetFontNumber(enc.m_arrFontName.GetAt(i))));
    long right = 0, bottom = 0;
    if (!doc->FirstConvertEncToQnc(nullptr, &enc, right, bottom)) {
        std::printf("  Ancore import: the structure was refused\n");
        return;
    }
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    for (int m = 0; m < enc.m_arrMeas.GetSize(); ++m) {
        CEncMeas* rec = enc.m_arrMeas.GetAt(m);
        for (int i = 0; i < rec->m_arrNote.GetSize(); ++i) {
            CEncSymbol* s = rec->m_arrNote.GetAt(i);
            CQNMeas* target = score->GetMeas(static_cast<short>(s->GetStaffIndex()), static_cast<short>(m));
            if (!target) continue;
            if (s->WhatIsSymbol() == ENC_NOTE)
                doc->EncToQNC_Note(&enc, rec, s, target, s->WhatIsVoice());
            else
                doc->EncToQNC_Rest(&enc, rec, s, target, s->WhatIsVoice());
        }
        for (int i = 0; i < rec->m_arrOther.GetSize(); ++i) {
            CEncSymbol* s = rec->m_arrOther.GetAt(i);
            CQNMeas* target = score->GetMeas(static_cast<short>(s->GetStaffIndex()), static_cast<short>(m));
            if (target) ConvertMark(*doc, enc, s, target);
        }
    }
    if (!doc->EncToQNC_Title(nullptr, &enc)) std::printf("  the title could not be stored\n");
    g_bImportPlacement = 0;
    std::printf("  Ancore import: %d staves, %ld measures, %d pages; lines reach x %ld, y %ld\n",
                score->GetStaffNum(), static_cast<long>(score->GetStaff(0)->GetMeasNum()), doc->GetPageNum(), right,
                bottom);
    if (WriteFirstPagePicture(*doc, path, 100, "Ancore import"))
        Wrote(path, "an Ancore file imported: two staves, a title, notes, rests, marks and endings");
}

void WriteAncoreFullImportPicture(const std::string& outDir) {
    const std::string path = outDir + "/import-ancore-full.png";
    // The song's first line starts 25 units further in, with its three measures 8 units
    // narrower together, so that "Voice" and "Piano" stand inside the printable area;
    // its first measure leaves 50 units for the clef, key and time with their room.
    ancore::File song = ancore::SongFile();
    song.lines[0].record.Set("wX", 45);
    for (int m = 0; m < 3; ++m) song.measures[m].record.Set("wMeasDistance", m == 0 ? 142 : 97);
    song.measures[0].record.Set("byPakArea", 50);
    HeadSpacing(song);
    // The chord names a space higher, and the slur close over the phrase's heads, from
    // the top line over the D5 to the fourth space over the C5: the slur passes under
    // the names instead of running into the G.
    for (ancore::Line& line : song.lines)
        for (ancore::Record& staff : line.staves) staff.Set("byChordLabel", 14);
    for (ancore::Symbol& sym : song.measures[0].symbols)
        if (sym.type == ENC_OTHER && sym.kind == 33) sym.Word(2, 10).Word(6, 13).Word(12, 9);
    const ancore::Bytes bytes = ancore::Build(song, false);
    // As a host does: a fresh document, the file, its screen context and the view.
    auto doc = std::make_unique<CQNDoc>();
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CEncDoc enc;
    HDC screen = platform::CreateRasterDC(1, 1, 96);
    CDC dc;
    if (screen) dc.Attach(screen);
    const int imported = ImportAncoreFile(file, &enc, doc.get(), screen ? &dc : nullptr, &doc->m_View, nullptr);
    if (screen) {
        dc.Detach();
        ::DeleteDC(screen);
    }
    if (!imported) {
        std::printf("  Ancore import (whole): the file was refused\n");
        return;
    }
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    int counts[128] = {};
    std::function<void(CQNObject*)> count = [&](CQNObject* o) {
        for (short i = 0; i < o->GetMsgNum(); ++i)
            if (CQNMsg* p = o->GetMsg(i)) {
                if (p->m_byKind < 128) ++counts[p->m_byKind];
                count(p);
            }
    };
    for (short s = 0; s < score->GetStaffNum(); ++s)
        for (LONG m = 0; m < score->GetStaff(s)->GetMeasNum(); ++m) count(score->GetStaff(s)->GetMeas(m));
    std::printf("  Ancore import (whole): %d staves, %d pages; %d notes, %d lyrics, %d chord names, %d slurs, "
                "%d hairpins, %d octave lines, %d metronome marks, %d texts\n",
                score->GetStaffNum(), doc->GetPageNum(), counts[1], counts[25], counts[69], counts[46], counts[19],
                counts[16], counts[5], counts[6]);
    if (WriteFirstPagePicture(*doc, path, 150, "Ancore import (whole)"))
        Wrote(path, "an Ancore song imported whole: lyrics, chord names, a slur, hairpins, a metronome mark, a text "
                    "and an octave line over two lines");
}
