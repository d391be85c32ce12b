/*
 * The two result grids over KeyedRows. Each model owns a KeyedRows that reads its rows by key
 * through ReadPatientRows or ReadExamRows. SetCodes swaps the key list inside a model reset, and
 * nothing is read until a view asks for a cell. data() goes through Shown, which reads the row's
 * page on demand and turns a gone or unreadable row into empty cells. patient() and exam() go
 * through RowOf, which throws in those cases instead. rows_ is mutable so that the const data()
 * can fill the page cache.
 */
#include "SearchResultModels.h"

#include "DataModule.h"

#include <stdexcept>

namespace orvia::records {

namespace {

// The row, or null when it is outside the grid, gone, or cannot be read.
template <typename Row>
const Row *Shown(KeyedRows<Row> &rows, const QModelIndex &index, int role) {
    // Only display text triggers a page read. The row bound is checked here because At checks none
    // of its own.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows.size()) return nullptr;
    try {
        const Row &row = rows.At(index.row());
        // A code of 0 is how the reader marks a key whose record it no longer finds.
        return row.code != 0 ? &row : nullptr;
    } catch (const DatabaseError &) {
        // A grid paints from here: a table closed under it shows empty cells, not an error.
        return nullptr;
    }
}

template <typename Row>
Row RowOf(KeyedRows<Row> &rows, int row) {
    // A negative row would index before the start of its page, and a row past the end would read a
    // page past the keys, so both are refused before At.
    if (row < 0 || row >= rows.size()) throw std::out_of_range("no such row among the search results");
    const Row &found = rows.At(row);
    if (found.code == 0) throw std::out_of_range("the row is gone since the search");
    // Returned by value: the reference from At holds only until the next read, which may drop its
    // page.
    return found;
}

}  // namespace

PatientResultsModel::PatientResultsModel(TDMPrincipal &data, QObject *parent)
    : QAbstractTableModel(parent), rows_(data, &ReadPatientRows) {}

void PatientResultsModel::SetCodes(std::vector<int> codes) {
    // The reset has to begin before the keys and cached pages change, so that views drop every
    // index they hold into the old list.
    beginResetModel();
    rows_.SetKeys(std::move(codes));
    endResetModel();
}

// A flat table: no cell has children.
int PatientResultsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_.size(); }

int PatientResultsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant PatientResultsModel::data(const QModelIndex &index, int role) const {
    const PatientRow *patient = Shown(rows_, index, role);
    if (!patient) return {};
    // Every column other than NameColumn shows the RG. With two columns, that is only RgColumn.
    return index.column() == NameColumn ? patient->name : patient->rg;
}

QVariant PatientResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles keep the base class's answer.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return QStringLiteral("Nome");
    case RgColumn: return QStringLiteral("RG");
    }
    // Sections past the known columns get no title.
    return {};
}

PatientRow PatientResultsModel::patient(int row) const { return RowOf(rows_, row); }

ExamResultsModel::ExamResultsModel(TDMPrincipal &data, QObject *parent)
    : QAbstractTableModel(parent), rows_(data, &ReadExamRows) {}

void ExamResultsModel::SetCodes(std::vector<int> codes) {
    beginResetModel();
    rows_.SetKeys(std::move(codes));
    endResetModel();
}

int ExamResultsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_.size(); }

int ExamResultsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

QVariant ExamResultsModel::data(const QModelIndex &index, int role) const {
    const ExamRow *exam = Shown(rows_, index, role);
    if (!exam) return {};
    switch (index.column()) {
    case DiagnosisColumn: return exam->diagnosis;
    case NameColumn: return exam->patientName;
    case EyeColumn: return exam->eye;
    // An invalid QDate formats as an empty string, so a missing date shows an empty cell.
    case DateColumn: return exam->date.toString(QStringLiteral("dd/MM/yyyy"));
    case TimeColumn: return exam->time.toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QVariant ExamResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DiagnosisColumn: return QStringLiteral("Diagnóstico");
    case NameColumn: return QStringLiteral("Nome");
    case EyeColumn: return QStringLiteral("Olho");
    case DateColumn: return QStringLiteral("Data");
    case TimeColumn: return QStringLiteral("Hora");
    }
    return {};
}

ExamRow ExamResultsModel::exam(int row) const { return RowOf(rows_, row); }

}  // namespace orvia::records
