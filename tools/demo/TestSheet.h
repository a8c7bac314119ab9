// The drawing test sheet of the demo host.
#pragma once

#include <string>

// Draws the sheet of the drawing layer into outDir: test-sheet.png (a 96 dpi raster
// surface) and test-sheet.pdf (page 1 the same drawing as vectors at 300 dpi, page 2
// the raster sheet copied onto the page as an image). Panels: one-pixel lines and
// styled pens, wide and geometric pens, shapes and fill modes, arcs, Béziers, filled
// paths, a flood fill, and inverting previews drawn once (visible) and twice (erased).
// Lists the files it wrote (Wrote), or prints why they could not be written.
void WriteTestSheet(const std::string& outDir);
