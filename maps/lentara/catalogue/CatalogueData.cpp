/*
 * Opens the three catalogue tables on one records connection, links each detail to the table above
 * it, and wraps every change the grids and forms make: moving, adding, deleting, writing a field
 * and storing. Each such call ends by emitting Changed, and the grids and the chooser reread on
 * that signal. Moves and additions first settle the row being edited, dropping an appended row
 * that is still blank. Deletions go down the hierarchy, removing lenses before their model and
 * models before their manufacturer. PostPending stores the rows from the lenses up and then finds
 * again the current rows that storing moved away.
 */
#include "CatalogueData.h"

#include "DataModule.h"
#include "DatabaseConfig.h"
#include "IniFile.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace orvia::lentara {

using records::DatabaseError;
using records::TableState;
using records::TTable;

namespace {

// Looks the table up in the schema. An unknown name throws DatabaseError instead of building a
// table with no fields.
const records::TableDef &Definition(const char *name) {
    const records::TableDef *def = records::FindTableDef(QString::fromLatin1(name));
    if (!def) throw DatabaseError(QStringLiteral("Tabela %1 desconhecida.").arg(QLatin1String(name)));
    return *def;
}

// An empty field reads 0, as the lens values handed to the fitting.
double Number(const QVariant &value) { return value.isNull() ? 0.0 : value.toDouble(); }

}  // namespace

QString StoredNumberText(const QVariant &value) {
    if (value.isNull()) return {};
    // The shortest text that reads back the same double, with "." as the program's decimal point.
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

namespace {

// Only the directory is set; every other setting keeps the defaults of DatabaseSettings.
records::DatabaseSettings FilesIn(const QString &databaseDir) {
    records::DatabaseSettings settings;
    settings.directory = databaseDir;
    return settings;
}

}  // namespace

CatalogueData::CatalogueData(const QString &databaseDir, QObject *parent) : CatalogueData(FilesIn(databaseDir), parent) {}

CatalogueData::CatalogueData(const records::DatabaseSettings &records, QObject *parent)
    : QObject(parent),
      databaseDir_(records.directory),
      connection_(records::OpenTablesConnection(records)),
      tblFabricantes(Definition("Fabricantes"), connection_, databaseDir_),
      tblModelos(Definition("Modelos"), connection_, databaseDir_),
      tblCaixaProva(Definition("CaixaProva"), connection_, databaseDir_) {
    // The index and master link are set before any Open, so each detail opens already limited to
    // the row above it.
    tblModelos.SetIndexName(QStringLiteral("idxFabricantes"));
    tblModelos.SetMasterLink(&tblFabricantes, QStringLiteral("CodFabricante"));
    tblCaixaProva.SetIndexName(QStringLiteral("idxCodModelo"));
    tblCaixaProva.SetMasterLink(&tblModelos, QStringLiteral("CodModelo"));
    // In this order: each detail opens on the current row of the table above it.
    tblFabricantes.Open();
    tblModelos.Open();
    tblCaixaProva.Open();
}

CatalogueData::~CatalogueData() {
    // Closed from the lenses up, the reverse of the opening order, and all of them before the
    // connection they use is closed.
    for (TTable *table : {&tblCaixaProva, &tblModelos, &tblFabricantes}) table->Close();
    records::CloseRecordsConnection(connection_);
}

std::optional<records::DatabaseSettings> CatalogueData::InstallationRecords(const QString &programDirectory) {
    const QString path = QDir(programDirectory).filePath(QStringLiteral("ORVIA.INI"));
    if (!QFileInfo::exists(path)) return std::nullopt;
    records::DatabaseSettings settings = records::ReadDatabaseSettings(IniFile(path.toStdString()));
    // A relative BANCODADOS is resolved against the program directory, so "dados" becomes that
    // directory's "dados" subfolder. A file backend with no directory gives nothing, while another
    // backend goes on without one.
    if (!settings.directory.isEmpty())
        settings.directory = QDir::cleanPath(QDir(programDirectory).absoluteFilePath(settings.directory));
    else if (settings.backend == records::Backend::SQLite)
        return std::nullopt;
    return settings;
}

bool CatalogueData::active() const {
    return tblFabricantes.active() && tblModelos.active() && tblCaixaProva.active();
}

// Matched by address, so only these two member tables have a link; tblFabricantes and any other
// table get empty text.
QString CatalogueData::LinkField(const TTable &table) const {
    if (&table == &tblModelos) return QStringLiteral("CodFabricante");
    if (&table == &tblCaixaProva) return QStringLiteral("CodModelo");
    return {};
}

CatalogueLens CatalogueData::CurrentLens() const {
    CatalogueLens lens;
    if (!active()) return lens;
    // A row being inserted counts as present even in an empty table, and it gets code 0 because it
    // has no key yet.
    const bool inserting = tblCaixaProva.state() == TableState::Insert;
    if (!inserting && tblCaixaProva.IsEmpty()) return lens;
    lens.present = true;
    lens.code = inserting ? 0 : tblCaixaProva.Key();
    lens.manufacturer = tblFabricantes.AsString(QStringLiteral("Nome"));
    lens.model = tblModelos.AsString(QStringLiteral("Modelo"));
    const QVariant numero = tblCaixaProva.Value(QStringLiteral("Numero"));
    const QVariant diametro = tblCaixaProva.Value(QStringLiteral("Diametro"));
    lens.numero = Number(numero);
    lens.dioptria = Number(tblCaixaProva.Value(QStringLiteral("Dioptria")));
    lens.raio = Number(tblCaixaProva.Value(QStringLiteral("Raio")));
    lens.grau = Number(tblCaixaProva.Value(QStringLiteral("Grau")));
    lens.diametro = Number(diametro);
    // The text forms are kept beside the numbers so that Numero and Diametro can be shown with the
    // digits as stored.
    lens.numeroText = StoredNumberText(numero);
    lens.diametroText = StoredNumberText(diametro);
    return lens;
}

bool CatalogueData::BlankInsert(const TTable &table) const {
    if (table.state() != TableState::Insert) return false;
    const QString link = LinkField(table);
    for (const records::FieldDef &field : table.definition().fields) {
        // The key and the link field are filled by the engine or by AddModel and AddLens, so they
        // never make a row non-blank; any other non-null field does.
        if (field.name == records::kKeyField || field.name == link) continue;
        if (!table.Value(field.name).isNull()) return false;
    }
    return true;
}

void CatalogueData::Settle(TTable &table) {
    if (!table.editing()) return;
    // A blank appended row is cancelled rather than stored, so an untouched "Adicionar" row leaves
    // no empty record behind.
    if (BlankInsert(table)) {
        table.Cancel();
        // The row the insert covered is shown again, and the tables below follow it.
        table.Refresh();
    } else if (!table.Post()) {
        return;
    }
    emit Changed();
}

bool CatalogueData::Move(TTable &table, int key) {
    // Nothing is done when the target is already current, whether as the stored row being edited
    // or as the row shown while browsing. A click on the same row therefore does not store it.
    if (table.editing() && table.state() != TableState::Insert && table.Key() == key) return true;
    if (table.state() == TableState::Browse && !table.IsEmpty() && table.Key() == key) return true;
    Settle(table);
    const bool found = table.Locate(key);
    // Emitted even when Locate fails, because Settle may already have stored or dropped a row.
    emit Changed();
    return found;
}

void CatalogueData::RefreshBelow(TTable &table) {
    // A master being inserted has no key yet: its details see nothing until it is stored.
    if (&table == &tblFabricantes) tblModelos.First();
    else if (&table == &tblModelos) tblCaixaProva.First();
}

void CatalogueData::AddManufacturer() {
    // The lower tables are settled first, so their rows being typed are stored, or dropped when
    // blank, while they still sit under the current manufacturer.
    Settle(tblCaixaProva);
    Settle(tblModelos);
    tblFabricantes.Append();
    RefreshBelow(tblFabricantes);
    emit Changed();
}

bool CatalogueData::AddModel() {
    Settle(tblCaixaProva);
    if (tblFabricantes.state() == TableState::Insert) {
        // A manufacturer being inserted is posted even when blank, because the new model needs its
        // key; Settle would drop a blank one instead.
        if (!tblFabricantes.Post()) return false;
    } else {
        Settle(tblFabricantes);
    }
    // After a failed Settle, or on an empty table, there is no manufacturer key to link to, so
    // nothing is appended.
    if (!tblFabricantes.active() || tblFabricantes.IsEmpty()) return false;
    tblModelos.Append();
    // The link is filled at once. BlankInsert ignores this field, so the new model still counts as
    // blank and is dropped if left untouched.
    tblModelos.SetValue(QStringLiteral("CodFabricante"), tblFabricantes.Key());
    RefreshBelow(tblModelos);
    emit Changed();
    return true;
}

bool CatalogueData::AddLens() {
    if (tblModelos.state() == TableState::Insert) {
        if (!tblModelos.Post()) return false;
    } else {
        Settle(tblModelos);
    }
    // Refused while a manufacturer is being inserted, because AddLens stores at most the model
    // above it and never the manufacturer.
    if (!tblModelos.active() || tblModelos.IsEmpty() || tblFabricantes.state() == TableState::Insert) return false;
    tblCaixaProva.Append();
    tblCaixaProva.SetValue(QStringLiteral("CodModelo"), tblModelos.Key());
    emit Changed();
    return true;
}

void CatalogueData::DeleteModelRow() {
    // The model's lenses first, one by one from the first, then the model itself.
    tblCaixaProva.Cancel();
    tblCaixaProva.First();
    while (!tblCaixaProva.IsEmpty()) {
        // First is called again after each Delete, so every pass removes the first remaining lens,
        // and the loop ends when the model shows no lenses.
        tblCaixaProva.First();
        tblCaixaProva.Delete();
    }
    tblModelos.Delete();
}

void CatalogueData::DeleteManufacturer() {
    if (tblFabricantes.state() == TableState::Insert) {
        tblFabricantes.Delete();  // a row never stored has nothing below it
        // Brings back the row the insert covered, and the tables below follow it.
        tblFabricantes.Refresh();
        emit Changed();
        return;
    }
    try {
        tblCaixaProva.Cancel();
        tblModelos.Cancel();
        if (tblFabricantes.active() && !tblFabricantes.IsEmpty()) {
            // Each pass takes the first remaining model and deletes it with its lenses, until the
            // manufacturer shows no models.
            tblModelos.First();
            while (!tblModelos.IsEmpty()) {
                tblModelos.First();
                DeleteModelRow();
            }
        }
        tblFabricantes.Delete();
    } catch (...) {
        // Emitted before the rethrow, so the grids show whatever was already deleted when a
        // deletion fails partway.
        emit Changed();
        throw;
    }
    emit Changed();
}

void CatalogueData::DeleteModel() {
    if (tblModelos.state() == TableState::Insert) {
        tblModelos.Delete();
        tblModelos.Refresh();
        emit Changed();
        return;
    }
    try {
        tblModelos.Cancel();
        if (tblModelos.active() && !tblModelos.IsEmpty()) DeleteModelRow();
        else tblModelos.Delete();  // the engine refuses it with its own message
    } catch (...) {
        emit Changed();
        throw;
    }
    emit Changed();
}

void CatalogueData::DeleteLens() {
    // Read before Delete, because Delete ends the insert state.
    const bool inserting = tblCaixaProva.state() == TableState::Insert;
    try {
        tblCaixaProva.Delete();
        if (inserting) tblCaixaProva.Refresh();
    } catch (...) {
        emit Changed();
        throw;
    }
    emit Changed();
}

void CatalogueData::SetField(TTable &table, const QString &field, const QVariant &value) {
    const records::FieldDef *def = table.definition().field(field);
    if (!def) throw DatabaseError(QStringLiteral("Campo '%1' não encontrado na tabela %2.").arg(field, table.tableName()));
    QVariant stored = value;
    // Only text bound for a Real field is converted. For example, " 9,5 " becomes 9.5, "" becomes
    // null, and "abc" throws before the row is put into edit, leaving it untouched.
    if (def->type == records::FieldType::Real && value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            stored = QVariant();
        } else {
            text.replace(u',', u'.');
            bool ok = false;
            const double number = QLocale::c().toDouble(text, &ok);
            if (!ok || !std::isfinite(number))
                throw DatabaseError(QStringLiteral("'%1' não é um valor numérico válido.").arg(value.toString()));
            stored = number;
        }
    }
    if (!table.editing()) table.Edit();
    table.SetValue(field, stored);
    emit Changed();
}

void CatalogueData::PostPending() {
    // Storing a row sends the tables below it to their first row, so the rows are stored from
    // the lenses up and the current model and lens are found again afterwards. A row being
    // inserted never has one being inserted above it ("Adicionar" stores that one first), so
    // the keys come out as when stored from the manufacturers down.
    const auto post = [](TTable &table) {
        if (table.editing() && !table.Post()) return false;
        return true;
    };
    // 0 stands for no current row, and such a row is never looked up again.
    const auto currentKey = [](const TTable &table) { return table.active() && !table.IsEmpty() ? table.Key() : 0; };
    bool stored = post(tblCaixaProva);
    const int lens = currentKey(tblCaixaProva);
    // The && stops at the first failed Post, leaving the tables above in edit and skipping the
    // relocation below.
    stored = stored && post(tblModelos);
    const int model = currentKey(tblModelos);
    stored = stored && post(tblFabricantes);
    if (stored) {
        // Relocated only where storing moved the table: posting a model or a manufacturer sends
        // the tables below it to their first row.
        if (model != 0 && currentKey(tblModelos) != model) tblModelos.Locate(model);
        if (lens != 0 && currentKey(tblCaixaProva) != lens) tblCaixaProva.Locate(lens);
    }
    // Emitted even when a Post failed, so the grids show where each table now stands.
    emit Changed();
}

}  // namespace orvia::lentara
