#include "kestrune.h"

namespace kestrune {
const char* Version() { return "0.1.0"; }
}  // namespace kestrune
