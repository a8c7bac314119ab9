// The bytes of Varnok page data, described once: every offset the reader takes a field
// from is named here, and the tests' page generator writes its buffers from the same
// names. Every multi-byte value is big-endian; 16-bit values are signed unless said
// otherwise, lengths are unsigned 32-bit. A "fixed" value is a signed 16.16 number.
//
// A record starts with its 32-bit length (the whole record, this field included) and,
// in every section that tells kinds apart, a 32-bit kind code; a section is a 32-bit
// length (not counting itself) followed by records laid end to end.
#pragma once

#include "../platform/wintypes.h"

// The import buffer as the host hands it in.
namespace VarnokOuter {
constexpr DWORD kSetupOffset = 0;   // u16 P: where the page-setup block starts
constexpr DWORD kSetupLength = 0;   // at P: u32 L1, the block's length counted from P
constexpr DWORD kPrintWidth = 92;   // at P + 92: printable width
constexpr DWORD kPrintHeight = 94;  // at P + 94: printable height
constexpr DWORD kSetupFields = 96;  // bytes from P that hold the fields read
// At P + L1: u32 L2, the second block's length; the page data starts at P + L1 + L2 + 8.
constexpr DWORD kPageDataAfterBlocks = 8;
}  // namespace VarnokOuter

// The page data.
namespace VarnokPageData {
constexpr DWORD kFirstWord = 0;
constexpr DWORD kHeaderLength = 4;  // u32 H: the header spans 4 .. 4 + H
constexpr DWORD kHeader = 4;        // the header's own offsets count from here
constexpr DWORD kValue1 = 16;       // header offsets
constexpr DWORD kFlag = 20;
constexpr DWORD kValue2 = 22;
constexpr DWORD kValue3 = 24;
constexpr DWORD kHeaderFields = 26;  // the least H that holds them
}  // namespace VarnokPageData

// Every record.
namespace VarnokRecord {
constexpr DWORD kLength = 0;
constexpr DWORD kKind = 4;
constexpr DWORD kLeast = 8;  // a record must at least hold its length and kind
// The version the writing program's page sections carry; its low byte tags the page's
// own graphics.
constexpr short kVersion = 500;
}  // namespace VarnokRecord

// A staff-line record (one laid-out line of music).
namespace VarnokStaffLine {
constexpr DWORD kTop = 20;
constexpr DWORD kSpaceAbove = 22;
constexpr DWORD kLineSpacing = 24;
constexpr DWORD kSpaceBelow = 26;
constexpr DWORD kBandCount = 28;
constexpr DWORD kBandHeights = 30;  // nine 16-bit heights
constexpr int kBands = 9;
constexpr DWORD kLeft = 48;         // fixed
constexpr DWORD kRightIndent = 52;  // fixed
constexpr DWORD kThird = 56;        // fixed
constexpr DWORD kValue1 = 60;       // line values 1 to 5, 16-bit each
constexpr DWORD kValue6 = 84;
constexpr DWORD kSections = 124;    // symbols, attachments, graphics, each 4 + n bytes
}  // namespace VarnokStaffLine

// Staff-symbol records: the common part, then each kind's fields.
namespace VarnokSymbolRec {
enum Kind : DWORD { kBarLine = 1, kClef = 2, kTimeSig = 3, kNote = 4, kKeySig = 5 };
constexpr DWORD kHeadValue = 16;
constexpr DWORD kSpacing = 20;  // fixed
constexpr DWORD kByteJ = 28;
constexpr DWORD kSlide = 29;    // byte K
constexpr DWORD kRawPair = 30;  // two bytes kept as they are
constexpr DWORD kValueL = 32;
constexpr DWORD kX = 34;        // stored x, replaced by the line's layout
constexpr DWORD kGlyph = 68;    // bar, clef (low byte of 16 bits), time form, key glyph
constexpr DWORD kClefGlyph = 68;  // 16-bit
constexpr DWORD kClefLine = 70;
constexpr DWORD kTimeNumerator = 72;    // 32-bit
constexpr DWORD kTimeDenominator = 76;  // 32-bit
constexpr DWORD kKeyCount = 70;         // low 15 bits the count, bit 15 the other glyph
constexpr DWORD kKeyValue = 72;
// Where each kind's attachment section starts.
constexpr DWORD kBarAttachments = 72;
constexpr DWORD kClefAttachments = 72;
constexpr DWORD kTimeAttachments = 80;
constexpr DWORD kNoteAttachments = 512;
constexpr DWORD kKeyAttachments = 76;
// The note's nine text entries.
constexpr DWORD kTexts = 80;
constexpr int kTextCount = 9;
constexpr DWORD kTextSize = 48;
}  // namespace VarnokSymbolRec

// One text entry of a note (offsets within the entry).
namespace VarnokText {
constexpr DWORD kValue1 = 0;
constexpr DWORD kValue2 = 2;
constexpr DWORD kX = 4;          // syllable x
constexpr DWORD kSyllable = 6;   // length byte and up to 15 characters
constexpr int kSyllableSize = 16;
constexpr DWORD kFont = 24;
constexpr DWORD kStyle = 26;
constexpr DWORD kSize = 28;      // in the writing program's units: points x 96 / 72
constexpr DWORD kColour = 30;    // red, green, blue, 16 bits each
constexpr DWORD kKept = 36;      // four bytes
}  // namespace VarnokText

// The note's three tables: one entry of each.
namespace VarnokPitch {
constexpr DWORD kSize = 8;
constexpr DWORD kPosition = 0;  // signed half spaces, 0 the top line, -8 the bottom line
constexpr DWORD kKept1 = 1;
constexpr DWORD kDots = 2;
constexpr DWORD kAccidental = 3;  // low four bits the accidental, high four a marker
constexpr DWORD kKept4 = 4;
constexpr DWORD kKept5 = 5;
constexpr DWORD kHead = 6;        // note-head shape
constexpr int kItemBytes = 7;     // the bytes a pitch item keeps
}  // namespace VarnokPitch

namespace VarnokAttr {
constexpr DWORD kSize = 16;
constexpr DWORD kValue = 0;       // 16-bit
constexpr DWORD kByte2 = 2;
constexpr DWORD kLimit = 3;       // signed; above 8 the note is not converted
constexpr DWORD kStem = 4;        // 1 up, otherwise down
constexpr DWORD kStemLength = 6;  // 16-bit
constexpr DWORD kDuration = 8;    // the native length code
constexpr DWORD kBeamed = 9;
constexpr DWORD kBeamNumber = 10;  // 16-bit, from 1
constexpr DWORD kGrace = 12;
constexpr DWORD kNoteFlag = 13;   // 1 note, otherwise rest
}  // namespace VarnokAttr

namespace VarnokExtra {
constexpr DWORD kSize = 4;
constexpr DWORD kValue = 0;  // 16-bit
constexpr DWORD kByte = 2;
}  // namespace VarnokExtra

// Attachment records.
namespace VarnokAttachRec {
constexpr DWORD kHeadValue = 16;
constexpr DWORD kByte = 18;
constexpr DWORD kValue1 = 20;
constexpr DWORD kValue2 = 22;
constexpr DWORD kTag = 24;
constexpr DWORD kLong1 = 28;
constexpr DWORD kLong2 = 32;
constexpr DWORD kCommonEnd = 36;
constexpr DWORD kExtra = 68;       // kind 1: length byte and 32 characters; kind 2: 24 bytes
constexpr DWORD kTextBytes = 33;
constexpr DWORD kDataBytes = 24;
}  // namespace VarnokAttachRec

// Page-graphic records.
namespace VarnokGraphicRec {
constexpr DWORD kBytes = 16;  // three bytes, the first replaced by the section's tag
constexpr DWORD kRect1 = 20;  // four 16-bit values
constexpr DWORD kRect2 = 28;
constexpr DWORD kByte = 36;
constexpr DWORD kPoint = 40;  // two 16-bit values
constexpr DWORD kLongs = 84;  // three 32-bit values
constexpr DWORD kCommonEnd = 96;
constexpr DWORD kPoints = 124;     // the kind's points, 4 bytes each
constexpr DWORD kKind6Values = 132;
constexpr DWORD kBlocks = 132;     // kind 12: u32 n and n bytes, twice
}  // namespace VarnokGraphicRec
