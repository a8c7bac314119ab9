// Moving symbols between measures, chords and beams.
#pragma once

class CQNObject;
class CQNMeas;
class CQNMsg;

// The owner's list entry for a symbol is freed; the symbol itself stays alive. Nothing
// happens when the owner does not list it.
void UnlistMsg(CQNObject* pOwner, const CQNMsg* pMsg);

// A chord or beam the measure could not take gives its members back to the measure
// (without allocating, so none is refused) and goes.
void HolderBackToMeasure(CQNMeas* pMeas, CQNMsg* pHolder);
