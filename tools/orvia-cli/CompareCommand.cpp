#include "CommandSupport.h"
#include "Commands.h"
#include "InstallationExams.h"
#include "MemoryStream.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QDate>

namespace orvia::cli {

namespace {

struct CompareArguments {
    std::vector<std::string> exams;
    bool tangential = false;
    bool absolute = false;
    Options options;  // plugin, factor, pdf
};

// --exam may repeat and the two switches stand alone; the rest are "--name value" pairs.
bool ParseCompareArguments(const std::vector<std::string> &arguments, CompareArguments &parsed) {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--tangential") {
            parsed.tangential = true;
        } else if (argument == "--absolute") {
            parsed.absolute = true;
        } else if (argument == "--exam") {
            if (i + 1 >= arguments.size()) return false;
            parsed.exams.push_back(arguments[++i]);
        } else {
            pairs.push_back(argument);
        }
    }
    return ParseOptions(pairs, {"plugin", "factor", "pdf"}, {}, parsed.options);
}

// The wizard's entry of exam i: from its header when it has one, else as one eye's exam on
// a made-up date, two days after the one before (the files carry no date), so that every
// entry differs.
std::string Entry(const QStringList &header, int i) {
    if (header.size() == 7)
        return (header[3] + QStringLiteral(" - ") + header[4] + QLatin1Char(' ') + header[5]).toStdString();
    const QDate date = QDate(2001, 1, 10).addDays(2 * i);
    return "Olho Direito - " + date.toString(QStringLiteral("dd/MM/yyyy")).toStdString() + " 00:00:00";
}

// The ChoiceList the module's wizard would have written for these exams in this order:
// Duplo the map type and the scale; Mosaico the map type, the exams' entries and, with a
// second follow-up, that one as the healing exam; Diferencial the type and the two entries.
std::vector<std::string> ChoiceLines(const std::string &module, const std::vector<QStringList> &headers, bool tangential,
                                     bool absolute) {
    std::vector<std::string> lines = {tangential ? "Tangencial" : "Axial"};
    if (module == "Duplo") {
        lines.push_back(absolute ? "Abs" : "Rel");
        return lines;
    }
    const int count = static_cast<int>(headers.size());
    const int entries = std::min(module == "Mosaico" ? count : 2, count);
    for (int i = 0; i < entries; ++i) lines.push_back(Entry(headers[static_cast<std::size_t>(i)], i));
    if (module == "Mosaico" && count == 4) lines.push_back(lines.back());
    return lines;
}

}  // namespace

int CompareCommand(const std::vector<std::string> &arguments) {
    const char *usage = "uso: orvia-cli compare --plugin ARQUIVO --exam DIR/NOME --exam DIR/NOME [--exam DIR/NOME ...] "
                        "--factor F [--tangential] [--absolute] --pdf SAIDA.pdf";
    CompareArguments parsed;
    if (!ParseCompareArguments(arguments, parsed) || parsed.exams.empty()) return Fail(usage);
    Options &options = parsed.options;
    double factor = 0.0;
    if (!ParseFactor(options["factor"], factor)) return Fail("fator de correção inválido: " + options["factor"]);
    std::vector<ExamData> exams(parsed.exams.size());
    for (std::size_t i = 0; i < exams.size(); ++i)
        if (const std::string error = ReadExam(parsed.exams[i], exams[i]); !error.empty()) return Fail(error);

    QLibrary library;
    std::string error;
    const auto pdf = reinterpret_cast<OrviaComparacaoPDFFn>(ResolveEntryPoint(library, options["plugin"], "ComparacaoPDF", error));
    if (!pdf) return Fail(error);
    const auto info = reinterpret_cast<OrviaInfoMapaFn>(library.resolve("InfoMapa"));
    if (!info) return Fail(options["plugin"] + " não exporta InfoMapa");
    MemoryStream infoLines;
    info(infoLines.stream());
    const std::vector<std::string> described = ReadLines(infoLines.stream());
    const std::string module = described.empty() ? std::string() : described.front();

    // The arrays in the order given, each exam with its patient's header when the
    // installation's tables know it, else seven empty lines.
    const IniFile config = InstallationConfig();
    const InstallationExams installation(QString::fromStdString(config.ReadString("DIRETORIOS", "BANCODADOS", "")),
                                         QString::fromStdString(config.ReadString("DIRETORIOS", "EXAMES", "")));
    std::vector<QStringList> headerLines;
    TMatrizesAngAnel m, d;
    TMatrizesAng counts;
    TMatPup pupils;
    std::vector<MemoryStream> headers(exams.size());
    std::vector<OrviaStream *> headerStreams;
    for (std::size_t i = 0; i < exams.size(); ++i) {
        m.push_back(exams[i].m);
        d.push_back(exams[i].d);
        counts.push_back(exams[i].counts);
        pupils.push_back(exams[i].pupil);
        headerLines.push_back(installation.Header(parsed.exams[i]));
        std::vector<std::string> lines(7);
        for (int j = 0; j < headerLines.back().size(); ++j) lines[static_cast<std::size_t>(j)] = headerLines.back()[j].toStdString();
        WriteLines(headers[i].stream(), lines);
        headerStreams.push_back(headers[i].stream());
    }
    const int count = static_cast<int>(exams.size());
    MemoryStream choice;
    WriteLines(choice.stream(), ChoiceLines(module, headerLines, parsed.tangential, parsed.absolute));
    choice.Seek(0);
    // Model and z0 of the installation, as the program hands them to the plug-ins.
    const OrviaDeviceParams params{static_cast<double>(config.ReadInteger("ORVIA", "TIPO", 2)), factor,
                                   config.ReadFloat("ORVIA", "z0", -120.0)};

    StderrCapture capture;
    const int32_t result = pdf(headerStreams.data(), AsInterfaceArray(m), AsInterfaceArray(counts), AsInterfaceArray(d),
                               AsInterfaceArray(pupils), count, choice.stream(), &params, options["pdf"].c_str());
    const std::string reason = capture.Finish();
    library.unload();
    if (result == -2) return Fail("número de exames inadequado para o módulo (" + std::to_string(count) + ")" +
                                  (reason.empty() ? std::string() : ": " + reason));
    if (result != 0) return Fail("a página não pôde ser gerada" + (reason.empty() ? std::string() : ": " + reason));
    return kExitOk;
}

}  // namespace orvia::cli
