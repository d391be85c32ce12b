// The read-only grids of the patient search's results. A search gives only the keys of what
// it found; these models show them in that order and read the displayed rows a page at a
// time (by their keys), keeping a few pages, so a result of 100 000 rows costs the grid no
// more than its first screen.
//
//   PatientResultsModel (modes 1 and 2): columns "Nome" and "RG"; needs tblPacientes open.
//   ExamResultsModel (mode 3): columns "Diagnóstico", "Nome" (the patient's), "Olho",
//   "Data", "Hora"; needs tblPacientes and tblExames open.
//
// A row whose record is gone since the search shows empty cells.
#pragma once

#include "PatientSearch.h"

#include <QAbstractTableModel>

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace orvia::records {

class TDMPrincipal;

// The pages of rows a grid has read, the least recently used dropped beyond `capacity`.
template <typename Row>
class PageCache {
public:
    explicit PageCache(std::size_t capacity) : capacity_(capacity) {}

    // The rows of a kept page, marked as just used, or null.
    const std::vector<Row> *Use(int page) {
        const auto found = pages_.find(page);
        if (found == pages_.end()) return nullptr;
        found->second.lastUse = ++uses_;
        return &found->second.rows;
    }
    // The rows of a kept page without marking it, or null.
    const std::vector<Row> *Peek(int page) const {
        const auto found = pages_.find(page);
        return found == pages_.end() ? nullptr : &found->second.rows;
    }
    // Keeps the rows of a page just read, dropping the least recently used page when full.
    const std::vector<Row> &Keep(int page, std::vector<Row> rows) {
        if (pages_.size() >= capacity_ && !pages_.contains(page)) {
            auto oldest = pages_.begin();
            for (auto at = pages_.begin(); at != pages_.end(); ++at)
                if (at->second.lastUse < oldest->second.lastUse) oldest = at;
            pages_.erase(oldest);
        }
        Page &kept = pages_[page];
        kept.rows = std::move(rows);
        kept.lastUse = ++uses_;
        return kept.rows;
    }
    void Clear() { pages_.clear(); }
    std::size_t size() const { return pages_.size(); }

private:
    struct Page {
        std::vector<Row> rows;
        std::uint64_t lastUse = 0;
    };
    std::size_t capacity_;
    std::map<int, Page> pages_;
    std::uint64_t uses_ = 0;
};

// Rows of a list of keys, read a page of keys at a time with `Read` (ReadPatientRows or
// ReadExamRows). A row whose code is 0 is gone.
template <typename Row>
class KeyedRows {
public:
    using Reader = std::vector<Row> (*)(TDMPrincipal &, std::span<const int>);
    static constexpr int kPageRows = 200;
    static constexpr std::size_t kCachedPages = 8;

    KeyedRows(TDMPrincipal &data, Reader read) : data_(data), read_(read) {}

    void SetKeys(std::vector<int> keys) {
        keys_ = std::move(keys);
        pages_.Clear();
    }
    const std::vector<int> &keys() const { return keys_; }
    int size() const { return static_cast<int>(keys_.size()); }
    std::size_t cachedPages() const { return pages_.size(); }

    // The row at `index` (inside 0 to size() - 1), reading its page when it is not kept; the
    // reference holds until the next call. Throws DatabaseError when reading fails.
    const Row &At(int index) {
        const int page = index / kPageRows;
        const std::vector<Row> *rows = pages_.Use(page);
        if (!rows) {
            const std::size_t first = static_cast<std::size_t>(page) * kPageRows;
            const std::size_t count = std::min<std::size_t>(kPageRows, keys_.size() - first);
            rows = &pages_.Keep(page, read_(data_, std::span<const int>(keys_).subspan(first, count)));
        }
        return (*rows)[static_cast<std::size_t>(index % kPageRows)];
    }

private:
    TDMPrincipal &data_;
    Reader read_;
    std::vector<int> keys_;
    PageCache<Row> pages_{kCachedPages};
};

// Modes 1 and 2: the found patients in key order.
class PatientResultsModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn = 0, RgColumn = 1 };
    static constexpr int kPageRows = KeyedRows<PatientRow>::kPageRows;
    static constexpr std::size_t kCachedPages = KeyedRows<PatientRow>::kCachedPages;

    explicit PatientResultsModel(TDMPrincipal &data, QObject *parent = nullptr);

    // Shows these patients (a model reset); nothing is read until a row is asked for.
    void SetCodes(std::vector<int> codes);
    const std::vector<int> &codes() const { return rows_.keys(); }
    std::size_t cachedPages() const { return rows_.cachedPages(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display text of a cell; nothing when the row is gone or cannot be read.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "Codigo", "Nome", "RG" and "CodMedico" of a row. Throws std::out_of_range for a row
    // outside the grid or gone since the search, DatabaseError when reading fails.
    PatientRow patient(int row) const;

private:
    mutable KeyedRows<PatientRow> rows_;
};

// Mode 3: the found exams in exam key order, each with its patient's name.
class ExamResultsModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { DiagnosisColumn = 0, NameColumn, EyeColumn, DateColumn, TimeColumn };
    static constexpr int kPageRows = KeyedRows<ExamRow>::kPageRows;
    static constexpr std::size_t kCachedPages = KeyedRows<ExamRow>::kCachedPages;

    explicit ExamResultsModel(TDMPrincipal &data, QObject *parent = nullptr);

    void SetCodes(std::vector<int> codes);
    const std::vector<int> &codes() const { return rows_.keys(); }
    std::size_t cachedPages() const { return rows_.cachedPages(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display text: the date as dd/mm/yyyy, the time as hh:mm:ss.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The exam of a row with its patient. Throws as PatientResultsModel::patient.
    ExamRow exam(int row) const;

private:
    mutable KeyedRows<ExamRow> rows_;
};

}  // namespace orvia::records
