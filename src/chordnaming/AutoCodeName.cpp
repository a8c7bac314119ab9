#include "chordnaming/AutoCodeName.h"

#include "chordnaming/AutoStaff.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

// Nothing is bound until Open, and each run frees its own model.
CQNAutoCodeName::CQNAutoCodeName() : m_pAutoStaff(nullptr), m_pDoc(nullptr) {}

CQNAutoCodeName::~CQNAutoCodeName() = default;

int CQNAutoCodeName::Open(CQNDoc* pDoc) {
    m_pDoc = pDoc;
    return pDoc ? 1 : 0;
}

int CQNAutoCodeName::Process(int nValue) {
    if (!Analyse(nValue)) return 0;
    DeleteChordCode();
    const unsigned char bWritten = InsertChordCode();
    DeleteContents();
    return bWritten ? 1 : 0;
}

int CQNAutoCodeName::Close() { return 1; }

int CQNAutoCodeName::GetProgress() { return 1; }

int CQNAutoCodeName::GetVariantNum() { return 1; }

unsigned char CQNAutoCodeName::Analyse(int nValue) {
    if (!m_pDoc) return 0;
    DeleteContents();  // a model left by an analysis the caller did not free
    Preprocess1();
    Preprocess2();
    DecideCenterLevel();
    ThinkHarmonyAB();
    DecideNonChordNode();
    RegisterPresentNode();
    ProduceCandNote();
    ProduceCode(nValue);
    return 1;
}

unsigned char CQNAutoCodeName::Preprocess1() {
    auto* pStaffModel = new CAutoStaff(this);
    m_pDoc->GetStavesCount(-1);
    const int nMeasures = m_pDoc->GetMeasCount(-1, 0);
    CQNStaff* pStaff = m_pDoc->GetStaff(0, 0);
    pStaffModel->UpdateParm(pStaff);
    for (int i = 0; i < nMeasures; ++i) {
        CQNMeas* pMeas = pStaff ? pStaff->GetMeas(i) : nullptr;
        if (!pMeas) break;
        auto* pMeasModel = new CAutoMeas(pStaffModel);
        pMeasModel->UpdateParm(pMeas);
        pMeas->ResetGetNextMsg(0, 1, 0);
        short nCursor = 0;
        while (CQNMsg* pMsg = pMeas->GetNextMsg(nCursor)) {
            if (pMsg->m_byKind != QNMSG_NOTE) continue;
            auto* pNode = new CAutoNode(pMeasModel);
            pNode->UpdateParm(pMsg);
            pMeasModel->m_arrNode.Add(pNode);
        }
        pMeas->NextMsgArray.RemoveAll();
        pStaffModel->m_arrMeas.Add(pMeasModel);
    }
    m_pAutoStaff = pStaffModel;
    return 1;
}

unsigned char CQNAutoCodeName::Preprocess2() { return m_pAutoStaff->Preprocess(); }

unsigned char CQNAutoCodeName::DecideCenterLevel() { return m_pAutoStaff->DecideCenterLevel(); }

unsigned char CQNAutoCodeName::ThinkHarmonyAB() { return m_pAutoStaff->ThinkHarmonyAB(); }

unsigned char CQNAutoCodeName::DecideNonChordNode() { return m_pAutoStaff->DecideNonChordNode(); }

unsigned char CQNAutoCodeName::RegisterPresentNode() { return m_pAutoStaff->RegisterPresentNode(); }

unsigned char CQNAutoCodeName::ProduceCandNote() { return m_pAutoStaff->ProduceCandNote(); }

unsigned char CQNAutoCodeName::ProduceCode(int nValue) {
    m_pAutoStaff->ProduceCandCode();
    m_pAutoStaff->LinkCandCode(nValue);
    return 1;
}

unsigned char CQNAutoCodeName::InsertChordCode() { return m_pAutoStaff->InsertChordCode(); }

unsigned char CQNAutoCodeName::DeleteContents() {
    if (!m_pAutoStaff) return 1;
    m_pAutoStaff->DeleteContents();
    delete m_pAutoStaff;
    m_pAutoStaff = nullptr;
    return 1;
}
