/*
 * Runs the plain dicom command, or with --send exports the exam and sends it to a PACS node,
 * reporting the outcome as one JSON object on stdout. The --send flag is removed and the rest
 * parsed with the dicom options plus --pacs-ini. The node is read from the configuration before
 * anything is exported. ExportFromOptions then writes the files into --out or a temporary folder,
 * SendToPacs sends that file list, and PrintResult turns the result into JSON, with ErrorName
 * giving each SendError a fixed tag.
 */
#include "PacsSendCommand.h"

#include "Commands.h"
#include "DicomCommand.h"
#include "Json.h"
#include "PacsNode.h"
#include "PacsSend.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace orvia::cli {

namespace {

// None maps to an empty tag, and so does any value outside the listed cases through the return
// after the switch.
const char *ErrorName(pacs::SendError error) {
    switch (error) {
    case pacs::SendError::None: return "";
    case pacs::SendError::NotConfigured: return "configuracao";
    case pacs::SendError::UnreadableFile: return "arquivo";
    case pacs::SendError::HostNotFound: return "endereco";
    case pacs::SendError::ConnectionRefused: return "conexao-recusada";
    case pacs::SendError::TimedOut: return "tempo-esgotado";
    case pacs::SendError::AssociationRejected: return "associacao-rejeitada";
    case pacs::SendError::NotAccepted: return "tipo-nao-aceito";
    case pacs::SendError::StoreRefused: return "armazenamento-recusado";
    case pacs::SendError::ConnectionLost: return "conexao-interrompida";
    }
    return "";
}

void PrintResult(const pacs::PacsNode &node, const pacs::PacsSendResult &result) {
    JsonWriter json;
    json.BeginObject();
    json.Key("ok");
    json.Bool(result.ok());
    json.Key("error");
    json.Text(ErrorName(result.error));
    json.Key("pacs");
    // The node as calledAE@host:port, for example "ARCHIVE@pacs:104".
    json.Text(QStringLiteral("%1@%2:%3").arg(node.calledAeTitle, node.host).arg(node.port).toStdString());
    json.Key("message");
    json.Text(result.message.toStdString());
    json.Key("files");
    json.BeginArray();
    for (const pacs::FileSendResult &file : result.files) {
        json.BeginObject();
        json.Key("file");
        json.Text(QDir::toNativeSeparators(file.path).toStdString());
        json.Key("sopInstanceUid");
        json.Text(file.sopInstanceUid.toStdString());
        json.Key("stored");
        json.Bool(file.stored);
        // "status" appears only when the PACS answered for that file; a missing key means no reply
        // came.
        if (file.answered) {
            json.Key("status");
            json.Integer(file.status);
        }
        json.Key("message");
        json.Text(file.message.toStdString());
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::cout << json.str() << std::endl;
}

}  // namespace

int DicomOrSendCommand(const std::vector<std::string> &arguments) {
    std::vector<std::string> rest = arguments;
    // Only the first --send is removed; without one, the untouched arguments go to the dicom
    // command.
    const auto flag = std::find(rest.begin(), rest.end(), "--send");
    if (flag == rest.end()) return DicomCommand(arguments);
    rest.erase(flag);

    const char *usage =
        "uso: orvia-cli dicom (--exam-code N | --exam DIR/NOME --patient-name NOME --eye OD|OS [...]) --send "
        "[--out PASTA] [--pacs-ini ORVIA.INI]";
    std::vector<std::string> optional = kDicomOptions;
    optional.push_back("pacs-ini");
    Options options;
    if (!ParseOptions(rest, {}, optional, options)) return Fail(usage);

    // The node first: nothing is exported for a PACS that cannot be reached anyway.
    const IniFile ini = options.count("pacs-ini") ? IniFile(options.at("pacs-ini")) : InstallationConfig();
    // An explicit --pacs-ini that does not exist is bad input; the installation's own file is not
    // checked here, and a node missing from it shows up as NotConfigured below.
    if (options.count("pacs-ini") && !ini.Exists()) return Fail("arquivo de configuração não encontrado: " + ini.Path());
    const pacs::PacsNodeReading reading = pacs::ReadPacsNode(ini);
    // A configuration failure still prints the JSON object (ok false, error "configuracao") and
    // exits with kExitSomeFailed rather than the bad-input code.
    if (!reading.ok()) {
        pacs::PacsSendResult refused;
        refused.error = pacs::SendError::NotConfigured;
        refused.message = reading.error;
        PrintResult(reading.node, refused);
        std::cerr << "orvia-cli: " << reading.error.toStdString() << std::endl;
        return kExitSomeFailed;
    }

    // Made even when --out is given, but used only without it; it is removed when it goes out of
    // scope at the end, after the send.
    QTemporaryDir temporary;
    if (!options.count("out")) {
        if (!temporary.isValid()) return Fail("não foi possível criar uma pasta temporária");
        options["out"] = temporary.path().toStdString();
    }
    const dicom::ExportResult exported = ExportFromOptions(options);
    if (!exported.ok()) return Fail(exported.error.toStdString());

    const pacs::PacsSendResult result = pacs::SendToPacs(exported.files, reading.node);
    PrintResult(reading.node, result);
    if (result.ok()) return kExitOk;
    std::string line = result.message.toStdString();
    // Newlines become spaces so the stderr message stays on one line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cerr << "orvia-cli: " << line << std::endl;
    return kExitSomeFailed;
}

}  // namespace orvia::cli
