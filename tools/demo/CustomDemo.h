// The drawing demo: chord symbols drawn by themselves at three sizes, and a sheet of
// user-drawn symbols with every pen style, arrow head, figure and fill.
#pragma once

#include <string>

// Draws the chord symbols and the custom-symbol sheet into outDir/custom.png; the sheet
// goes through a custom-symbol data block written and read back, as a score keeps it.
void WriteCustomPicture(const std::string& outDir);
