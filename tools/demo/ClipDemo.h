// The clipboard and spacing report of the demo host.
#pragma once

// Copies two measures holding a tie over their bar line, pastes them at the end of the
// score, deletes a selected measure's notes, re-spaces and re-flows the score, and prints
// the measure widths of every line before and after.
void ReportClipboard();
