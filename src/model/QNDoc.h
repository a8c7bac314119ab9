// The document: the object the host talks to.
#pragma once

#include "platform.h"

class CQNDoc {
public:
    CQNDoc();
    virtual ~CQNDoc();
    CQNDoc(const CQNDoc&) = delete;
    CQNDoc& operator=(const CQNDoc&) = delete;

    short m_nLineSpace;  // line spacing of the staves in device units
    LONG m_bModified;    // every change sets it; saving and loading clear it
};

// The line spacing of the document last created, loaded or rescaled.
extern short g_nLineSpacing;
