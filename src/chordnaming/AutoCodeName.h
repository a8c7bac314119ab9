// The automatic chord namer of a document. It is bound to a document and a model only
// for the length of one naming run, so a fresh namer holds nothing.
#pragma once

class CQNAutoCodeName {
public:
    CQNAutoCodeName();
    ~CQNAutoCodeName();
    CQNAutoCodeName(const CQNAutoCodeName&) = delete;
    CQNAutoCodeName& operator=(const CQNAutoCodeName&) = delete;
};
