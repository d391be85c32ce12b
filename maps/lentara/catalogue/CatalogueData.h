// The trial-lens catalogue as the fitting window and its registration form use it: the
// manufacturers, models and lenses tables opened in that order on one connection, the models
// linked to the current manufacturer and the lenses to the current model; the current lens
// read as one value; and the additions and deletions that keep the hierarchy whole. Each
// operation is a plain call, so it works (and is tested) without a window; the grids follow
// the tables through `Changed`.
#pragma once

#include "Dialect.h"
#include "Table.h"

#include <QObject>
#include <QString>

#include <optional>

namespace orvia::lentara {

// Caption of the catalogue's questions.
inline const QString kCatalogueCaption = QStringLiteral("Lente de Contato");
// The confirmations of the three deletions: first line, CR, CR LF, second line.
inline const QString kDeleteManufacturerQuestion =
    QStringLiteral("Esta opção apagará todos os modelos com suas informações de lentes.\r\r\nDeseja continuar?");
inline const QString kDeleteModelQuestion =
    QStringLiteral("Esta opção apagará todos as informações de lentes para o modelo selecionado.\r\r\nDeseja continuar?");
inline const QString kDeleteLensQuestion =
    QStringLiteral("Esta opção apagará os dados da lente selecionada.\r\r\nDeseja continuar?");

// The lens of the current row of the lenses table with its model and manufacturer names.
// Empty fields read 0 (and empty text), as the fitting reads them.
struct CatalogueLens {
    bool present = false;  // the model has a current lens row (stored or being typed)
    int code = 0;          // "Codigo"; 0 for a row not yet stored
    QString manufacturer;  // "Fabricantes" "Nome"
    QString model;         // "Modelos" "Modelo"
    double numero = 0;     // "Numero"
    double dioptria = 0;   // back central power, D ("CCP")
    double raio = 0;       // back central radius, mm
    double grau = 0;       // lens power, D
    double diametro = 0;   // mm
    // The fields as stored, in the shortest form that reads back the same ("9.2", "-3", "").
    QString numeroText, diametroText;

    bool operator==(const CatalogueLens &) const = default;
};

// A stored real in the shortest form that reads back the same; empty for an empty field.
QString StoredNumberText(const QVariant &value);

class CatalogueData : public QObject {
    Q_OBJECT
public:
    // Opens "Fabricantes.db", "Modelos.db" and "CaixaProva.DB" of `databaseDir` in that order
    // with their links. A missing or damaged file leaves its table closed (and empty to the
    // grids); nothing is created here.
    explicit CatalogueData(const QString &databaseDir, QObject *parent = nullptr);
    // The same where `records` puts the installation's records: the files of its directory,
    // or the tables of its PostgreSQL server (a server out of reach leaves them closed).
    explicit CatalogueData(const records::DatabaseSettings &records, QObject *parent = nullptr);
    ~CatalogueData() override;

    // Where the "ORVIA.INI" in `programDirectory` puts the records ([BANCO], and [DIRETORIOS]
    // BANCODADOS taken relative to the program directory when not absolute); nothing when the
    // file is missing, or the records are files and BANCODADOS is not set.
    static std::optional<records::DatabaseSettings> InstallationRecords(const QString &programDirectory);

    const QString &databaseDir() const { return databaseDir_; }
    // All three tables are open.
    bool active() const;

    // The current lens row, its model and manufacturer.
    CatalogueLens CurrentLens() const;

    // Makes the row with `key` current in `table` (one of the three), settling the row being
    // edited first; the tables below follow. False when the row is not there.
    bool Move(records::TTable &table, int key);

    // "Adicionar": appends a new row to the table. A model or lens needs a current row above
    // it: a row above that is being inserted is stored first so that its key exists, and the
    // new row takes that key. False (and nothing done) when there is no row above.
    void AddManufacturer();
    bool AddModel();
    bool AddLens();

    // "Excluir" after its confirmation: the current manufacturer with every model of it and
    // their lenses; the current model with its lenses (deleted one by one from the first);
    // the current lens. A row being inserted is only dropped. Deleting from an empty table
    // throws the engine's DatabaseError.
    void DeleteManufacturer();
    void DeleteModel();
    void DeleteLens();

    // Writes `value` to `field` of the current row of `table`, which is put into edit first.
    // Real fields take numbers typed with "." or ","; empty text empties the field. Throws
    // DatabaseError for text that is no number.
    void SetField(records::TTable &table, const QString &field, const QVariant &value);

    // A row appended to `table` that is still empty (its link field aside).
    bool BlankInsert(const records::TTable &table) const;
    // Ends the editing of `table`'s row: a blank appended row is dropped, any other stored.
    void Settle(records::TTable &table);
    // "OK": stores the rows being inserted or edited in the manufacturers, the models and the
    // lenses table, in that order.
    void PostPending();

    // The field that links `table` to the table above it ("CodFabricante", "CodModelo"), empty
    // for the manufacturers.
    QString LinkField(const records::TTable &table) const;

signals:
    // Any table moved, changed or was stored: the grids read their rows again.
    void Changed();

private:
    void DeleteModelRow();
    // Empties the view of the tables below `table` while it inserts a row.
    void RefreshBelow(records::TTable &table);

    QString databaseDir_;
    QString connection_;

public:
    // Declared after the connection: built after it is open, gone before it is removed.
    records::TTable tblFabricantes;
    records::TTable tblModelos;     // detail of tblFabricantes, ordered by idxFabricantes
    records::TTable tblCaixaProva;  // detail of tblModelos, ordered by idxCodModelo
};

}  // namespace orvia::lentara
