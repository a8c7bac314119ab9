#include "kestrune.h"

namespace kestrune {
const char* Version() { return KESTRUNE_VERSION; }
}  // namespace kestrune
