// The view part of the demo host: drawing passes of a document's view.
#pragma once

// Opens the view of a new two-staff score on a 96 dpi screen and on a 300 dpi device
// (a print pass), prints the metrics each pass derives and the glyph-size table the
// screen pass fills, and shows that the next screen pass restores the layout. Call
// between KestruneInitialize and KestruneShutdown, after the music font is findable.
void ReportViewPasses();
