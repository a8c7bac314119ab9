// The platform layer as the engine sees it: one include.
#pragma once

#include "wintypes.h"
#include "String.h"
#include "Geometry.h"
#include "Object.h"
#include "Collections.h"
#include "Host.h"
