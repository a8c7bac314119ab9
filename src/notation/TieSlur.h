// Taking one tie or slur off the two notes it joins; shared by the document's delete,
// the clean-up of a note's curves and the deletion of a staff's measures.
#pragma once

#include <vector>

class CQNMeas;
class CQNMsg;

// Takes a tie or slur off both of its notes: each loses its start or end bit, the
// start note's owning entry deletes the curve and the end note drops its reference; a
// curve whose start note is gone leaves the message map. Without pFrom the staff of
// the start note is backed up for undo first; with pFrom (the note whose curves are
// being removed) the measure of the other note, when it is another measure. 0 when
// memory is short (nothing changes), else 1.
int RemoveTieSlur(CQNMsg* pCurve, const CQNMsg* pFrom);

// Before measures of a live score are deleted: a tie or slur they hold goes with them, and
// a note that stays drops its entry of it; one that outlives them keeps what it names of
// its notes (a read finds an end that went naming nothing). One that names one of them or
// a symbol of theirs as its parent takes its start note, which holds it, as its parent, as
// a read gives it; without such a note it comes off the notes it has left as RemoveTieSlur
// takes a curve off, without an undo backup. Afterwards no tie or slur left names a
// deleted measure or symbol as its parent, and no note that stays lists a curve that went.
void TakeCurvesOffMeasures(const std::vector<CQNMeas*>& measures);
