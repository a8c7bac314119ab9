// The line of a page nearest a page point, as the hit tests choose it.
#pragma once

#include "../platform/platform.h"

class CQNBlock;
class CQNPage;

// Of the nearest ossia line and the nearest line (distance to the nearer edge, the
// first of equally near ones wins, an ossia line wins an equal distance), the nearer.
// With bOssiaSpan an ossia line competes only when its span holds x. Its index in its
// list goes to pIndex; null for a page without lines.
CQNBlock* NearestLine(CQNPage& page, POINT pt, int bOssiaSpan, short* pIndex);
