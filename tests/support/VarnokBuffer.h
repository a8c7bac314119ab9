// Writes Varnok page buffers for the tests, the fuzz seeds and the demo: big-endian,
// every field at the offset the reader's layout names (import/VarnokLayout.h). A page
// is described by its lines, a line by its symbol records; lengths follow from the
// description unless a test sets them to something else.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "import/VarnokLayout.h"
#include "import/VarnokSymbol.h"

namespace varnok {

using Bytes = std::vector<BYTE>;

inline void PutBE16(Bytes& b, size_t at, WORD v) {
    if (b.size() < at + 2) b.resize(at + 2, 0);
    b[at] = static_cast<BYTE>(v >> 8);
    b[at + 1] = static_cast<BYTE>(v);
}
inline void PutBE32(Bytes& b, size_t at, DWORD v) {
    if (b.size() < at + 4) b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline Fixed ToFixed(int n) { return static_cast<Fixed>(static_cast<DWORD>(n) << 16); }

// A section: its length, then its records.
inline Bytes Section(const std::vector<Bytes>& records) {
    Bytes body;
    for (const Bytes& r : records) Append(body, r);
    const auto n = static_cast<DWORD>(body.size());
    Bytes out;
    out.reserve(4 + body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(n >> shift));
    Append(out, body);
    return out;
}

// A record of a kind: `size` bytes with its length and kind written (the length a test
// may set to something else afterwards).
inline Bytes Record(DWORD kind, size_t size) {
    Bytes r(size < 8 ? 8 : size, 0);
    PutBE32(r, VarnokRecord::kLength, static_cast<DWORD>(r.size()));
    PutBE32(r, VarnokRecord::kKind, kind);
    return r;
}

// Closes a symbol record: its attachment section at `at`, then the length.
inline Bytes WithAttachments(Bytes r, DWORD at, const std::vector<Bytes>& attachments = {}) {
    r.resize(at);
    Append(r, Section(attachments));
    PutBE32(r, VarnokRecord::kLength, static_cast<DWORD>(r.size()));
    return r;
}

inline Bytes SymbolBase(DWORD kind, Fixed spacing) {
    Bytes r = Record(kind, 80);
    PutBE32(r, VarnokSymbolRec::kSpacing, static_cast<DWORD>(spacing));
    return r;
}

inline Bytes Bar(BYTE glyph, Fixed spacing = 0) {
    Bytes r = SymbolBase(VarnokSymbolRec::kBarLine, spacing);
    r[VarnokSymbolRec::kGlyph] = glyph;
    return WithAttachments(r, VarnokSymbolRec::kBarAttachments);
}
inline Bytes Clef(char glyph, short line = 0, Fixed spacing = 0) {
    Bytes r = SymbolBase(VarnokSymbolRec::kClef, spacing);
    PutBE16(r, VarnokSymbolRec::kClefGlyph, static_cast<BYTE>(glyph));
    PutBE16(r, VarnokSymbolRec::kClefLine, static_cast<WORD>(line));
    return WithAttachments(r, VarnokSymbolRec::kClefAttachments);
}
inline Bytes Time(BYTE form, LONG numerator = 0, LONG denominator = 0, Fixed spacing = 0) {
    Bytes r = SymbolBase(VarnokSymbolRec::kTimeSig, spacing);
    r[VarnokSymbolRec::kGlyph] = form;
    PutBE32(r, VarnokSymbolRec::kTimeNumerator, static_cast<DWORD>(numerator));
    PutBE32(r, VarnokSymbolRec::kTimeDenominator, static_cast<DWORD>(denominator));
    return WithAttachments(r, VarnokSymbolRec::kTimeAttachments);
}
inline Bytes Key(char glyph, WORD count, Fixed spacing = 0) {
    Bytes r = SymbolBase(VarnokSymbolRec::kKeySig, spacing);
    r[VarnokSymbolRec::kGlyph] = static_cast<BYTE>(glyph);
    PutBE16(r, VarnokSymbolRec::kKeyCount, count);
    return WithAttachments(r, VarnokSymbolRec::kKeyAttachments);
}

struct Pitch {
    signed char position = -4;  // half spaces: 0 the top line, -8 the bottom line
    BYTE dots = 0;
    BYTE accidental = 0;  // low four bits the file's accidental, high four a marker
    BYTE head = 0;
};

struct Attr {
    BYTE duration = 3;  // quarter
    bool note = true;
    BYTE stem = 1;  // 1 up
    short stemLength = 28;
    bool beamed = false;
    short beamNumber = 0;
    bool grace = false;
    signed char limit = 0;
};

struct Syllable {
    int verse = 0;  // 0 to 8
    std::string text;
    short x = 0;
    short size = 16;  // points x 96 / 72: 16 is 12 pt
    BYTE style = 0;
    WORD red = 0, green = 0, blue = 0;
};

struct Note {
    std::vector<Pitch> pitches{Pitch{}};
    std::vector<Attr> attrs{Attr{}};
    int extras = 0;
    BYTE pitchPad = 0;  // bytes after the last pitch entry, inside the table
    BYTE slide = 0;
    std::vector<Syllable> syllables;
    Fixed spacing = 0;
};

inline Bytes NoteRecord(const Note& n) {
    using namespace VarnokSymbolRec;
    Bytes r = SymbolBase(kNote, n.spacing);
    r[kSlide] = n.slide;
    r.resize(kNoteAttachments, 0);
    for (const Syllable& s : n.syllables) {
        const size_t e = kTexts + s.verse * kTextSize;
        PutBE16(r, e + VarnokText::kX, static_cast<WORD>(s.x));
        r[e + VarnokText::kSyllable] = static_cast<BYTE>(s.text.size());
        std::memcpy(r.data() + e + VarnokText::kSyllable + 1, s.text.data(),
                    s.text.size() < 15 ? s.text.size() : 15);
        r[e + VarnokText::kStyle] = s.style;
        PutBE16(r, e + VarnokText::kSize, static_cast<WORD>(s.size));
        PutBE16(r, e + VarnokText::kColour, s.red);
        PutBE16(r, e + VarnokText::kColour + 2, s.green);
        PutBE16(r, e + VarnokText::kColour + 4, s.blue);
    }
    r = WithAttachments(r, kNoteAttachments);
    Bytes pitch;
    for (const Pitch& p : n.pitches) {
        Bytes e(VarnokPitch::kSize, 0);
        e[VarnokPitch::kPosition] = static_cast<BYTE>(p.position);
        e[VarnokPitch::kDots] = p.dots;
        e[VarnokPitch::kAccidental] = p.accidental;
        e[VarnokPitch::kHead] = p.head;
        Append(pitch, e);
    }
    pitch.resize(pitch.size() + n.pitchPad, 0);
    Bytes attr;
    for (const Attr& a : n.attrs) {
        Bytes e(VarnokAttr::kSize, 0);
        e[VarnokAttr::kLimit] = static_cast<BYTE>(a.limit);
        e[VarnokAttr::kStem] = a.stem;
        PutBE16(e, VarnokAttr::kStemLength, static_cast<WORD>(a.stemLength));
        e[VarnokAttr::kDuration] = a.duration;
        e[VarnokAttr::kBeamed] = a.beamed ? 1 : 0;
        PutBE16(e, VarnokAttr::kBeamNumber, static_cast<WORD>(a.beamNumber));
        e[VarnokAttr::kGrace] = a.grace ? 1 : 0;
        e[VarnokAttr::kNoteFlag] = a.note ? 1 : 0;
        Append(attr, e);
    }
    const Bytes extra(static_cast<size_t>(n.extras) * VarnokExtra::kSize, 0);
    for (const Bytes* t : {static_cast<const Bytes*>(&pitch), static_cast<const Bytes*>(&attr), &extra}) {
        PutBE32(r, r.size(), static_cast<DWORD>(t->size()));
        Append(r, *t);
    }
    PutBE32(r, VarnokRecord::kLength, static_cast<DWORD>(r.size()));
    return r;
}

// A page graphic of a kind, long enough for its fields.
inline Bytes Graphic(DWORD kind) {
    if (kind != 12) return Record(kind, 140);
    Bytes r = Record(kind, VarnokGraphicRec::kBlocks);
    PutBE32(r, r.size(), 3);
    Append(r, Bytes{1, 2, 3});
    PutBE32(r, r.size(), 2);
    Append(r, Bytes{4, 5});
    PutBE32(r, VarnokRecord::kLength, static_cast<DWORD>(r.size()));
    return r;
}

struct Line {
    short top = 40;
    short spaceAbove = 32;
    short lineSpacing = 6;  // size code 96
    short spaceBelow = 24;
    short bandCount = 2;
    short bands[VarnokStaffLine::kBands] = {20, 20, 0, 0, 0, 0, 0, 0, 0};
    Fixed left = ToFixed(10);
    Fixed rightIndent = ToFixed(0);
    std::vector<Bytes> symbols;
    std::vector<Bytes> attachments;
    std::vector<Bytes> graphics;
};

inline Bytes LineRecord(const Line& l) {
    using namespace VarnokStaffLine;
    Bytes r = Record(0, kSections);
    PutBE16(r, kTop, static_cast<WORD>(l.top));
    PutBE16(r, kSpaceAbove, static_cast<WORD>(l.spaceAbove));
    PutBE16(r, kLineSpacing, static_cast<WORD>(l.lineSpacing));
    PutBE16(r, kSpaceBelow, static_cast<WORD>(l.spaceBelow));
    PutBE16(r, kBandCount, static_cast<WORD>(l.bandCount));
    for (int i = 0; i < kBands; ++i) PutBE16(r, kBandHeights + 2 * i, static_cast<WORD>(l.bands[i]));
    PutBE32(r, kLeft, static_cast<DWORD>(l.left));
    PutBE32(r, kRightIndent, static_cast<DWORD>(l.rightIndent));
    PutBE16(r, kValue1, 0xFFFF);
    PutBE16(r, kValue1 + 6, 10);
    PutBE16(r, kValue6, 1);
    Append(r, Section(l.symbols));
    Append(r, Section(l.attachments));
    Append(r, Section(l.graphics));
    PutBE32(r, VarnokRecord::kLength, static_cast<DWORD>(r.size()));
    return r;
}

struct Page {
    short width = 600;  // printable width and height
    short height = 800;
    WORD setupOffset = 4;  // P
    std::vector<Bytes> graphics;
    std::vector<Line> lines;
};

// The page data: header, page graphics, staff lines.
inline Bytes PageData(const Page& p) {
    using namespace VarnokPageData;
    Bytes d(kHeader + 4 + kHeaderFields, 0);
    PutBE32(d, kHeaderLength, kHeaderFields);
    PutBE16(d, kHeader + kValue1, 60);
    PutBE16(d, kHeader + kValue2, 0xFFFF);
    PutBE16(d, kHeader + kValue3, 0xFFFF);
    d.resize(kHeader + kHeaderFields);
    Append(d, Section(p.graphics));
    std::vector<Bytes> lines;
    for (const Line& l : p.lines) lines.push_back(LineRecord(l));
    Append(d, Section(lines));
    return d;
}

// Offset of the page data in a buffer of Build.
inline size_t PageDataAt(const Page& p) { return p.setupOffset + VarnokOuter::kSetupFields + 4 + 8; }

// The import buffer: P, the page-setup block (96 bytes), an empty second block, the
// four unread bytes, the page data.
inline Bytes Build(const Page& p) {
    using namespace VarnokOuter;
    Bytes b;
    PutBE16(b, kSetupOffset, p.setupOffset);
    b.resize(p.setupOffset, 0);
    PutBE32(b, p.setupOffset + kSetupLength, kSetupFields);
    PutBE16(b, p.setupOffset + kPrintWidth, static_cast<WORD>(p.width));
    PutBE16(b, p.setupOffset + kPrintHeight, static_cast<WORD>(p.height));
    b.resize(p.setupOffset + kSetupFields, 0);
    PutBE32(b, b.size(), 4);  // L2: the second block holds nothing past its length
    PutBE32(b, b.size(), 0);  // not read
    PutBE32(b, b.size(), 0);
    Append(b, PageData(p));
    return b;
}

// The advance of a symbol record at the line's size, by the reader's own tables.
inline Fixed AdvanceOf(const Bytes& record, short size) {
    CUSymbol* s = NewVarnokSymbol(GetBE32(record.data() + VarnokRecord::kKind));
    if (!s) return 0;
    s->Parse(record.data(), static_cast<DWORD>(record.size()), 0, VarnokRecord::kVersion);
    const Fixed a = s->GetAdvance(size);
    delete s;
    return a;
}

// Sets the own spacing of each symbol so that the line's layout puts symbol i at x[i]
// (page x): x = rounded left + the rounded sum of advances from 1.0.
inline void PlaceAt(Line& line, const std::vector<short>& xs) {
    const short size = static_cast<short>(line.lineSpacing * 16);
    const short left = CUBaseObj::Fixed2Short(line.left);
    int prev = 1;  // the running sum starts at 1.0
    for (size_t i = 0; i < line.symbols.size() && i < xs.size(); ++i) {
        Bytes& r = line.symbols[i];
        PutBE32(r, VarnokSymbolRec::kSpacing, 0);
        const Fixed bare = AdvanceOf(r, size);
        const int target = xs[i] - left;
        PutBE32(r, VarnokSymbolRec::kSpacing, static_cast<DWORD>(ToFixed(target - prev) - bare));
        prev = target;
    }
}

// ---- a page of music ----------------------------------------------------------------

// A note of one or more pitches (staff positions) of a length code, with a syllable of
// verse 1 when given. Its stem goes where the writing program's automatic rule puts it
// (up below the middle line, down from it), unless `stem` names a side (1 up, 0 down):
// the notes of a beam share the side of the whole group.
inline Bytes Melody(std::vector<signed char> positions, BYTE duration, const char* syllable = nullptr,
                    short beam = 0, BYTE dots = 0, BYTE slide = 0, int stem = -1) {
    Note n;
    n.pitches.clear();
    for (signed char p : positions) n.pitches.push_back(Pitch{p, dots, 0, 0});
    n.attrs[0].duration = duration;
    n.attrs[0].beamed = beam != 0;
    n.attrs[0].beamNumber = beam;
    n.attrs[0].stem = static_cast<BYTE>(stem >= 0 ? stem : (positions.front() < -4 ? 1 : 0));
    n.slide = slide;
    if (syllable) n.syllables = {Syllable{0, syllable, 0, 14}};
    return NoteRecord(n);
}

inline Bytes RestOf(BYTE duration, signed char position = -4) {
    Note n;
    n.pitches = {Pitch{position}};
    n.attrs[0].note = false;
    n.attrs[0].duration = duration;
    return NoteRecord(n);
}

// A tune in G major and 4/4 over two staff lines: a chord, beamed eighths, a rest, a
// dotted half, a slide and a verse of lyrics (positions: -8 E4, -6 G4, -4 B4, -2 D5).
inline Page TunePage() {
    Page p;
    p.width = 600;
    p.height = 400;
    Line first;
    first.top = 30;
    first.symbols = {Clef('!'), Key('J', 1), Time(151),
                     Melody({-6}, 3, "Sing"), Melody({-5}, 3, "a"), Melody({-6, -4, -2}, 2, "song,"), Bar('l'),
                     Melody({-4}, 4, "sing", 1), Melody({-3}, 4, "it", 1), Melody({-2}, 4, "on", 1),
                     Melody({-4}, 4, "and", 1), Melody({-5}, 2, "on", 0, 0, 1), Bar('l'),
                     RestOf(3), Melody({-6}, 3, "all"), Melody({-5}, 4, "the", 2), Melody({-4}, 4, "day", 2, 0, 0, 1),
                     Melody({-3}, 3, "long,"), Bar('l')};
    PlaceAt(first, {24, 44, 62, 92, 128, 164, 208, 232, 262, 292, 322, 358, 402, 426, 458, 494, 528, 564, 596});
    Line second;
    second.top = 170;
    second.symbols = {Clef('!'), Key('J', 1), Melody({-2}, 2, "Sing", 0, 1), Melody({-3}, 3, "a"), Bar('l'),
                      Melody({-4}, 4, "song", 1, 0, 0, 1), Melody({-5}, 4, "for", 1, 0, 0, 1),
                      Melody({-6}, 4, "the", 1, 0, 0, 1), Melody({-5}, 4, "sing-", 1, 0, 0, 1),
                      Melody({-6, -4, -2}, 2, "ing."), Bar('q')};
    PlaceAt(second, {24, 44, 90, 230, 300, 330, 365, 400, 435, 490, 596});
    p.lines = {first, second};
    return p;
}

}  // namespace varnok
