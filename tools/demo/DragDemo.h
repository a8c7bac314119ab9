// The drag report and picture: symbols drawn, moved and copied with the mouse.
#pragma once

#include <string>

// Plays the gestures, prints what each made and writes outDir/drag.png.
void WriteDragDemo(const std::string& outDir);
