// The editing report and picture: hit tests on a drawn score, symbols added and deleted.
#pragma once

#include <string>

// Prints what each click found and writes outDir/edit.png, the page before and after.
void WriteEditDemo(const std::string& outDir);
