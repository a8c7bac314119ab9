// Taking one tie or slur off the two notes it joins; shared by the document's delete
// and the clean-up of a note's curves.
#pragma once

class CQNMsg;

// Takes a tie or slur off both of its notes: each loses its start or end bit, the
// start note's owning entry deletes the curve and the end note drops its reference; a
// curve whose start note is gone leaves the message map. Without pFrom the staff of
// the start note is backed up for undo first; with pFrom (the note whose curves are
// being removed) the measure of the other note, when it is another measure. 0 when
// memory is short (nothing changes), else 1.
int RemoveTieSlur(CQNMsg* pCurve, const CQNMsg* pFrom);
