// lens: the contact-lens fit of an exam as the Lentara window computes it on "Atualizar": the
// lens of one method (a trial lens of the installation's catalogue, a refraction or a
// prescription), then the tear layer under it at every ring.
#include "CommandSupport.h"
#include "Commands.h"
#include "DataModule.h"
#include "DatabaseConfig.h"
#include "HeightReconstruction.h"
#include "Json.h"
#include "LensDesign.h"
#include "NumberFormat.h"
#include "TearLayer.h"

#include <cmath>

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace orvia::cli {

namespace {

// Given in micrometres; it is divided by 1000 before ComputeTearLayer, which works in millimetres:
// 50 µm becomes 0.05 mm.
constexpr double kDefaultClearanceUm = 50.0;  // the window's initial "Liv. Apical (µm)"

// "a,b,c,...": exactly `count` reals with "." as decimal point.
std::optional<std::vector<double>> ParseReals(const std::string &text, std::size_t count) {
    // Splits on commas and parses each part with "." as the decimal point; one bad part rejects
    // the whole text.
    std::vector<double> values;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        double value = 0.0;
        if (!TryParseReal(part, '.', value)) return std::nullopt;
        values.push_back(value);
    }
    // getline does not yield a trailing empty part, so "1,2,3,4," would give four values; the
    // explicit check rejects it. An empty text gives zero values and fails the count.
    if (values.size() != count || (!text.empty() && text.back() == ',')) return std::nullopt;
    return values;
}

// The row of "CaixaProva" whose "Codigo" is `code`, read through the records' table object;
// the reason in `error` when the table or the row is not there.
std::optional<lentara::TrialLens> ReadTrialLens(int code, std::string &error) {
    const records::DatabaseSettings settings = records::ReadDatabaseSettings(InstallationConfig());
    const records::TableDef *definition = records::FindTableDef(QStringLiteral("CaixaProva"));
    // For SQLite, a directory is required, while other backends go on without one. A missing table
    // definition also stops here.
    if ((settings.backend == records::Backend::SQLite && settings.directory.isEmpty()) || !definition) {
        error = "catálogo de lentes não configurado";
        return std::nullopt;
    }
    const QString connection = records::OpenTablesConnection(settings);
    std::optional<lentara::TrialLens> lens;
    {
        // The table lives in its own block, so it is destroyed before its connection is closed
        // below.
        records::TTable table(*definition, connection, settings.directory);
        if (!table.Open()) {
            // The error text depends on the backend: for SQLite it names the missing file, and for
            // a server it gives the table's damage text.
            error = settings.backend == records::Backend::SQLite
                        ? "tabela não encontrada: " + table.filePath().toStdString()
                        : "catálogo de lentes inacessível no servidor: " + table.damage().toStdString();
        } else if (!table.Locate(code)) {
            error = "lente não encontrada no catálogo: " + std::to_string(code);
        } else {
            // Reads the four catalogue fields in the order the TrialLens aggregate takes them.
            lens = lentara::TrialLens{table.AsFloat(QStringLiteral("Raio")), table.AsFloat(QStringLiteral("Grau")),
                                      table.AsFloat(QStringLiteral("Dioptria")), table.AsFloat(QStringLiteral("Diametro"))};
        }
    }
    records::CloseRecordsConnection(connection);
    return lens;
}

}  // namespace

int LensCommand(const std::vector<std::string> &arguments) {
    const char *usage =
        "uso: orvia-cli lens --exam DIR/NOME --factor F (--trial CODIGO | --refraction ESF,CIL,EIXO,DIAM | "
        "--prescription ESF,CIL,EIXO,DIAM,DV) [--clearance UM]";
    Options options;
    if (!ParseOptions(arguments, {"exam", "factor"}, {"trial", "refraction", "prescription", "clearance"}, options))
        return Fail(usage);
    // Exactly one lens method must be chosen; none, or two together, prints the usage text.
    if (options.count("trial") + options.count("refraction") + options.count("prescription") != 1) return Fail(usage);
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    double clearanceUm = kDefaultClearanceUm;
    if (options.count("clearance") && !TryParseReal(options["clearance"], '.', clearanceUm))
        return Fail("folga apical inválida: " + options["clearance"]);

    ExamData exam;
    if (const std::string error = ReadExam(options["exam"], exam); !error.empty()) return Fail(error);

    lentara::LensData lens;
    if (options.count("trial")) {
        int code = 0;
        double number = 0.0;
        // Parsed as a real so "12.0" is accepted as code 12, while "12.5", "0" and values above
        // 2e9 are rejected; the bound keeps the cast to int in range.
        if (!TryParseReal(options["trial"], '.', number) || number != std::floor(number) || number < 1 || number > 2e9)
            return Fail("código de lente inválido: " + options["trial"]);
        code = static_cast<int>(number);
        std::string error;
        const auto trial = ReadTrialLens(code, error);
        if (!trial) return Fail(error);
        lens = lentara::LensFromTrial(*trial);
    } else {
        const bool prescription = options.count("prescription") > 0;
        const std::string &text = prescription ? options["prescription"] : options["refraction"];
        // A prescription needs five values (the fifth is passed on as its own argument), and a
        // refraction needs four. Both use the same four-field Refraction.
        const auto values = ParseReals(text, prescription ? 5 : 4);
        if (!values) return Fail((prescription ? "prescrição inválida: " : "refração inválida: ") + text);
        const lentara::Refraction refraction{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
        // The keratometry is taken from the exam only for these two methods; a trial lens comes
        // fully from the catalogue.
        const maps::KeratometryReading k = lentara::FittingKeratometry(exam.m, exam.d, exam.counts, factor);
        lens = prescription ? lentara::LensFromPrescription(refraction, (*values)[4], k)
                            : lentara::LensFromRefraction(refraction, k);
    }

    // The same z0 key and default of -120 as the comparison command's device parameters.
    const double z0 = InstallationConfig().ReadFloat("ORVIA", "z0", -120.0);
    const auto heights = std::make_unique<lentara::CornealHeights>(lentara::ReconstructHeights(exam.m, exam.counts, factor, z0));
    // The fit uses only the lens back radius and the clearance; the other lens fields are only
    // reported.
    const auto tear = std::make_unique<lentara::TearLayer>(lentara::ComputeTearLayer(*heights, lens.backRadiusMm, clearanceUm / 1000.0));

    JsonWriter json;
    json.BeginObject();
    // All six lens values are printed as they are; non-finite ones come out as null.
    const std::pair<const char *, double> fields[] = {{"BackRadius", lens.backRadiusMm}, {"BackPower", lens.backPowerD},
                                                      {"FrontRadius", lens.frontRadiusMm}, {"FrontPower", lens.frontPowerD},
                                                      {"LensPower", lens.lensPowerD}, {"Diameter", lens.diameterMm}};
    for (const auto &[key, value] : fields) {
        json.Key(key);
        json.Number(value);
    }
    json.Key("tear");
    json.BeginArray();
    for (const auto &row : tear->tearMm) {
        json.BeginArray();
        // The tear layer is computed in millimetres and printed in micrometres: 0.012 mm is
        // written as 12.
        for (double mm : row) json.Number(mm * 1000.0);
        json.EndArray();
    }
    json.EndArray();
    json.EndObject();
    std::cout << json.str() << '\n';
    return kExitOk;
}

}  // namespace orvia::cli
