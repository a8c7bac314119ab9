// Public entry of the kestrune engine library: the one header a host includes to start
// the engine, make or open a score, lay it out and draw its pages, edit it, work with its
// chord symbols, import files, and save it. The headers it reaches are the ones
// installed, and no others: a header a host needs is included here.
// Installed, it is <kestrune/kestrune.h>; the headers it names include each other by
// paths relative to themselves, so a host's include path needs only the install's
// include folder.
#pragma once

#include "platform/platform.h"     // handles, files, windows, device contexts, fonts, the host
#include "model/Library.h"         // KestruneInitialize, KestruneShutdown
#include "model/QNDoc.h"           // the document: create, load, save, edit, commands, its view
#include "model/QNSystem.h"        // the score and its staves
#include "model/QNStaff.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"           // the symbols of a measure
#include "model/QNPage.h"          // pages and their laid-out lines
#include "model/QNBlock.h"
#include "model/SelRect.h"         // the entries of the selection list
#include "model/SymbolData.h"      // the head blocks of chord texts, fret boards, rich texts
#include "model/SharedHelpers.h"   // helpers for the host's records, names and dialogs
#include "model/Switches.h"        // the process-wide switches
#include "notation/TimeModel.h"    // ticks, length codes, time signatures
#include "notation/DrumKit.h"      // the host's table of drum kits
#include "render/ScoreView.h"      // drawing pages on a device context
#include "render/GlyphTables.h"    // the music font's glyphs by table and index

// Editing: the temporaries that preview, place and move symbols with the mouse.
#include "editing/TempMsg.h"
#include "editing/TempCursors.h"
#include "editing/TempMarks.h"
#include "editing/TempLines.h"
#include "editing/TempShapes.h"
#include "editing/TempTexts.h"
#include "editing/TempMovers.h"
#include "editing/TempChords.h"
#include "editing/TempCustomSymbol.h"

// Chord symbols, fret boards, rhythm patterns and groups, user-drawn symbols, and the
// chord namer.
#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"
#include "chords/RhythmGroup.h"
#include "chords/CustomSymbol.h"
#include "chordnaming/AutoCodeName.h"

// The importers: "Ancore" score files (ImportAncoreFile with a CEncDoc) and Varnok pages
// (CQNDoc::FirstConvertVarnokToQnc with a CUPage).
#include "import/EncImport.h"
#include "import/EncDoc.h"
#include "import/VarnokPage.h"

namespace kestrune {
// Version of the engine as "major.minor.patch".
const char* Version();
}  // namespace kestrune
