// The files of a large made-up clinic, for the backup's reliability run: every exam row of the
// generator gets the three files of an example exam, and some exams a written report (a row
// of "Laudos" and its l file).
#pragma once

#include "ClinicGenerator.h"

#include <QString>

namespace orvia::records {
class TDMPrincipal;
}

namespace orvia::demo {

struct LargeClinicFiles {
    int examFiles = 0;
    int reports = 0;
};

// For each exam of `clinic`: copies the m, d and a files of an example exam of `examplesDir`
// (in turn) to its place under `examsDir`; every `reportEvery`-th exam also gets a report
// row and its l file under `reportsDir`. Throws records::DatabaseError or FileError.
LargeClinicFiles WriteLargeClinicFiles(records::TDMPrincipal &data, const GeneratedClinic &clinic,
                                       const QString &examplesDir, const QString &examsDir, const QString &reportsDir,
                                       int reportEvery);

}  // namespace orvia::demo
