// A small storage SCP for the tests: answers each C-STORE with the status chosen for the
// object's patient ID (success otherwise), or breaks the association off at a chosen C-STORE;
// it may accept one calling AE title only. It takes verification, Secondary Capture and
// Encapsulated PDF objects, nothing else, and rejects an association that proposes nothing it
// takes.
// It listens on 127.0.0.1 from construction and serves in a thread of its own until destroyed.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvia::pacs::testing {

class TestStoreScp {
public:
    struct Behaviour {
        std::string aeTitle = "TESTSCP";
        std::map<std::string, unsigned> statusByPatient;  // C-STORE status per PatientID
        int abortAtStore = 0;  // 1-based C-STORE at which the association is aborted; 0: never
        std::string acceptedCallingAeTitle;  // the only calling AE title accepted; empty: any
    };

    explicit TestStoreScp(Behaviour behaviour);
    ~TestStoreScp();
    TestStoreScp(const TestStoreScp &) = delete;
    TestStoreScp &operator=(const TestStoreScp &) = delete;

    int port() const { return port_; }
    bool listening() const { return listening_; }
    // The SOP Instance UIDs answered with a success or warning status, in arrival order.
    std::vector<std::string> Stored() const;

private:
    class Scp;
    std::unique_ptr<Scp> scp_;
    std::thread thread_;
    int port_ = 0;
    bool listening_ = false;
};

}  // namespace orvia::pacs::testing
