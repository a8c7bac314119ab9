// A system with a document, and symbols to put into it (SymbolBuilders.h).
#pragma once

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "SymbolBuilders.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

class SymbolTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        doc.m_nLineSpace = 16;
        system.m_pDoc = &doc;
        system.Initialize(&system, QNOBJ_SYSTEM);
    }
    CQNDoc doc;
    CQNSystem system;
};
