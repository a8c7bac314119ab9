// Public entry of the kestrune engine library.
#pragma once

namespace kestrune {
// Version of the engine as "major.minor.patch".
const char* Version();
}  // namespace kestrune
