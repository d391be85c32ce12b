// The read-only grid of the name search: every patient in name order (the order of the name
// index idxNomePac), columns "Nome do Paciente" and "RG". The number of rows comes from one
// count; rows are read a page at a time, when the grid first shows them, and a few pages are
// kept, so a clinic of 100 000 patients costs no more to show than a small one.
//
// Needs tblPacientes open while it is used. The count and the cached pages are those of the
// last refresh(): after patients are added, renamed or deleted, call refresh().
#pragma once

#include "PatientSearch.h"
#include "SearchResultModels.h"

#include <QAbstractTableModel>

#include <vector>

namespace orvia::records {

class TDMPrincipal;

class PatientsByNameModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn = 0, RgColumn = 1 };
    static constexpr int kPageRows = 200;
    static constexpr std::size_t kCachedPages = 16;

    // Counts the patients; throws DatabaseError when tblPacientes is not open.
    explicit PatientsByNameModel(TDMPrincipal &data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display text of a cell; nothing when the row cannot be read.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "Codigo", "Nome", "RG" and "CodMedico" of a row. Throws std::out_of_range for a row
    // outside the grid (or gone since the last refresh) and DatabaseError when reading fails.
    PatientRow patient(int row) const;
    // The row of the patient whose name is exactly `name`, or -1 (FindPatientRowByName).
    int rowOfName(const QString &name) const;

    // Counts again and forgets the pages read, as a model reset.
    void refresh();

private:
    const std::vector<PatientRow> &PageRows(int page) const;
    std::vector<PatientRow> ReadPage(int page) const;
    int Count() const;

    TDMPrincipal &data_;
    int rows_ = 0;
    mutable PageCache<PatientRow> pages_{kCachedPages};
};

}  // namespace orvia::records
