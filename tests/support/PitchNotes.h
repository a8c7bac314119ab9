// Notes that carry a stored MIDI key, as the pitch and accidental passes find them.
#pragma once

#include "SymbolBuilders.h"

// Gives a note a MIDI block holding the key.
inline void GiveKey(CQNMsg* note, BYTE key) {
    MidiNoteData data;
    data.byKey = key;
    data.byVoice = note->m_byVoice;
    BYTE bytes[MidiNoteData::kSize];
    data.ToBytes(bytes);
    static_cast<void>(note->SetHead(MidiNoteData::kSize, bytes));
}

// A note at (x, y) with an accidental byte and a stored key, owned by the holder.
inline CQNMsg* AddKeyedNote(CQNObject* holder, short x, short y, BYTE key, BYTE accidental = 0) {
    CQNMsg* n = AddSymbol(holder, QNMSG_NOTE, x, y);
    n->m_byAccidental = accidental;
    GiveKey(n, key);
    return n;
}
