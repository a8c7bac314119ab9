// Builds native score streams byte by byte from the record layouts, so that tests
// compare the engine's reader and writer against bytes that no writer produced.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace streambytes {

using Bytes = std::vector<uint8_t>;

inline void U8(Bytes& b, unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
inline void U16(Bytes& b, unsigned v) {
    U8(b, v & 0xFF);
    U8(b, (v >> 8) & 0xFF);
}
inline void U32(Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
inline void Zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// A text in a fixed field of n bytes, zero-filled.
inline void Text(Bytes& b, const std::string& s, size_t n) {
    Bytes f(n, 0);
    std::memcpy(f.data(), s.data(), s.size() < n ? s.size() : n);
    Append(b, f);
}

// One child entry: key, owned flag, three reserved bytes.
struct Entry {
    uint32_t key;
    bool owned;
    Bytes record;  // the owned child's message record (and chord record)
};

// The object record: count, undefined byte, m_nValue, head length n, n + 12,
// m_lValue, the head block, the entries.
inline Bytes Object(int16_t value, const Bytes& head, uint32_t lValue, const std::vector<Entry>& entries) {
    Bytes b;
    U8(b, entries.size());
    U8(b, 0);
    U16(b, static_cast<uint16_t>(value));
    U16(b, head.size());
    U16(b, head.size() + 12);
    U32(b, lValue);
    Append(b, head);
    for (const Entry& e : entries) {
        U32(b, e.key);
        U8(b, e.owned ? 1 : 0);
        Zeros(b, 3);
        if (e.owned) Append(b, e.record);
    }
    return b;
}

// The fields of the 44-byte message header.
struct Msg {
    uint8_t kind = 0;
    uint8_t voice = 1;
    uint8_t paren = 0;
    uint8_t size = 16;
    uint8_t mark1 = 0, mark2 = 0;
    uint8_t accidental = 0, dots = 0;
    int16_t headType = 0;
    uint16_t lengthCode = 0;
    uint16_t flags = 0;
    int16_t stemDraw = 0, acciGap = 0, markGap = 0, dotGap = 0;
    int16_t secondTime = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int32_t noteHeight = 0;
    uint32_t key = 0;
    uint32_t color = 0;
    // Object-record part.
    int16_t value = 0;
    uint32_t lValue = 0;
    Bytes head;
    std::vector<Entry> entries;
};

inline Bytes MsgRecord(const Msg& m) {
    Bytes b;
    U8(b, m.kind);
    U8(b, (m.paren << 4) | (m.voice & 0x0F));
    U8(b, m.size);
    U8(b, m.mark1);
    U8(b, m.mark2);
    U8(b, (m.accidental << 4) | (m.dots & 0x0F));
    U16(b, static_cast<uint16_t>(m.headType));
    U16(b, m.lengthCode);
    U16(b, m.flags);
    U16(b, static_cast<uint16_t>(m.stemDraw));
    U16(b, static_cast<uint16_t>(m.acciGap));
    U16(b, static_cast<uint16_t>(m.markGap));
    U16(b, static_cast<uint16_t>(m.dotGap));
    U16(b, static_cast<uint16_t>(m.secondTime));
    U16(b, static_cast<uint16_t>(m.x));
    U16(b, static_cast<uint16_t>(m.y));
    U16(b, static_cast<uint16_t>(m.cx));
    U16(b, static_cast<uint16_t>(m.cy));
    Zeros(b, 2);
    U32(b, static_cast<uint32_t>(m.noteHeight));
    U32(b, m.key);
    U32(b, m.color);
    Append(b, Object(m.value, m.head, m.lValue, m.entries));
    return b;
}

inline Entry Owned(const Msg& m) { return Entry{m.key, true, MsgRecord(m)}; }
inline Entry Ref(uint32_t key) { return Entry{key, false, {}}; }

// The 12-byte MIDI block of a note: key, velocity, value, voice, duration, offset.
inline Bytes Midi(uint8_t key, uint32_t duration) {
    Bytes b;
    U8(b, key);
    U8(b, 100);
    U8(b, 64);
    U8(b, 0);
    U32(b, duration);
    U32(b, 0);
    return b;
}

// The measure settings.
struct Meas {
    int16_t flags = 0;
    int16_t lValue = 0;
    int16_t contentX = 10;
    Bytes head;
    std::vector<Entry> entries;
    uint8_t timeSigKind = 0;
    std::string timeSigText;
    std::string endingText;
    uint8_t startBar = 16, endBar = 16, clef = 1, spare = 0, viewAttr = 0x0F;
    uint8_t endingType = 0, endingPos = 0, endingStyle = 0, endingHeight = 0;
    int16_t endingTextX = 0, endingTextY = 0, tempo = -1;
    int16_t numerator = 4, denominator = 4;
    uint8_t keyKind = 0, keyCount = 0;
    int16_t endingOffset = 0;
};

inline Bytes MeasRecord(const Meas& m) {
    const uint32_t value = (static_cast<uint32_t>(static_cast<uint16_t>(m.lValue)) << 16) |
                           static_cast<uint16_t>(m.contentX);
    Bytes b = Object(m.flags, m.head, value, m.entries);
    Bytes s(96, 0);
    s[0] = m.timeSigKind;
    std::memcpy(s.data() + 19, m.timeSigText.data(), m.timeSigText.size());
    std::memcpy(s.data() + 51, m.endingText.data(), m.endingText.size());
    s[67] = 0x40;
    s[68] = m.startBar;
    s[69] = m.endBar;
    s[70] = m.clef;
    s[72] = m.spare;
    s[73] = m.viewAttr;
    s[74] = m.endingType;
    s[75] = m.endingPos;
    s[76] = m.endingStyle;
    s[77] = m.endingHeight;
    auto put16 = [&s](int at, int v) {
        s[at] = static_cast<uint8_t>(v & 0xFF);
        s[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    put16(78, m.endingTextX);
    put16(80, m.endingTextY);
    put16(82, m.tempo);
    put16(86, m.numerator);
    put16(88, m.denominator);
    put16(90, m.keyKind);
    put16(92, m.keyCount);
    put16(94, m.endingOffset);
    Append(b, s);
    return b;
}

// The head block of a staff-name symbol: count 4, then four length-prefixed names.
inline Bytes StaffNameHead(const std::string& name) {
    Bytes b;
    U8(b, 4);
    U8(b, name.size());
    b.insert(b.end(), name.begin(), name.end());
    Zeros(b, 3);
    return b;
}

struct Staff {
    int16_t sizePercent = 100;
    std::vector<Entry> entries;  // staff-level symbols
    std::string name;
    uint8_t clef = 1, lineType = 1, lines = 5;
    uint8_t visible = 0x0F;
    int16_t key = 0;
    std::vector<Meas> measures;
};

inline Bytes StaffRecord(const Staff& st) {
    Bytes b = Object(st.sizePercent, {}, 0, st.entries);
    Bytes s(112, 0);
    std::memcpy(s.data(), st.name.data(), st.name.size());
    s[32] = st.clef;
    s[33] = st.lineType;
    s[34] = st.lines;
    for (int v = 0; v < 8; ++v) {
        s[35 + v] = 0;    // channel
        s[51 + v] = 127;  // volume
        s[59 + v] = 1;    // fourth voice table
        s[67 + v] = 1;    // program
    }
    s[75] = st.visible;
    s[80] = 8;
    s[82] = 8;
    s[84] = static_cast<uint8_t>(st.key & 0xFF);
    s[85] = static_cast<uint8_t>((st.key >> 8) & 0xFF);
    s[102] = 4;
    s[104] = 4;
    const uint32_t n = static_cast<uint32_t>(st.measures.size());
    for (int i = 0; i < 4; ++i) s[108 + i] = static_cast<uint8_t>(n >> (8 * i));
    Append(b, s);
    for (const Meas& m : st.measures) Append(b, MeasRecord(m));
    return b;
}

inline Bytes SystemRecord(const std::vector<Staff>& staves, const std::vector<Staff>& ossia, uint32_t timeBase = 240) {
    Bytes b = Object(0, {}, 0, {});
    U16(b, staves.size());
    U16(b, ossia.size());
    U32(b, timeBase);
    for (const Staff& s : staves) Append(b, StaffRecord(s));
    for (const Staff& s : ossia) Append(b, StaffRecord(s));
    return b;
}

struct LineStaff {
    uint8_t index;
    uint16_t y;
    int16_t chordPos;
};
struct Line {
    uint8_t kind = 1;
    int16_t first = 0;
    int32_t rect[4] = {1, 100, 601, 200};
    std::vector<LineStaff> staves;
    std::vector<uint16_t> xs;  // measure count + 1 bar-line positions
    std::vector<std::pair<int32_t, int32_t>> points;
};

inline Bytes LineRecord(const Line& l) {
    Bytes b;
    U8(b, l.kind);
    U8(b, l.staves.size());
    U16(b, static_cast<uint16_t>(l.xs.size() - 1));
    U16(b, static_cast<uint16_t>(l.first));
    Zeros(b, 2);
    U8(b, l.points.size());
    Zeros(b, 3);
    for (int32_t v : l.rect) U32(b, static_cast<uint32_t>(v));
    for (const LineStaff& s : l.staves) {
        U8(b, s.index);
        U16(b, s.y);
        U16(b, static_cast<uint16_t>(s.chordPos));
    }
    for (uint16_t x : l.xs) U16(b, x);
    for (const auto& p : l.points) {
        U32(b, static_cast<uint32_t>(p.first));
        U32(b, static_cast<uint32_t>(p.second));
    }
    return b;
}

struct Page {
    int32_t rect[4] = {50, 60, 651, 2060};
    std::vector<Line> lines, ossiaLines;
    std::vector<Msg> symbols;
};

inline Bytes PageRecord(const Page& p) {
    Bytes b;
    U16(b, p.lines.size());
    U16(b, p.ossiaLines.size());
    U16(b, p.symbols.size());
    Zeros(b, 2);
    for (int32_t v : p.rect) U32(b, static_cast<uint32_t>(v));
    for (const Line& l : p.lines) Append(b, LineRecord(l));
    for (const Line& l : p.ossiaLines) Append(b, LineRecord(l));
    for (const Msg& m : p.symbols) Append(b, MsgRecord(m));
    return b;
}

struct DocMetrics {
    int16_t lineSpace = 10, staffPoint = 28, staffHeight = 40, fontSize = 35;
};

// An empty document symbol (footer 63, header 64, title 4) as a document holds it.
inline Msg DocSymbol(uint8_t kind) {
    Msg m;
    m.kind = kind;
    m.voice = 0;
    m.acciGap = 3;
    m.dotGap = 4;
    return m;
}

// The whole stream: length, system, document header, footer, header, title, pages,
// length again.
inline Bytes Stream(const Bytes& system, const std::vector<Page>& pages, const DocMetrics& metrics = {},
                    const Msg& title = DocSymbol(4)) {
    Bytes inner = system;
    U16(inner, pages.size());
    U16(inner, static_cast<uint16_t>(metrics.lineSpace));
    U16(inner, static_cast<uint16_t>(metrics.staffPoint));
    U16(inner, static_cast<uint16_t>(metrics.staffHeight));
    U16(inner, static_cast<uint16_t>(metrics.fontSize));
    Append(inner, MsgRecord(DocSymbol(63)));
    Append(inner, MsgRecord(DocSymbol(64)));
    Append(inner, MsgRecord(title));
    for (const Page& p : pages) Append(inner, PageRecord(p));
    Bytes b;
    U32(b, static_cast<uint32_t>(inner.size()));
    Append(b, inner);
    U32(b, static_cast<uint32_t>(inner.size()));
    return b;
}

}  // namespace streambytes
