// Where an installation keeps its records, as ORVIA.INI says: the section [BANCO] (TIPO, HOST,
// PORTA, NOME, USUARIO) and the table files' directory BANCODADOS of [DIRETORIOS].
#pragma once

#include "Dialect.h"

namespace orvia {
class IniFile;
}

namespace orvia::records {

// TIPO = SQLITE (default; anything else but POSTGRESQL too) or POSTGRESQL; PORTA 5432 by
// default. The password is never read from the file.
DatabaseSettings ReadDatabaseSettings(const IniFile &ini);

}  // namespace orvia::records
