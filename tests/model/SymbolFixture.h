// A system with a document, and symbols to put into it.
#pragma once

#include <gtest/gtest.h>

#include "Host.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

class SymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        doc.m_nLineSpace = 16;
        system.m_pDoc = &doc;
        system.Initialize(&system, QNOBJ_SYSTEM);
    }
    void TearDown() override { platform::ResetPlatformState(); }

    // A new symbol of a kind at (x, y); the caller hands it to an owner.
    static CQNMsg* Make(BYTE kind, short x = 0, short y = 0) {
        auto* m = new CQNMsg;
        m->m_byKind = kind;
        m->m_nX = x;
        m->m_nY = y;
        m->m_byVoice = 1;
        return m;
    }

    CQNDoc doc;
    CQNSystem system;
};
