// A staff model built by hand, measure by measure, with its tables and rules: for the
// decision steps, whose input is the candidate chords of each slot.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "chordnaming/AutoStaff.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.MakeChordCodeTable();
        staff.m_byMode = AUTOMODE_MAJOR;
    }
    void TearDown() override { staff.DeleteContents(); }

    // A measure of four beats (or three) appended to the staff, not split.
    CAutoMeas& Add(bool threeFour = false) {
        auto* m = new CAutoMeas(&staff);
        m->m_bySplit = 0;
        m->m_byThreeFour = threeFour ? 1 : 0;
        m->m_lLength = threeFour ? 720 : 960;
        staff.m_arrMeas.Add(m);
        return *m;
    }
    // A slot's candidate chords and what is known of them.
    static void Codes(CAutoMeas& m, int area, std::initializer_list<int> codes, BYTE flags = 0, BYTE chosen = 0,
                      BYTE match = 2, BYTE coverage = 100) {
        tagCandCode& r = m.m_CandCode[area];
        r = tagCandCode{};
        for (int c : codes) r.byCode[r.byCodeCount++] = static_cast<BYTE>(c);
        r.byFlags = flags;
        r.byChosen = chosen;
        r.byMatch = match;
        r.byCoverage[0] = coverage;
    }
    // A slot decided by its notes alone, and one decided as a function.
    static void Strong(CAutoMeas& m, int area, std::initializer_list<int> codes, BYTE chosen) {
        Codes(m, area, codes, AUTOCODE_FIXED, chosen);
    }
    static void Function(CAutoMeas& m, int area, std::initializer_list<int> codes, BYTE chosen) {
        Codes(m, area, codes, AUTOCODE_FIXED | AUTOCODE_FUNCTION, chosen);
    }
    // Sounding time per step of an area; the total is their sum.
    static void Durations(CAutoMeas& m, int area, std::initializer_list<std::pair<int, DWORD>> steps) {
        for (auto& d : m.m_dwDuration[area]) d = 0;
        for (const auto& [step, dur] : steps) {
            m.m_dwDuration[area][step] += dur;
            m.m_dwDuration[area][0] += dur;
        }
    }
    // The chords a measure names from its centres and present steps, as the analysis
    // leaves them.
    static void Centres(CAutoMeas& m, BYTE whole, BYTE a, BYTE b, std::initializer_list<int> presentA = {}) {
        m.m_byCenter[0] = whole;
        m.m_byCenter[1] = a;
        m.m_byCenter[2] = b;
        m.m_byAreaMode = a == b ? 1 : 2;
        int i = 0;
        for (int s : presentA) m.m_Present[1][++i] = tagPresentNode{static_cast<BYTE>(s), 1, 1, 60};
        m.m_Present[1][0].byStep = static_cast<BYTE>(i);
        m.ProduceCandidate();
        m.ProduceCandCode();
        m.CalcuCodeWeight();
    }

    CAutoStaff staff;
};
