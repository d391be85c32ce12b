/*
 * Runs a DCMTK storage SCP in a background thread for tests. The constructor picks a free local
 * port, configures the SCP and starts acceptAssociations on its own thread. That thread records
 * accepted instance UIDs under a mutex, and Stored copies them out for the test thread. The
 * destructor raises the stop flag, which the SCP reads after each one-second connection timeout,
 * then joins the thread.
 */
#include "TestStoreScp.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmnet/scp.h>

#include <QTcpServer>

namespace orvia::pacs::testing {

class TestStoreScp::Scp : public DcmSCP {
public:
    explicit Scp(Behaviour behaviour) : behaviour_(std::move(behaviour)) {}

    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    std::vector<std::string> stored;

protected:
    // Asked after each idle second of listening (the timeout set in the constructor); returning
    // true ends acceptAssociations, which lets the destructor's join finish.
    OFBool stopAfterConnectionTimeout() override { return stop.load(); }

    OFBool checkCallingAETitleAccepted(const OFString &callingAe) override {
        return behaviour_.acceptedCallingAeTitle.empty() || behaviour_.acceptedCallingAeTitle == callingAe.c_str();
    }

    OFCondition handleIncomingCommand(T_DIMSE_Message *message, const DcmPresentationContextInfo &context) override {
        if (message->CommandField != DIMSE_C_STORE_RQ) return DcmSCP::handleIncomingCommand(message, context);
        T_DIMSE_C_StoreRQ &request = message->msg.CStoreRQ;
        DcmDataset *dataset = nullptr;
        OFCondition condition = receiveSTORERequest(request, context.presentationContextID, dataset);
        // Counted before the failure check, so a C-STORE whose receipt failed still uses up its
        // number in abortAtStore; with abortAtStore 2 the second request aborts whatever the first
        // did.
        ++stores_;
        if (condition.bad()) return condition;
        OFString patient;
        OFString instance;
        dataset->findAndGetOFString(DCM_PatientID, patient);
        dataset->findAndGetOFString(DCM_SOPInstanceUID, instance);
        delete dataset;
        // Breaking off: no answer, and the association is aborted by the caller of this method.
        if (behaviour_.abortAtStore == stores_) return DIMSE_ILLEGALASSOCIATION;
        const auto chosen = behaviour_.statusByPatient.find(patient.c_str());
        const Uint16 status = chosen == behaviour_.statusByPatient.end() ? 0 : static_cast<Uint16>(chosen->second);
        // Success is 0 and warning statuses have 0xB in the top nibble: 0xB007 & 0xf000 gives
        // 0xb000, so that instance is recorded; any other status is answered but not recorded.
        if (status == 0 || (status & 0xf000) == 0xb000) {
            std::lock_guard lock(mutex);
            stored.emplace_back(instance.c_str());
        }
        return sendSTOREResponse(context.presentationContextID, request, status);
    }

private:
    Behaviour behaviour_;
    int stores_ = 0;
};

TestStoreScp::TestStoreScp(Behaviour behaviour) : scp_(std::make_unique<Scp>(behaviour)) {
    // A port the system just gave out and took back.
    {
        QTcpServer probe;
        // On failure port_ stays 0 and listening_ stays false, and no thread is started, so the
        // destructor has nothing to join.
        if (!probe.listen(QHostAddress::LocalHost, 0)) return;
        port_ = probe.serverPort();
    }
    scp_->setAETitle(behaviour.aeTitle.c_str());
    scp_->setPort(static_cast<Uint16>(port_));
    scp_->setConnectionBlockingMode(DUL_NOBLOCK);
    scp_->setConnectionTimeout(1);
    scp_->setHostLookupEnabled(OFFalse);
    OFList<OFString> syntaxes;
    syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
    syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
    for (const char *sopClass : {UID_VerificationSOPClass, UID_SecondaryCaptureImageStorage, UID_EncapsulatedPDFStorage})
        scp_->addPresentationContext(sopClass, syntaxes);
    if (scp_->openListenPort().bad()) return;
    listening_ = true;
    // The thread reaches scp_ through this; the destructor joins it before the scp_ member is
    // destroyed.
    thread_ = std::thread([this] { scp_->acceptAssociations(); });
}

TestStoreScp::~TestStoreScp() {
    scp_->stop = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> TestStoreScp::Stored() const {
    // The serving thread appends under the same mutex, so the vector is copied while locked.
    std::lock_guard lock(scp_->mutex);
    return scp_->stored;
}

}  // namespace orvia::pacs::testing
