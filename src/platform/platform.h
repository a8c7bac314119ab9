// The platform layer as the engine sees it: one include.
#pragma once

#include "wintypes.h"
#include "String.h"
#include "Geometry.h"
#include "Object.h"
#include "Collections.h"
#include "Host.h"
#include "Path.h"
#include "File.h"
#include "FileFind.h"
#include "Kernel.h"
#include "Window.h"
#include "Controls.h"
#include "User.h"
#include "Gdi.h"
#include "Afxgdi.h"
#include "Font.h"
