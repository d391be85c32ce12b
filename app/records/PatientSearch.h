// The explorer's patient search: a patient by its whole name, by part of its name or by part
// of its identity number (RG), and exams by part of their diagnosis. The typed text reaches
// SQL only as a bound parameter, so quotes, "%" and "_" in it are ordinary characters, and
// every mode matches substrings with instr(), never LIKE.
//
// What each search needs open in the data module (an unopened table throws DatabaseError):
//   FindPatientRowByName, FindPatientsByNamePart, FindPatientsByIdentity, ReadPatientRows:
//   tblPacientes; FindExamsByDiagnosis, ReadExamRows: tblPacientes and tblExames.
// The searches read the stored rows through the data module's connection; they neither move
// nor change the tables' current rows.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <span>
#include <vector>

namespace orvia::records {

class TDMPrincipal;

// The four ways of searching, numbered as the "Consultar por" items.
enum class SearchMode {
    FirstName = 0,   // "Primeiro Nome do Pac.": the whole stored name, exactly
    NamePart = 1,    // "Parte do Nome do Pac.": part of the name, upper-cased on both sides
    Identity = 2,    // "RG do Paciente": part of the RG, case as typed
    Diagnosis = 3,   // "Diagnóstico do Exame": part of the diagnosis, case-sensitive
};

// The name search's own upper-casing: a-z become A-Z and the 23 accented small letters
// "áàãâäéèêëíìîïóòõôöúùüûç" become "ÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÜÛÇ"; everything else is kept.
QString SearchUpper(const QString &text);
// The same rule on UTF-8 text, in place (the length in bytes never changes). The data
// module's connection offers it to SQL as orvia_search_upper(text), so stored names are
// upper-cased exactly as the typed text is.
void SearchUpperUtf8(char *text, qsizetype size);

// One patient of a search result or of the name-ordered grid.
struct PatientRow {
    int code = 0;       // "Codigo" (0: no such patient)
    QString name;       // "Nome"
    QString rg;         // "RG"
    int physician = 0;  // "CodMedico" (0 when empty)

    friend bool operator==(const PatientRow &, const PatientRow &) = default;
};

// One exam found by its diagnosis, with its patient.
struct ExamRow {
    int code = 0;         // exam "Codigo" (0: no such exam, or its patient is gone)
    QString diagnosis;    // "Diag"
    QString eye;          // "Olho"
    QDate date;           // "Data"
    QTime time;           // "Hora"
    int patient = 0;      // "CodPaciente"
    QString patientName;  // the patient's "Nome"
    int physician = 0;    // the patient's "CodMedico"

    friend bool operator==(const ExamRow &, const ExamRow &) = default;
};

// Mode 0: the position, counted from 0, of the patient whose name is exactly `name` among
// all patients in name order (the order of idxNomePac), or -1 when no name equals it.
int FindPatientRowByName(TDMPrincipal &data, const QString &name);

// Modes 1 to 3 give only the keys of what they find, read in one pass; the rows are read
// later, a page at a time, by ReadPatientRows and ReadExamRows (the result grids do so).

// Mode 1: the codes of the patients whose upper-cased name contains the upper-cased text,
// in key order.
std::vector<int> FindPatientsByNamePart(TDMPrincipal &data, const QString &text);

// Mode 2: the codes of the patients whose RG contains the text as typed, in key order.
std::vector<int> FindPatientsByIdentity(TDMPrincipal &data, const QString &text);

// Mode 3: the codes of the exams whose diagnosis contains the text, case-sensitive, in exam
// key order; an exam whose patient is no longer stored is left out.
std::vector<int> FindExamsByDiagnosis(TDMPrincipal &data, const QString &text);

// An empty text finds nothing in any mode (the panel refuses it before searching).

// The patients of `codes`, one row per code in the same order; a code no longer stored
// gives a row with code 0. Needs tblPacientes open.
std::vector<PatientRow> ReadPatientRows(TDMPrincipal &data, std::span<const int> codes);

// The exams of `codes` with their patients, one row per code in the same order; an exam no
// longer stored, or whose patient is gone, gives a row with code 0. Needs tblPacientes and
// tblExames open.
std::vector<ExamRow> ReadExamRows(TDMPrincipal &data, std::span<const int> codes);

}  // namespace orvia::records
