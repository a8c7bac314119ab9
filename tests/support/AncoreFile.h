// Writes "Ancore" score files for the tests and the fuzz seeds: one description of a
// file, built in either byte order ("SCOW" little-endian, "SCO5" big-endian). Fixed
// records are filled by field name through the reader's own field tables; for a
// big-endian file the generator reverses exactly the fields those tables and the
// layout's walkers name. Sizes (record lengths, symbol lengths, chunk lengths, the
// measure count) follow from the description unless a test sets them to something
// else.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/EncLayout.h"
#include "model/ByteOrder.h"

namespace ancore {

using Bytes = std::vector<BYTE>;

inline void PutWord(Bytes& b, size_t at, WORD v) {
    if (b.size() < at + 2) b.resize(at + 2, 0);
    PutLE16(b.data() + at, v);
}
inline void PutDWord(Bytes& b, size_t at, DWORD v) {
    if (b.size() < at + 4) b.resize(at + 4, 0);
    PutLE32(b.data() + at, v);
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void AppendTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// One fixed record, kept little-endian, its fields set by the names of its table.
class Record {
public:
    template <size_t N>
    Record(const EncField (&fields)[N], WORD size) : m_fields(fields), m_count(N), m_bytes(size, 0) {}

    const EncField& Field(const char* name) const {
        for (size_t i = 0; i < m_count; ++i)
            if (std::strcmp(m_fields[i].name, name) == 0) return m_fields[i];
        std::fprintf(stderr, "no field %s\n", name);
        std::abort();
    }
    // A number field (of its width), a text or a byte of a byte list.
    Record& Set(const char* name, DWORD v) {
        const EncField& f = Field(name);
        if (f.size == 1)
            m_bytes[f.at] = static_cast<BYTE>(v);
        else if (f.size == 2 || f.swap == EncSwap::Word)
            PutLE16(m_bytes.data() + f.at, static_cast<WORD>(v));
        else
            PutLE32(m_bytes.data() + f.at, v);
        m_set.push_back(f.at);
        return *this;
    }
    // The text, the rest of the field zero.
    Record& SetText(const char* name, const std::string& s) {
        const EncField& f = Field(name);
        std::memset(m_bytes.data() + f.at, 0, f.size);
        std::memcpy(m_bytes.data() + f.at, s.data(), s.size() < f.size ? s.size() : f.size);
        m_set.push_back(f.at);
        return *this;
    }
    Record& SetByte(const char* name, int i, BYTE v) {
        m_bytes[Field(name).at + i] = v;
        return *this;
    }
    // Whether a test set the field itself (then the generator leaves it alone).
    bool WasSet(const char* name) const {
        const WORD at = Field(name).at;
        for (WORD s : m_set)
            if (s == at) return true;
        return false;
    }
    const Bytes& LittleEndian() const { return m_bytes; }
    Bytes Emit(bool big) const {
        Bytes out = m_bytes;
        if (big)
            for (size_t i = 0; i < m_count; ++i) {
                if (m_fields[i].swap == EncSwap::Word) SwapWORD(out.data() + m_fields[i].at);
                if (m_fields[i].swap == EncSwap::DWord) SwapDWORD(out.data() + m_fields[i].at);
            }
        return out;
    }

private:
    const EncField* m_fields;
    size_t m_count;
    Bytes m_bytes;
    std::vector<WORD> m_set;
};

inline Record Header() { return Record(kEncHeaderFields, EncHeader::kSize); }
inline Record Track(int staves, const std::string& name = "Piano") {
    Record r(kEncTrackFields, EncTrack::kSize);
    r.SetText("dwMark", "TK01").SetText("szName", name).Set("byStaffNum", static_cast<DWORD>(staves));
    return r;
}
inline Record LineStaff(BYTE staffNo, BYTE track) {
    Record r(kEncLineStaffFields, EncLineStaff::kSize);
    r.Set("byStaffNo", staffNo).Set("byTrkNo", track).Set("wLnWd", 1000).Set("wY", 40u + 60u * staffNo);
    return r;
}

// One symbol record: head fields, data little-endian.
struct Symbol {
    WORD time = 0;
    BYTE type = 0;
    BYTE voice = 1;
    BYTE track = 0;
    BYTE staff = 0;  // within the track
    BYTE kind = 0;
    BYTE param1 = 0;
    BYTE param2 = 0;
    BYTE colour = 0;
    Bytes data;
    // byLength as written; the record's real length unless set.
    std::optional<int> length;

    Symbol& Word(size_t at, WORD v) {
        PutWord(data, at, v);
        return *this;
    }
    Symbol& Byte(size_t at, BYTE v) {
        if (data.size() <= at) data.resize(at + 1, 0);
        data[at] = v;
        return *this;
    }
    Bytes Emit(bool big) const {
        Bytes out(EncSymbolHead::kSize, 0);
        PutLE16(out.data() + EncSymbolHead::wTime, time);
        out[EncSymbolHead::byType_Voice] = static_cast<BYTE>((type << 4) | (voice & 0x0F));
        out[EncSymbolHead::byLength] = static_cast<BYTE>(length ? *length : int(EncSymbolHead::kSize + data.size()));
        out[EncSymbolHead::byStaff] = static_cast<BYTE>((staff << 6) | (track & 0x3F));
        out[EncSymbolHead::byKind] = kind;
        out[EncSymbolHead::byParam1] = param1;
        out[EncSymbolHead::byParam2] = param2;
        out[EncSymbolHead::wColor] = colour;
        Bytes d = data;
        if (big) {
            SwapWORD(out.data() + EncSymbolHead::wTime);
            ForEachEncSymbolWord(type, kind, static_cast<int>(d.size()), [&](int at) { SwapWORD(d.data() + at); });
        }
        Append(out, d);
        return out;
    }
};

// A note of the given track, staff in track and voice at x, height y.
inline Symbol Note(BYTE track, BYTE staff, BYTE voice, short x, signed char y, WORD duration = 480) {
    Symbol s;
    s.type = ENC_NOTE;
    s.voice = voice;
    s.track = track;
    s.staff = staff;
    s.data.assign(EncNote::wReserved + 2, 0);  // the record's fields up to its reserved word
    s.Word(EncNote::wX, static_cast<WORD>(x)).Byte(EncNote::byY, static_cast<BYTE>(y));
    s.Byte(EncNote::byKeyNo, 60).Word(EncNote::wDuration, duration).Byte(EncNote::byVelocity, 80);
    s.Word(EncNote::wReserved, 0);
    return s;
}
inline Symbol Simple(BYTE type, BYTE kind, BYTE track = 0, BYTE staff = 0, size_t dataLen = 6) {
    Symbol s;
    s.type = type;
    s.kind = kind;
    s.track = track;
    s.staff = staff;
    for (size_t i = 0; i + 1 < dataLen; i += 2) s.Word(i, static_cast<WORD>(0x0102 * (i + 1)));
    s.data.resize(dataLen, 0);
    return s;
}

struct Page {
    Record record{kEncPageFields, EncPage::kSize};
    Bytes extra;  // bytes after the fixed part
};
struct Line {
    Record record{kEncLineFields, EncLine::kSize};
    std::vector<Record> staves;
    Bytes extra;  // bytes after the staff records
};
struct Meas {
    Record record{kEncMeasFields, EncMeas::kSize};
    std::vector<Symbol> symbols;
    Bytes junkBefore;  // bytes between the previous record and the tag
    Bytes extraArea;   // bytes after the symbols inside the area
};
struct TextEntry {
    std::vector<std::pair<WORD, WORD>> positions;  // wPos, wProperty
    std::vector<std::array<WORD, 3>> subTexts;     // wFontNo, wFontHt, wReserved3
    std::string text;                              // written with its zero byte
};

// A whole file. Optional chunks are written when set; the DRUM chunk is written
// unless `drum` is empty.
struct File {
    Record header = Header();
    std::vector<Record> tracks;
    std::vector<Page> pages;
    std::vector<Line> lines;
    std::vector<Meas> measures;
    std::optional<Bytes> printer;
    std::optional<Bytes> title;  // the title block, little-endian
    std::optional<std::vector<TextEntry>> texts;
    std::optional<Bytes> fonts;
    std::optional<Bytes> colour;  // little-endian
    std::optional<Bytes> drum = Bytes{1, 2, 3};
    Bytes trailing;
};

inline void Chunk(Bytes& out, const char* tag, const Bytes& data, bool big) {
    AppendTag(out, tag);
    BYTE len[4];
    PutLE32(len, static_cast<DWORD>(data.size()));
    if (big) SwapDWORD(len);
    out.insert(out.end(), len, len + 4);
    Append(out, data);
}

inline Bytes TextChunk(const std::vector<TextEntry>& entries, bool big) {
    Bytes out(EncText::kHeadSize, 0);
    for (const TextEntry& e : entries) {
        Bytes entry;
        const size_t size = 4 + 4 * e.positions.size() + 6 * e.subTexts.size() + e.text.size() + 1;
        PutWord(entry, 0, static_cast<WORD>(size));
        PutWord(entry, 2, static_cast<WORD>(e.positions.size()));
        PutWord(entry, 4, static_cast<WORD>(e.subTexts.size()));
        for (const auto& [pos, prop] : e.positions) {
            PutWord(entry, entry.size(), pos);
            PutWord(entry, entry.size(), prop);
        }
        for (const auto& sub : e.subTexts)
            for (WORD v : sub) PutWord(entry, entry.size(), v);
        if (big)
            for (size_t i = 0; i < entry.size(); i += 2) SwapWORD(entry.data() + i);
        entry.insert(entry.end(), e.text.begin(), e.text.end());
        entry.push_back(0);
        Append(out, entry);
    }
    return out;
}

inline Bytes Build(const File& f, bool big) {
    Record header = f.header;
    if (!header.WasSet("dwMark")) header.SetText("dwMark", big ? kEncTagBig : kEncTagLittle);
    if (!header.WasSet("dwSize")) header.Set("dwSize", EncHeader::kSize);
    if (!header.WasSet("wMeasNumb")) header.Set("wMeasNumb", static_cast<DWORD>(f.measures.size()));
    if (!header.WasSet("wPageNumb")) header.Set("wPageNumb", static_cast<DWORD>(f.pages.size()));
    Bytes out = header.Emit(big);
    for (const Record& t : f.tracks) Append(out, t.Emit(big));
    for (const Page& p : f.pages) {
        Record r = p.record;
        r.SetText("dwMark", kEncTagPage);
        if (!r.WasSet("dwSize")) r.Set("dwSize", static_cast<DWORD>(EncPage::kSize - 8 + p.extra.size()));
        Append(out, r.Emit(big));
        Append(out, p.extra);
    }
    for (const Line& l : f.lines) {
        Record r = l.record;
        r.SetText("dwMark", kEncTagLine);
        if (!r.WasSet("dwSize"))
            r.Set("dwSize",
                  static_cast<DWORD>(EncLine::kSize - 8 + EncLineStaff::kSize * l.staves.size() + l.extra.size()));
        Append(out, r.Emit(big));
        for (const Record& s : l.staves) Append(out, s.Emit(big));
        Append(out, l.extra);
    }
    for (const Meas& m : f.measures) {
        Bytes area;
        for (const Symbol& s : m.symbols) Append(area, s.Emit(big));
        Append(area, m.extraArea);
        Record r = m.record;
        r.SetText("dwMark", kEncTagMeas);
        if (!r.WasSet("dwNotesSize")) r.Set("dwNotesSize", static_cast<DWORD>(area.size()));
        Append(out, m.junkBefore);
        Append(out, r.Emit(big));
        Append(out, area);
    }
    if (f.printer) Chunk(out, kEncTagPrinter, *f.printer, big);
    if (f.title) {
        Bytes t = *f.title;
        if (big && t.size() == EncTitle::kSize) ForEachEncTitleWord([&](int at) { SwapWORD(t.data() + at); });
        Chunk(out, kEncTagTitle, t, big);
    }
    if (f.texts) Chunk(out, kEncTagText, TextChunk(*f.texts, big), big);
    if (f.fonts) Chunk(out, kEncTagFont, *f.fonts, big);
    if (f.colour) {
        Bytes c = *f.colour;
        if (big)
            ForEachEncColourWord([&](int at) {
                if (static_cast<size_t>(at) + 2 <= c.size()) SwapWORD(c.data() + at);
            });
        Chunk(out, kEncTagColour, c, big);
    }
    if (f.drum) Chunk(out, kEncTagDrum, *f.drum, big);
    Append(out, f.trailing);
    return out;
}

// The offsets at which Build(f, big) ends one record or chunk and begins the next (the
// file's length last): where a file cut short loses whole records.
inline std::vector<size_t> Boundaries(const File& f, bool big) {
    std::vector<size_t> at;
    size_t pos = EncHeader::kSize;
    at.push_back(pos);
    for (size_t i = 0; i < f.tracks.size(); ++i) at.push_back(pos += EncTrack::kSize);
    for (const Page& p : f.pages) at.push_back(pos += EncPage::kSize + p.extra.size());
    for (const Line& l : f.lines)
        at.push_back(pos += EncLine::kSize + EncLineStaff::kSize * l.staves.size() + l.extra.size());
    for (const Meas& m : f.measures) {
        pos += m.junkBefore.size() + EncMeas::kSize;
        at.push_back(pos);  // the head, before its symbols
        for (const Symbol& s : m.symbols) at.push_back(pos += s.Emit(big).size());
        at.push_back(pos += m.extraArea.size());
    }
    auto chunk = [&](size_t len) {
        at.push_back(pos += 8);
        at.push_back(pos += len);
    };
    if (f.printer) chunk(f.printer->size());
    if (f.title) chunk(f.title->size());
    if (f.texts) chunk(TextChunk(*f.texts, big).size());
    if (f.fonts) chunk(f.fonts->size());
    if (f.colour) chunk(f.colour->size());
    if (f.drum) chunk(f.drum->size());
    return at;
}

// A small file that uses every record and chunk: two tracks of 2 and 3 staves, two
// pages with a line each, three measures with notes, rests, a group, a tie, an octave
// line, a measure text, a lyric and a chord symbol, and every chunk.
inline File SmallFile() {
    File f;
    f.header.SetText("szTittle", "Small").Set("wVersion", 0x0401).Set("wMemSzK", 0x1234).Set("wSysNumb", 2);
    f.header.Set("wMeasInfoEnd", 0xBEEF).SetByte("byPrntRoot", 3, 7);
    f.tracks = {Track(2, "Piano"), Track(3, "Choir")};
    for (int p = 0; p < 2; ++p) {
        Page page;
        page.record.Set("wStartLineNo", static_cast<DWORD>(p)).Set("wLineNumb", 1).Set("dwReserved", 0x01020304);
        page.record.Set("wStaffNumb", 5);
        f.pages.push_back(page);
        Line line;
        line.record.Set("wPageNo", static_cast<DWORD>(p)).Set("wX", 100).Set("wStartMeasNo", static_cast<DWORD>(p * 2));
        line.record.Set("wMeasNumb", p == 0 ? 2 : 1).Set("dwlpStf", 0xA0B0C0D0);
        for (BYTE s = 0; s < 5; ++s) line.staves.push_back(LineStaff(s, s < 2 ? 0 : 1));
        f.lines.push_back(line);
    }
    for (int m = 0; m < 3; ++m) {
        Meas meas;
        meas.record.Set("wTempo", 120).Set("wMeasDistance", 400).Set("byPakArea", 40).Set("dwMeasPosX", 0x00012345);
        meas.record.Set("wLogWd", 300).Set("dwCodaPosX", 0x7788).Set("byLineRoot", 360);
        meas.symbols.push_back(Note(0, 0, 1, 10, 5));
        meas.symbols.push_back(Note(0, 1, 2, 10, -3));
        meas.symbols.push_back(Note(1, 2, 1, static_cast<short>(200 - m), 0));
        Symbol rest = Simple(ENC_REST, 0, 1, 0, 8);
        rest.Word(0, 120).Byte(2, 0xFE).Word(6, 960);
        meas.symbols.push_back(rest);
        Symbol group = Simple(ENC_GROUP, 2, 0, 0, 4 + 2 * 16);
        meas.symbols.push_back(group);
        meas.symbols.push_back(Simple(ENC_TIE, 0, 0, 0, 8));
        meas.symbols.push_back(Simple(ENC_CLEF, 3, 0, 1, 6));
        meas.symbols.push_back(Simple(ENC_KEY, 2, 1, 0, 4));
        meas.symbols.push_back(Simple(ENC_OTHER, 16, 1, 1, 6));
        meas.symbols.push_back(Simple(ENC_OTHER, 30, 0, 0, 24));
        meas.symbols.push_back(Simple(ENC_OTHER, 50, 0, 0, 28));
        Symbol lyric = Simple(ENC_LYRIC, 0, 1, 2, 10);
        for (char c : std::string("la")) lyric.data.push_back(static_cast<BYTE>(c));
        lyric.data.push_back(0);
        meas.symbols.push_back(lyric);
        Symbol chord = Simple(ENC_CHORD, 55, 0, 0, 6);
        chord.Byte(2, 3).Byte(3, 0);
        meas.symbols.push_back(chord);
        f.measures.push_back(meas);
    }
    f.measures[0].record.Set("byBoldaSymbol", 1);
    f.printer = Bytes{9, 8, 7, 6, 5};
    Bytes title(EncTitle::kSize, 0);
    PutWord(title, EncTitle::wFont, 1);
    PutWord(title, EncTitle::wHeight, 24);
    const char kTitle[] = "Small Piece";
    std::memcpy(title.data() + EncTitle::szText, kTitle, sizeof kTitle);
    PutWord(title, EncTitle::kCopyrightAt + EncTitle::nFirstPage, 0xFFFF);
    PutWord(title, EncTitle::kFontSettingsAt + 2, 12);
    PutWord(title, EncTitle::kValuesAt + 12, 0x0102);
    f.title = title;
    f.texts = std::vector<TextEntry>{{{{0, 0}, {3, 1}}, {{1, 12, 1}, {0, 10, 0}}, "Allegro"},
                                     {{}, {}, std::string("D.C.") + EncText::kEndMark}};
    const char kFonts[] = "Arial\0Times";
    f.fonts = Bytes(kFonts, kFonts + sizeof kFonts);
    Bytes colour(EncColour::kSize, 0);
    PutWord(colour, 0, 2);
    PutWord(colour, EncColour::kPaletteAt + EncColour::kEntrySize, 0xFF00);
    PutWord(colour, EncColour::kPaletteAt + EncColour::kEntrySize + 4, 0x8000);
    f.colour = colour;
    return f;
}

// A file a conversion can take whole: tracks of the given staff counts, `lines` lines
// of `perLine` measures on pages of `linesPerPage` lines, every staff shown, every
// measure 4/4, 100 wide with a 20-pixel head. Staff records stand 80 apart, lines 300.
inline File ScoreFile(std::vector<int> trackStaves, int lines, int perLine, int linesPerPage = 2) {
    File f;
    int staves = 0;
    for (size_t t = 0; t < trackStaves.size(); ++t) {
        f.tracks.push_back(Track(trackStaves[t], "Part " + std::to_string(t + 1)));
        f.tracks.back().Set("byReserved4", 0);
        staves += trackStaves[t];
    }
    const int pages = (lines + linesPerPage - 1) / linesPerPage;
    for (int p = 0; p < pages; ++p) {
        Page page;
        page.record.Set("wStartLineNo", static_cast<DWORD>(p * linesPerPage));
        f.pages.push_back(page);
    }
    for (int l = 0; l < lines; ++l) {
        Line line;
        line.record.Set("wPageNo", static_cast<DWORD>(l / linesPerPage)).Set("wX", 60);
        line.record.Set("wStartMeasNo", static_cast<DWORD>(l * perLine)).Set("wMeasNumb", static_cast<DWORD>(perLine));
        int s = 0;
        for (size_t t = 0; t < trackStaves.size(); ++t)
            for (int k = 0; k < trackStaves[t]; ++k, ++s) {
                Record staff = LineStaff(static_cast<BYTE>(s), static_cast<BYTE>(t));
                staff.Set("byState", 1).Set("wY", static_cast<DWORD>(200 + 300 * (l % linesPerPage) + 80 * s));
                line.staves.push_back(staff);
            }
        f.lines.push_back(line);
    }
    (void)staves;
    for (int m = 0; m < lines * perLine; ++m) {
        Meas meas;
        meas.record.Set("wTempo", 120).Set("byPak1", 4).Set("byPak2", 4).Set("wMeasDistance", 100);
        meas.record.Set("byPakArea", 20).Set("byRightBar", 1);
        f.measures.push_back(meas);
    }
    f.title = Bytes(EncTitle::kSize, 0);
    f.colour = Bytes(EncColour::kSize, 0);
    return f;
}

// A song for voice and piano in G, 3/4, six measures on two lines of one page, laid
// out for 72 dpi: melody with lyrics and chord names, a slur, a crescendo and a
// closing hairpin, a metronome mark, a measure text, and an octave line over the
// right hand from the end of the first line into the second. The piano's staves are
// joined by a brace and their bar lines.
inline File SongFile() {
    File f = ScoreFile({1, 2}, 2, 3, 2);
    f.tracks[0].SetText("szName", "Voice").Set("byBreakBarLine", 1);
    f.tracks[1].SetText("szName", "Piano").Set("byBreakBarLine", 1).SetByte("byClef", 1, 1);
    f.tracks[1].SetByte("byBracket", 0, 0x02 | (2 << 2)).SetByte("byBracket", 1, 0x02 | (1 << 2));
    const DWORD staffY[3] = {150, 235, 290};
    for (int l = 0; l < 2; ++l) {
        f.lines[l].record.Set("wX", 20);
        for (int s = 0; s < 3; ++s) {
            f.lines[l].staves[s].Set("wY", staffY[s] + 250u * l).Set("byEnha", 8);  // one sharp
            f.lines[l].staves[s].Set("byChordLabel", 12).SetByte("Song Pos", 0, static_cast<BYTE>(-8));
        }
    }
    for (int m = 0; m < 6; ++m) {
        const bool first = m % 3 == 0;
        f.measures[m].record.Set("wMeasDistance", first ? 140 : 110).Set("byPakArea", first ? 40 : 8);
        f.measures[m].record.Set("byPak1", 3).Set("byPak2", 4).Set("wTempo", 96);
    }
    // Half spacings up from one space below the bottom line; 99 ends the measure.
    struct Beat {
        signed char y;
        BYTE kind;  // 3 quarter, 2 half
        BYTE dots;
        const char* syllable;
    };
    const std::vector<std::vector<Beat>> melody = {
        {{8, 3, 0, "Eve-"}, {6, 3, 0, "ning"}, {4, 3, 0, "falls"}},
        {{5, 3, 0, "on"}, {6, 3, 0, "the"}, {7, 3, 0, "hill,"}},
        {{8, 2, 0, "qui-"}, {6, 3, 0, "et"}},
        {{7, 3, 0, "a-"}, {5, 3, 0, "bove"}, {3, 3, 0, "the"}},
        {{4, 3, 0, "sleep-"}, {5, 3, 0, "ing"}, {6, 3, 0, "town,"}},
        {{4, 2, 1, "home."}},
    };
    const signed char right[6] = {6, 5, 6, 7, 6, 6};
    const signed char left[6] = {2, 6, 2, 5, 6, 2};
    const BYTE chordRoot[6] = {4, 1, 4, 0, 1, 4};  // G D G C D G
    const BYTE chordKind[6] = {0, 24, 0, 0, 24, 0};
    const short beatX[3] = {12, 45, 78};
    for (int m = 0; m < 6; ++m) {
        std::vector<Symbol>& out = f.measures[m].symbols;
        int beat = 0;
        for (const Beat& b : melody[static_cast<size_t>(m)]) {
            const short x = beatX[beat];
            Symbol n = Note(0, 0, 0, x, b.y);
            n.kind = b.kind;
            n.Byte(EncNote::byDot, b.dots);
            if (b.y >= 6) n.Byte(EncNote::byStmHt, 0x80);
            out.push_back(n);
            Symbol lyric = Simple(ENC_LYRIC, 0, 0, 0, 10);
            lyric.voice = 0;
            lyric.data.assign(10, 0);
            lyric.Word(0, static_cast<WORD>(x)).Word(2, 0).Word(4, 10);
            for (const char* c = b.syllable; *c; ++c) lyric.data.push_back(static_cast<BYTE>(*c));
            lyric.data.push_back(0);
            out.push_back(lyric);
            beat += b.kind == 2 ? 2 : 1;
        }
        for (int t = 0; t < 2; ++t) {
            Symbol n = Note(1, static_cast<BYTE>(t), 0, 12, t == 0 ? right[m] : left[m]);
            n.kind = 2;  // dotted half
            n.Byte(EncNote::byDot, 1);
            if ((t == 0 ? right[m] : left[m]) >= 6) n.Byte(EncNote::byStmHt, 0x80);
            out.push_back(n);
        }
        Symbol chord = Simple(ENC_CHORD, chordKind[m], 0, 0, 6);
        chord.data.assign(6, 0);
        chord.Word(0, 12).Byte(2, chordRoot[m]);
        out.push_back(chord);
    }
    // A slur over the first phrase, from "Eve-" to "hill,".
    Symbol slur = Simple(ENC_OTHER, 33, 0, 0, 18);
    slur.data.assign(18, 0);
    slur.Word(0, 55).Word(2, 11).Word(4, 120).Word(6, 15).Word(8, 1).Word(10, 90).Word(12, 10).Word(14, 0);
    f.measures[0].symbols.push_back(slur);
    // A crescendo between the piano's staves in measure 4, a closing one in measure 5,
    // each from under the first beat's head (line x are not shifted by the head area
    // as notes are) to near the bar line, in the middle of the gap clear of the stems.
    for (int k = 0; k < 2; ++k) {
        const bool first = (3 + k) % 3 == 0;  // the line's first measure, as set above
        const WORD start = static_cast<WORD>(beatX[0] + (first ? 40 : 8) + 4);
        const WORD end = static_cast<WORD>((first ? 140 : 110) - 10);
        Symbol pin = Simple(ENC_OTHER, 29, 1, 0, 18);
        pin.data.assign(18, 0);
        pin.Word(0, start).Word(4, start).Word(6, 5).Word(8, 0).Word(10, end).Word(12, 15).Byte(16, static_cast<BYTE>(k));
        f.measures[3 + k].symbols.push_back(pin);
    }
    // Quarter = 96 above the first measure.
    Symbol tempo = Simple(ENC_OTHER, 50, 0, 0, 28);
    tempo.data.assign(28, 0);
    tempo.Word(0, 40).Word(2, 22).Byte(18, 2).Word(20, 96).Word(22, 0).Word(24, 10).Byte(26, 1);
    f.measures[0].symbols.push_back(tempo);
    // "dolce" under the right hand.
    Symbol text = Simple(ENC_OTHER, 30, 1, 0, 24);
    text.data.assign(24, 0);
    text.Word(4, 48).Word(6, 10).Word(8, 0).Word(10, 120).Word(12, 22).Word(22, 0);
    f.measures[0].symbols.push_back(text);
    f.texts = std::vector<TextEntry>{{{{0, 0}}, {{0, 10, 2}}, "dolce"}};
    // An octave line over the right hand, measure 3 to measure 5.
    Symbol start = Simple(ENC_OTHER, 16, 1, 0, 6);
    start.data.assign(6, 0);
    start.Word(0, 20).Word(2, 12);
    f.measures[2].symbols.push_back(start);
    Symbol end = Simple(ENC_OTHER, 17, 1, 0, 6);
    end.data.assign(6, 0);
    end.Word(0, 100).Word(2, 12);
    f.measures[4].symbols.push_back(end);

    auto title = [&](int record, WORD height, const char* text) {
        const size_t at = static_cast<size_t>(record) * EncTitle::kSubtitleSize;
        PutWord(*f.title, at + EncTitle::wFont, 0);
        PutWord(*f.title, at + EncTitle::wHeight, height);
        std::memcpy(f.title->data() + at + EncTitle::szText, text, std::strlen(text) + 1);
    };
    title(0, 20, "Evening Song");
    title(3, 10, "Words and music: traditional");
    title(6, 10, "for voice and piano");
    const char kFonts[] = "Times New Roman";
    f.fonts = Bytes(kFonts, kFonts + sizeof kFonts);
    return f;
}

}  // namespace ancore
