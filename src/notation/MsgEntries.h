// Moving symbols between measures, chords and beams.
#pragma once

class CQNObject;
class CQNMsg;

// The owner's list entry for a symbol is freed; the symbol itself stays alive. Nothing
// happens when the owner does not list it.
void UnlistMsg(CQNObject* pOwner, const CQNMsg* pMsg);
