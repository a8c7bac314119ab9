// The commands report and picture: commands on selected measures, a key change and a
// hidden staff.
#pragma once

#include <string>

// Prints what each command did and writes outDir/commands.png, the page before and after.
void WriteCommandsDemo(const std::string& outDir);
