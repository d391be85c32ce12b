// Moving an installation's records from one backend to the other (SQLite table files to a
// PostgreSQL server, or back): every table's rows with their keys, checked afterwards, and
// each table's key sequence carried over so that no key is ever given twice.
#pragma once

#include "Dialect.h"

#include <QStringList>

#include <vector>

namespace orvia::records {

struct MigratedTable {
    QString table;
    int rows = 0;
    int lastKey = 0;  // the highest key given so far, as the target's next key will follow it
};

// Copies every table of TableDefinitions() from `from` into `to` (each a DatabaseSettings of
// either backend; the target's missing tables or files are created). The target must hold no
// physician, patient, exam or report: its first rows (standard texts, trial set) give way to
// the source's. All in one transaction of the target; afterwards each table's keys on both
// sides are compared. Throws DatabaseError with the reason (the target then unchanged).
std::vector<MigratedTable> MigrateRecords(const DatabaseSettings &from, const DatabaseSettings &to);

}  // namespace orvia::records
