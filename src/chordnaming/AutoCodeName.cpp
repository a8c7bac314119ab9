#include "chordnaming/AutoCodeName.h"

// Nothing is bound until a naming run, and each run frees its own model.
CQNAutoCodeName::CQNAutoCodeName() = default;

CQNAutoCodeName::~CQNAutoCodeName() = default;
