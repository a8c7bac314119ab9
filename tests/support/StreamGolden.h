// Hand-built streams of a small score, from the record layouts: two staves of two
// measures in 4/4 with a slur, a lyric, a triplet and a tie across the bar line, an
// ossia staff, two pages (the first with an ossia line and a rich text on the page).
// The keys are numbered in the order a reader first meets them, and every field holds
// what a reader recomputes, so that loading and saving gives the same bytes back.
#pragma once

#include "StreamBytes.h"

namespace streambytes {

enum : uint8_t {
    kNote = 1,
    kRest = 3,
    kRichText = 6,
    kTie = 9,
    kSlur = 10,
    kTuplet = 18,
    kLyric = 25,
    kStaffName = 73,
};
enum : uint16_t { kWhole = 1, kHalf = 2, kQuarter = 3, kEighth = 4 };
// Two in the time of three.
constexpr int16_t kTriplet = 0x0203;

inline Msg Note(uint32_t key, int16_t x, uint16_t code, int16_t start, std::vector<Entry> entries = {},
                uint16_t flags = 0, int16_t tuplet = 0) {
    Msg m;
    m.kind = kNote;
    m.key = key;
    m.x = x;
    m.y = -15;
    m.lengthCode = code;
    m.secondTime = start;
    m.flags = flags;
    m.noteHeight = -28;
    m.markGap = 3;
    m.dotGap = 4;
    m.value = tuplet;
    m.head = Midi(72, 240);
    m.entries = std::move(entries);
    return m;
}

inline Msg Rest(uint32_t key, int16_t x, uint16_t code, int16_t start) {
    Msg m;
    m.kind = kRest;
    m.key = key;
    m.x = x;
    m.y = -20;
    m.lengthCode = code;
    m.secondTime = start;
    return m;
}

// A tie, slur or tuplet from the first to the last note.
inline Msg Link(uint8_t kind, uint32_t key, uint32_t first, uint32_t last) {
    Msg m;
    m.kind = kind;
    m.key = key;
    m.x = 4;
    m.y = -10;
    m.cx = 60;
    m.cy = 8;
    m.lValue = first;
    m.noteHeight = static_cast<int32_t>(last);
    return m;
}

inline Msg StaffName(uint32_t key, const std::string& name) {
    Msg m;
    m.kind = kStaffName;
    m.key = key;
    m.head = StaffNameHead(name);
    return m;
}

inline Msg LyricOf(uint32_t key, const std::string& text) {
    Msg m;
    m.kind = kLyric;
    m.key = key;
    m.y = 30;
    Zeros(m.head, 12);  // font, style, size, colour
    U32(m.head, text.size());
    m.head.insert(m.head.end(), text.begin(), text.end());
    return m;
}

// A rich text of the page in font 0.
inline Msg PageText(const std::string& text) {
    Msg m;
    m.kind = kRichText;
    m.voice = 0;
    m.x = 100;
    m.y = 20;
    m.cx = 200;
    m.cy = 30;
    U8(m.head, 2);
    U16(m.head, 0);
    U8(m.head, 6);
    U16(m.head, text.size());
    m.head.insert(m.head.end(), text.begin(), text.end());
    return m;
}

inline Meas Measure(int16_t contentX, uint8_t clef, std::vector<Entry> entries) {
    Meas m;
    m.contentX = contentX;
    m.clef = clef;
    m.entries = std::move(entries);
    return m;
}

// Keys: staff names 1, 14, 17; notes and rests 2, 5, 6, 8, 9, 10, 12, 13, 15, 16, 18;
// slur 3 (2 -> 5), lyric 4, tuplet 7 (6 -> 9), tie 11 (10 -> 12).
inline std::vector<Staff> GoldenStaves() {
    Staff upper;
    upper.name = "Flute";
    upper.entries = {Owned(StaffName(1, "Flute"))};
    upper.measures = {
        Measure(40, 1,
                {Owned(Note(2, 0, kQuarter, 0, {Owned(Link(kSlur, 3, 2, 5)), Owned(LyricOf(4, "la"))}, 0x1000)),
                 Owned(Note(5, 64, kQuarter, 240, {Ref(3)}, 0x2000)),
                 Owned(Note(6, 128, kEighth, 480, {Owned(Link(kTuplet, 7, 6, 9))}, 0, kTriplet)),
                 Owned(Note(8, 149, kEighth, 560, {Ref(7)}, 0, kTriplet)),
                 Owned(Note(9, 170, kEighth, 640, {Ref(7)}, 0, kTriplet)),
                 Owned(Note(10, 192, kQuarter, 720, {Owned(Link(kTie, 11, 10, 12))}, 0x0001))}),
        Measure(10, 1, {Owned(Note(12, 0, kHalf, 0, {Ref(11)}, 0x0002)), Owned(Rest(13, 128, kHalf, 480))}),
    };
    Staff lower;
    lower.name = "Bass";
    lower.clef = 2;
    lower.entries = {Owned(StaffName(14, "Bass"))};
    lower.measures = {Measure(40, 2, {Owned(Rest(15, 0, kWhole, 0))}),
                      Measure(10, 2, {Owned(Note(16, 0, kWhole, 0))})};
    return {upper, lower};
}

inline std::vector<Staff> GoldenOssia() {
    Staff ossia;
    ossia.name = "Ossia";
    ossia.sizePercent = 75;
    ossia.entries = {Owned(StaffName(17, "Ossia"))};
    ossia.measures = {Measure(40, 1, {Owned(Rest(18, 0, kWhole, 0))})};
    return {ossia};
}

inline std::vector<Page> GoldenPages() {
    Page first;
    Line line;
    line.staves = {{0, 40, -20}, {1, 110, 25}};
    line.rect[3] = 210;  // the top + the last staff offset, as the layout makes it
    line.xs = {0, 600};
    line.points = {{10, 40}, {0, 0}};
    first.lines = {line};
    Line ossiaLine;
    ossiaLine.kind = 2;
    ossiaLine.rect[0] = 400;
    ossiaLine.rect[1] = 20;
    ossiaLine.rect[2] = 600;  // left edge + the last bar line
    ossiaLine.rect[3] = 90;  // the top + the last staff offset + four spaces
    ossiaLine.staves = {{0, 30, -20}};
    ossiaLine.xs = {0, 200};
    first.ossiaLines = {ossiaLine};
    first.symbols = {PageText("Hello")};
    Page second;
    Line next;
    next.first = 1;
    next.staves = {{0, 40, -20}, {1, 110, -20}};
    next.rect[3] = 210;
    next.xs = {0, 600};
    second.lines = {next};
    return {first, second};
}

inline Bytes GoldenStream() { return Stream(SystemRecord(GoldenStaves(), GoldenOssia()), GoldenPages()); }

}  // namespace streambytes
