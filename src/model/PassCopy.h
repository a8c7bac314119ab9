// The copy of a score that passes at another resolution than the screen's draw from,
// with what it was made of: the document shows the screen's places whatever such a
// pass does, and the passes after the first at that resolution draw from the same copy
// for as long as what they draw of the document is as it was when the copy was made.
// Whether it is is told by content, never by who changed what: the settings, page setup
// and fonts are kept whole and compared, the score by the hashes of its records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "../platform/wintypes.h"
#include "model/CtrlTool.h"
#include "model/FileInfo.h"

class CQNDoc;
class CQNMeas;
class CQNPage;

// Where a measure of the score stands: its staff's list ([0] the staves, [1] the ossia
// staves), the staff's index there and the measure's.
struct PassPlace {
    int list = 0;
    int staff = 0;
    LONG meas = 0;
    auto operator<=>(const PassPlace&) const = default;
};

struct PassCopy {
    std::shared_ptr<CQNDoc> doc;
    POINT ptDpi{0, 0};
    // What of the document every page draws from, as it was: the settings and page setup
    // whole (fields no record holds among them), and the hash of the rest (fonts,
    // metrics, the document's own symbols, the score's and its staves' own records
    // without their measures).
    // (Held optional: a settings object made empty would clear the program-wide switches
    // its construction clears.)
    std::optional<CQNCtrlTool> settings;
    std::optional<CQNFileInfo> setup;
    std::optional<CQNFileInfo> setupBackup;
    uint64_t nShared = 0;
    // The hash of each page's own record (its lines, ossia lines and symbols), and of
    // each measure's record with its symbols, by staff: [0] the staves, [1] the ossia
    // staves. A page's drawing is checked against them by what it reads
    // (CScoreView::PassShowsPage).
    std::vector<uint64_t> pages;
    std::vector<std::vector<uint64_t>> measures[2];
    // The measures each page's drawing read when the copy was made (PassPageReads): a
    // page is checked against these and those it reads now, so that a measure it no
    // longer reaches (a tie's end note deleted) is compared too. The copy is the score
    // as it was, place for place, so they are what the copy's own page reads: found the
    // first time the page is checked (PassCopyReads, under the lock the checks take),
    // not for every page while the copy is made.
    mutable std::vector<std::optional<std::vector<PassPlace>>> reads;
};

// The hashes a copy keeps of a measure's record with its symbols (and the content width
// the copy takes from the measure besides) and of a page's own record.
uint64_t PassMeasureHash(CQNMeas& meas);
uint64_t PassPageHash(CQNPage& page);

// The measures a page's drawing reads, sorted, each once: those its lines show, one on
// either side of each line (a curve or an ending across the bar line), back to the start
// of an ending a line's first measure continues, and the measures of the notes the ties
// and slurs of those join, wherever they stand. Reads the score only.
std::vector<PassPlace> PassPageReads(CQNDoc& doc, CQNPage& page);
// What the page of that index read when the copy was made (the copy's page reads it);
// none when the copy has no such page. The caller holds the checks' lock.
const std::vector<PassPlace>& PassCopyReads(const PassCopy& copy, int nPage);
