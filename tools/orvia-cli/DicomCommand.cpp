/*
 * Turns command-line options into a DICOM export and prints the written files as JSON.
 * DicomCommand parses the arguments against the shared kDicomOptions list and passes them to
 * ExportFromOptions. ExportFromOptions checks them in a fixed order and takes one of two routes:
 * an exam code looked up in the installation's tables, or an exam directory whose patient identity
 * comes from the other options. Each failed check returns an ExportResult that carries only the
 * error text, which the command then reports.
 */
#include "DicomCommand.h"

#include "Commands.h"
#include "InstallationExam.h"
#include "Json.h"
#include "NumberFormat.h"

#include <QDir>
#include <QFileInfo>

#include <iostream>

namespace orvia::cli {

namespace {

// Gives an empty QString for an absent option, so callers can read optional fields such as --sex
// or --physician without checking for them first.
QString Option(const Options &options, const char *name) {
    const auto it = options.find(name);
    return it == options.end() ? QString() : QString::fromStdString(it->second);
}

}  // namespace

dicom::ExportResult ExportFromOptions(const Options &options) {
    dicom::ExportResult result;
    const QString out = Option(options, "out");
    // --out is checked before anything else, so a missing output folder is reported even when the
    // exam options are wrong too.
    if (out.isEmpty()) {
        result.error = QStringLiteral("pasta de saída não informada (--out)");
        return result;
    }
    const IniFile config = InstallationConfig();
    // With --exam-code, all identity options (--patient-name, --sex and the rest) and --factor are
    // ignored; the installation's tables and config supply them.
    if (options.count("exam-code")) {
        if (options.count("exam")) {
            result.error = QStringLiteral("informe --exam-code ou --exam, não os dois");
            return result;
        }
        int32_t code = 0;
        // Only a positive integer is accepted: "0", "-3" and "12a" all fail here.
        if (!TryParseInteger(options.at("exam-code"), code) || code <= 0) {
            result.error = QStringLiteral("código de exame inválido: ") + Option(options, "exam-code");
            return result;
        }
        return dicom::ExportInstallationExam(config, code, out);
    }
    if (!options.count("exam")) {
        result.error = QStringLiteral("informe --exam-code N ou --exam DIR/NOME");
        return result;
    }
    dicom::InstallationPaths paths = dicom::ReadInstallationPaths(config);
    // --factor only overrides the installation's mm-per-pixel when it is given; otherwise the
    // value read from the config stays.
    if (options.count("factor") && !ParseFactor(options.at("factor"), paths.settings.mmPerPixel)) {
        result.error = QStringLiteral("fator de correção inválido: ") + Option(options, "factor");
        return result;
    }
    ExamData exam;
    if (const std::string error = ReadExam(options.at("exam"), exam); !error.empty()) {
        result.error = QString::fromStdString(error);
        return result;
    }
    dicom::ExamIdentity identity;
    // Outside the tables the exam is told apart by where its files are.
    identity.examKey = QFileInfo(Option(options, "exam")).absoluteFilePath();
    identity.patientName = Option(options, "patient-name");
    identity.patientId = Option(options, "patient-id");
    identity.sex = Option(options, "sex").toUpper();
    identity.eye = Option(options, "eye").toUpper();
    identity.physician = Option(options, "physician");
    if (options.count("birth-date")) {
        // Only strict ISO dates pass: "1970-02-30" parses as invalid and is rejected.
        identity.birthDate = QDate::fromString(Option(options, "birth-date"), Qt::ISODate);
        if (!identity.birthDate.isValid()) {
            result.error = QStringLiteral("data de nascimento inválida (AAAA-MM-DD): ") + Option(options, "birth-date");
            return result;
        }
    }
    // The sex has already been upper-cased, so "m" is accepted as "M"; leaving it empty is also
    // allowed.
    if (!identity.sex.isEmpty() && identity.sex != u"M" && identity.sex != u"F") {
        result.error = QStringLiteral("sexo inválido (M ou F): ") + Option(options, "sex");
        return result;
    }
    // Without --date, the time the exam's files were last written.
    identity.when = options.count("date") ? QDateTime::fromString(Option(options, "date"), Qt::ISODate)
                                          : QFileInfo(Option(options, "exam") + QStringLiteral("a.txt")).lastModified();
    // Rebuilds the time from hour, minute and second only, dropping milliseconds: a file written
    // at 10:15:30.250 gets 10:15:30.
    identity.when.setTime(QTime(identity.when.time().hour(), identity.when.time().minute(), identity.when.time().second()));
    if (!identity.when.isValid()) {
        result.error = QStringLiteral("data e hora do exame inválidas (AAAA-MM-DDTHH:MM:SS): ") + Option(options, "date");
        return result;
    }
    // A name of only spaces counts as missing.
    if (identity.patientName.trimmed().isEmpty()) {
        result.error = QStringLiteral("nome do paciente não informado (--patient-name)");
        return result;
    }
    return dicom::ExportExam(exam, identity, paths.settings, out);
}

int DicomCommand(const std::vector<std::string> &arguments) {
    const char *usage =
        "uso: orvia-cli dicom (--exam-code N | --exam DIR/NOME --patient-name NOME --eye OD|OS [--patient-id ID] "
        "[--birth-date AAAA-MM-DD] [--sex M|F] [--date AAAA-MM-DDTHH:MM:SS] [--physician NOME] [--factor F]) --out PASTA";
    Options options;
    // --out is listed as required, so ParseOptions already fails without it; the optional list is
    // the full kDicomOptions set.
    if (!ParseOptions(arguments, {"out"}, kDicomOptions, options)) return Fail(usage);
    const dicom::ExportResult result = ExportFromOptions(options);
    if (!result.ok()) return Fail(result.error.toStdString());
    JsonWriter json;
    json.BeginObject();
    json.Key("files");
    json.BeginArray();
    // Prints {"files":[...]} with each path in the platform's native separators.
    for (const QString &file : result.files) json.Text(QDir::toNativeSeparators(file).toStdString());
    json.EndArray();
    json.EndObject();
    std::cout << json.str() << std::endl;
    return kExitOk;
}

}  // namespace orvia::cli
