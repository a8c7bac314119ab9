#include "model/QNDoc.h"

short g_nLineSpacing = 0;

CQNDoc::CQNDoc() : m_nLineSpace(0), m_bModified(0) {}

CQNDoc::~CQNDoc() = default;
