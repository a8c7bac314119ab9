// The clef command with a bound on how far its change runs.
#pragma once

#include "../platform/platform.h"

class CQNDoc;
class CQNMeas;

// CQNDoc::UpdateClefType(pMeas, nClef, nX), except that the walk through the measures
// governed by the change stops after the measure of index nLast. A pass that re-applies
// a measure's own clef to the measures it has treated (and backed up) keeps to them:
// later measures with that clef must not change behind the undo step's back.
int ApplyClef(CQNDoc& doc, CQNMeas* pMeas, short nClef, int nX, LONG nLast);
