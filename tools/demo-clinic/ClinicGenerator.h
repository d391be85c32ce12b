// A large made-up clinic for benchmarks and tests: physicians, patients with unique Brazilian
// names, and exam rows of both eyes over ten years of visits. Only rows are made; no exam
// files are written.
#pragma once

#include <QString>

namespace orvia::records {
class TDMPrincipal;
}

namespace orvia::demo {

// The automatic keys given to the rows of one table, `first` to `last`; both 0 when none.
struct KeyRange {
    int first = 0;
    int last = 0;
    int count() const { return first == 0 ? 0 : last - first + 1; }
};

struct GeneratedClinic {
    KeyRange physicians;
    KeyRange patients;
    KeyRange exams;
};

// Appends `physicians` physicians, `patients` patients and `exams` exam rows to the tables of
// `data`, in one transaction on its connection: all of them or, when anything fails, none.
//
// Patients are spread evenly at random over the new physicians. Exams come in visits, the
// right eye ("OD") then the left ("OS"), on working days from 2015 to 2024 in key order; while
// there are at least as many visits as patients every patient has one, the rest go to patients
// drawn at random. "CodResp" is the patient's physician, "TipoExame" "T"; some exams have a
// diagnosis or a remark. Names never repeat those already in the tables. The same arguments on
// the same tables give the same rows.
//
// Tables the data module had closed are opened for the work and closed again; open ones
// (which must not be editing) go back to their first row. Throws std::invalid_argument for a
// negative count, patients without physicians or exams without patients, and
// records::DatabaseError when a table cannot be opened or written.
GeneratedClinic GenerateLargeClinic(records::TDMPrincipal &data, int physicians, int patients, int exams,
                                    unsigned seed);
// The same on the tables in `databaseDir` (the BANCODADOS directory); missing table files are
// created first.
GeneratedClinic GenerateLargeClinic(const QString &databaseDir, int physicians, int patients, int exams,
                                    unsigned seed);

// The 11 digits of a taxpayer number (CPF): the nine given (0 to 999 999 999, leading zeros
// kept) followed by their two check digits.
QString CpfWithCheckDigits(int nineDigits);

}  // namespace orvia::demo
