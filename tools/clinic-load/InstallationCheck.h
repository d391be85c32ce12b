// The consistency of one installation's exams, rows against files: what a run of several
// workstations (and of some killed ones) must leave behind.
#pragma once

#include <string>

namespace orvia {

namespace records {
class TDMPrincipal;
}

struct InstallationCounts {
    int patients = 0;
    int exams = 0;
    int examFiles = 0;
    // Faults whatever happened.
    int examsWithoutFiles = 0;      // a row lacking one of its three files, and no temporary of it
    int filesWithoutRow = 0;        // an exam file no row of that patient and code names
    int examsWithoutPatient = 0;    // a row whose patient row is gone
    int duplicateKeys = 0;          // keys stored twice (patients, exams) or one exam code in two directories
    // What an interrupted save or deletion leaves for the next start to finish: faults only
    // once the start has run.
    int temporaries = 0;            // files still under a temporary name
    int examsAwaitingFiles = 0;     // rows whose missing files stand as temporaries
    int deletionLeftovers = 0;      // deletion marks and directories renamed for removal
    int sharedEdits = 0;            // the edits counted in the shared patients (-1 without them)

    int faults() const { return examsWithoutFiles + filesWithoutRow + examsWithoutPatient + duplicateKeys; }
    int pending() const { return temporaries + examsAwaitingFiles + deletionLeftovers; }
    std::string Json() const;
};

// Counts the above in the tables of `data` (patients and exams open) and the EXAMES
// directory `examsRoot`. Changes nothing. Throws records::DatabaseError on a failing query.
InstallationCounts CheckInstallation(records::TDMPrincipal &data, const std::string &examsRoot);

// The name of the patients every workstation of a load run edits, and the field that counts
// their edits (each edit adds one to it, so that no edit may be lost).
inline constexpr const char *kSharedPatientPrefix = "Paciente compartilhado ";
inline constexpr const char *kSharedCounterField = "Fone";

}  // namespace orvia
