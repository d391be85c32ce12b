// The demonstration clinic of a new installation: one physician, five patients and their
// exams of both eyes, measured by the virtual instrument with the installation's settings, so
// that the explorer, the maps and the comparisons have something to show from the first start.
#pragma once

#include <string>
#include <vector>

namespace orvia::demo {

// Written into the data directory (DIRCT) once the clinic is made; while it exists the clinic
// is never made again, even after its rows are deleted.
inline constexpr const char *kDemonstrationMarker = "demonstracao.txt";

enum class DemonstrationOutcome {
    Created,      // the clinic was made and the marker written
    AlreadyMade,  // the marker exists: nothing done
    ClinicInUse,  // physicians or patients already registered: nothing done
};

struct DemonstrationClinic {
    DemonstrationOutcome outcome = DemonstrationOutcome::AlreadyMade;
    int physician = 0;              // keys of the rows made
    std::vector<int> patients;
    std::vector<int> exams;
    std::string markerPath;
};

// Makes the clinic in the installation whose ORVIA.INI is in `programDir` ([DIRETORIOS]
// DIRCT, BANCODADOS and EXAMES), unless the marker exists or the physicians or patients table
// has a row. Each exam row is stored, then its files are written under its key; all rows go in
// one transaction, so a failure (a table that does not open, a frame the ring processing
// refuses, a file that cannot be written) throws and leaves neither rows nor files nor marker.
DemonstrationClinic MakeDemonstrationClinic(const std::string &programDir);

}  // namespace orvia::demo
