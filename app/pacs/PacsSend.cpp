/*
 * Sends DICOM files to a PACS by C-STORE with DCMTK's DcmSCU and reports one FileSendResult for
 * each path, in the order given. Each step runs only after the one before has passed: check the
 * node, read every file for its SOP class, instance and transfer syntax, resolve the host, propose
 * presentation contexts, negotiate the association, then store the files one by one. When a step
 * fails, MarkUnsent gives every file still without an answer that step's error, and finish
 * composes the overall message with the count of files stored. A rejected association is told
 * apart by a second association that proposes only verification.
 */
#include "PacsSend.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/diutil.h>
#include <dcmtk/dcmnet/scu.h>
#include <dcmtk/oflog/oflog.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <utility>

#include <netdb.h>
#include <sys/socket.h>

namespace orvia::pacs {

namespace {

// DCMTK strings are taken as Latin-1.
QString FromOf(const OFString &text) { return QString::fromLatin1(text.c_str()); }

// Messages name only the file, not its whole path.
QString NameOf(const QString &path) { return QFileInfo(path).fileName(); }

// The uncompressed transfer syntaxes, which DCMTK converts between while sending.
bool IsUncompressed(const OFString &uid) {
    // The three uncompressed syntaxes: little endian explicit, little endian implicit and big
    // endian explicit.
    return uid == UID_LittleEndianExplicitTransferSyntax || uid == UID_LittleEndianImplicitTransferSyntax ||
           uid == UID_BigEndianExplicitTransferSyntax;
}

// Resolves the host before DCMTK is involved, so an unknown name gets its own error instead of a
// generic connection failure. The result list is freed only when getaddrinfo allocated one.
bool HostResolves(const QString &host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int result = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found) freeaddrinfo(found);
    return result == 0;
}

// HOST=srv with port 104 gives "srv:104", which the messages use to name the PACS.
QString Where(const PacsNode &node) { return QStringLiteral("%1:%2").arg(node.host).arg(node.port); }

// Marks every file not yet answered as not sent, because of `error`.
void MarkUnsent(std::vector<FileSendResult> &files, SendError error, const QString &why) {
    // Skips files already stored or already carrying an error, so a file's own earlier message is
    // never overwritten.
    for (FileSendResult &file : files)
        if (!file.stored && file.error == SendError::None) {
            file.error = error;
            file.message = why;
        }
}

// The node's DcmSCU before any presentation context is added.
void Configure(DcmSCU &scu, const PacsNode &node) {
    // AE titles are converted as Latin-1; CheckAeTitle has already limited them to printable
    // ASCII.
    scu.setAETitle(node.callingAeTitle.toLatin1().constData());
    scu.setPeerAETitle(node.calledAeTitle.toLatin1().constData());
    scu.setPeerHostName(node.host.toUtf8().constData());
    scu.setPeerPort(static_cast<Uint16>(node.port));
    // One value, TEMPO, is used for the TCP connection, the association and the DIMSE messages.
    scu.setConnectionTimeout(node.timeoutSeconds);
    scu.setACSETimeout(static_cast<Uint32>(node.timeoutSeconds));
    scu.setDIMSETimeout(static_cast<Uint32>(node.timeoutSeconds));
    // Non-blocking mode makes the DIMSE time-out set above apply while waiting for answers.
    scu.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
}

// Whether the PACS accepts an association of these AE titles that proposes only verification:
// after a rejection, it tells AE titles it does not accept from object classes it does not take.
bool AcceptsVerification(const PacsNode &node) {
    // A separate DcmSCU with the same AE titles, host and time-outs, which proposes only
    // verification.
    DcmSCU scu;
    Configure(scu, node);
    OFList<OFString> syntaxes;
    syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
    scu.addPresentationContext(UID_VerificationSOPClass, syntaxes);
    // A failure to set up the network counts the same as a rejection.
    if (scu.initNetwork().bad() || scu.negotiateAssociation().bad()) return false;
    scu.releaseAssociation();
    return true;
}

// Kept in a vector indexed like result.files, so facts[i] belongs to files[i].
struct FileFacts {
    OFString sopClass;
    OFString sopInstance;
    OFString transferSyntax;
};

}  // namespace

// Counts the files that have `stored` set, including those accepted with a warning.
int PacsSendResult::storedCount() const {
    int count = 0;
    for (const FileSendResult &file : files) count += file.stored ? 1 : 0;
    return count;
}

// Exact codes are tested before the masked ranges, so a code that matches exactly never falls into
// a broader class; any status not matched gives "falha".
QString StoreStatusText(unsigned status) {
    if (status == STATUS_Success) return QStringLiteral("sucesso");
    if (status == STATUS_STORE_Warning_CoercionOfDataElements) return QStringLiteral("aceito com elementos ajustados");
    if (status == STATUS_STORE_Warning_DataSetDoesNotMatchSOPClass)
        return QStringLiteral("aceito, mas os dados não correspondem à classe SOP");
    if (status == STATUS_STORE_Warning_ElementsDiscarded) return QStringLiteral("aceito com elementos descartados");
    if (status == STATUS_STORE_Refused_SOPClassNotSupported) return QStringLiteral("classe SOP não suportada");
    if (status == STATUS_STORE_Refused_NotAuthorized) return QStringLiteral("não autorizado");
    if (status == 0x0111) return QStringLiteral("instância SOP duplicada");
    if (status == 0x0117) return QStringLiteral("instância SOP inválida");
    if (status == 0x0110) return QStringLiteral("falha no processamento do PACS");
    if (status == 0x0213) return QStringLiteral("recursos do PACS esgotados");
    // Compares only the high byte with the constant.
    if ((status & 0xff00) == STATUS_STORE_Refused_OutOfResources) return QStringLiteral("PACS sem espaço ou sem recursos");
    if ((status & 0xff00) == STATUS_STORE_Error_DataSetDoesNotMatchSOPClass)
        return QStringLiteral("os dados não correspondem à classe SOP");
    // The widest mask, on the top four bits only, is tested last.
    if ((status & 0xf000) == STATUS_STORE_Error_CannotUnderstand) return QStringLiteral("o PACS não entendeu o objeto");
    return QStringLiteral("falha");
}

// Every path gets a result entry first, so each exit below reports on all the files, including
// those never tried.
PacsSendResult SendToPacs(const QStringList &paths, const PacsNode &node) {
    PacsSendResult result;
    for (const QString &path : paths) {
        FileSendResult file;
        file.path = path;
        result.files.push_back(file);
    }

    // Builds the overall message from the number stored: with 2 of 5 stored it adds "2 de 5
    // arquivos chegaram ao PACS". On success the message is used as given. It returns the result,
    // so every exit is a `return finish(...)`.
    const auto finish = [&result](SendError error, const QString &message) {
        const int stored = result.storedCount();
        const int total = static_cast<int>(result.files.size());
        result.error = error;
        if (error == SendError::None) {
            result.message = message;
        } else if (stored == 0) {
            result.message = message + QStringLiteral("\nNenhum arquivo foi enviado.");
        } else {
            result.message = message + QStringLiteral("\nO envio não está completo: %1 de %2 arquivos chegaram ao PACS.")
                                           .arg(stored)
                                           .arg(total);
        }
        return result;
    };

    // A configuration problem marks every file with it and sends nothing.
    if (const QString problem = CheckPacsNode(node); !problem.isEmpty()) {
        MarkUnsent(result.files, SendError::NotConfigured, problem);
        return finish(SendError::NotConfigured, problem);
    }
    // With no paths there are no file entries; the error is UnreadableFile, and the message gains
    // "Nenhum arquivo foi enviado" because zero were stored.
    if (paths.isEmpty()) return finish(SendError::UnreadableFile, QStringLiteral("Não há arquivos para enviar ao PACS."));

    // Every file is read before anything is sent, so an exam never reaches the PACS in part
    // because one of its files was damaged.
    std::vector<FileFacts> facts(result.files.size());
    QString unreadable;
    for (std::size_t i = 0; i < result.files.size(); ++i) {
        FileSendResult &file = result.files[i];
        DcmFileFormat format;
        // QFile::encodeName converts the path to the file system's encoding.
        const OFCondition loaded = format.loadFile(OFFilename(QFile::encodeName(file.path).constData()));
        DcmDataset *dataset = format.getDataset();
        if (loaded.good()) {
            dataset->findAndGetOFString(DCM_SOPClassUID, facts[i].sopClass);
            dataset->findAndGetOFString(DCM_SOPInstanceUID, facts[i].sopInstance);
            // The transfer syntax the file was stored in, which is the one proposed for it below.
            facts[i].transferSyntax = DcmXfer(dataset->getOriginalXfer()).getXferID();
        }
        // A file that did not load or lacks any of the three facts is unreadable. The loop goes
        // on, so each bad file gets its own message, and the first of them becomes the overall
        // one.
        if (loaded.bad() || facts[i].sopClass.empty() || facts[i].sopInstance.empty() || facts[i].transferSyntax.empty()) {
            file.error = SendError::UnreadableFile;
            file.message = QStringLiteral("O arquivo %1 não é um objeto DICOM legível (%2).")
                               .arg(NameOf(file.path),
                                    loaded.bad() ? FromOf(loaded.text()) : QStringLiteral("sem classe ou instância SOP"));
            if (unreadable.isEmpty()) unreadable = file.message;
            continue;
        }
        file.sopClassUid = FromOf(facts[i].sopClass);
        file.sopInstanceUid = FromOf(facts[i].sopInstance);
    }
    // The other files get a generic note, while the unreadable ones keep their own messages
    // because MarkUnsent skips them.
    if (!unreadable.isEmpty()) {
        MarkUnsent(result.files, SendError::UnreadableFile,
                   QStringLiteral("Não enviado: outro arquivo do exame não pôde ser lido."));
        return finish(SendError::UnreadableFile, unreadable);
    }

    // Runs only when every file was readable.
    if (!HostResolves(node.host)) {
        const QString message = QStringLiteral("O endereço do PACS \"%1\" não foi encontrado. Verifique HOST na seção "
                                               "[PACS] do ORVIA.INI.")
                                    .arg(node.host);
        MarkUnsent(result.files, SendError::HostNotFound, message);
        return finish(SendError::HostNotFound, message);
    }

    // The operator gets every failure in the result; DCMTK's own lines on stderr would only
    // repeat them.
    OFLog::getLogger("dcmtk.dcmnet").setLogLevel(OFLogger::OFF_LOG_LEVEL);
    DcmSCU scu;
    Configure(scu, node);
    // Lets DCMTK convert a dataset when the PACS accepted a different uncompressed syntax than the
    // file's.
    scu.setDatasetConversionMode(OFTrue);
    scu.setProgressNotificationMode(OFFalse);

    // One presentation context per SOP class and transfer syntax of the files; an uncompressed
    // file also offers the other uncompressed syntaxes, so a PACS that takes only one of them
    // still gets it.
    std::set<std::pair<OFString, OFString>> contexts;
    // The set removes duplicates, so 30 images of one class and one syntax make a single context.
    for (const FileFacts &f : facts) contexts.emplace(f.sopClass, f.transferSyntax);
    for (const auto &[sopClass, syntax] : contexts) {
        OFList<OFString> syntaxes;
        syntaxes.push_back(syntax);
        // A big-endian file also offers both little-endian syntaxes. A little-endian explicit file
        // adds only implicit, and an implicit file adds only explicit.
        if (IsUncompressed(syntax))
            for (const char *other : {UID_LittleEndianExplicitTransferSyntax, UID_LittleEndianImplicitTransferSyntax})
                if (syntax != other) syntaxes.push_back(other);
        scu.addPresentationContext(sopClass, syntaxes);
    }

    const QString where = Where(node);
    // A network setup failure is reported as ConnectionLost before any connection is tried.
    OFCondition condition = scu.initNetwork();
    if (condition.bad()) {
        const QString message = QStringLiteral("Não foi possível preparar a rede para o PACS: %1").arg(FromOf(condition.text()));
        MarkUnsent(result.files, SendError::ConnectionLost, message);
        return finish(SendError::ConnectionLost, message);
    }
    // Times the negotiation, to judge afterwards whether the failure used up the whole time-out.
    QElapsedTimer clock;
    clock.start();
    condition = scu.negotiateAssociation();
    if (condition.bad()) {
        SendError error;
        QString message;
        // A failure that took the whole time-out is one, whatever layer reported it.
        const bool waitedTheTimeOut = clock.elapsed() >= qint64(node.timeoutSeconds) * 1000 - 250;
        // Shared by the two cases in which the PACS takes none of the exam's object classes.
        const auto notAccepted = [&] {
            error = SendError::NotAccepted;
            message = QStringLiteral("O PACS em %1 não aceita nenhum dos tipos de objeto DICOM do exame.").arg(where);
        };
        // Some PACS reject the whole association when they take none of the proposed object
        // classes: a verification-only association with the same AE titles tells that apart.
        if (condition == DUL_ASSOCIATIONREJECTED && AcceptsVerification(node)) {
            // Verification was accepted with the same AE titles, so the titles are fine and the
            // rejection concerns the object classes.
            notAccepted();
        } else if (condition == DUL_ASSOCIATIONREJECTED) {
            // The verification association failed as well, so the AE titles are blamed.
            error = SendError::AssociationRejected;
            message = QStringLiteral("O PACS em %1 rejeitou a associação: ele não aceita o título AE chamado (AET=%2) "
                                     "ou o título AE desta estação (AETLOCAL=%3). Verifique a seção [PACS] do "
                                     "ORVIA.INI e o cadastro desta estação no PACS.")
                          .arg(where, node.calledAeTitle, node.callingAeTitle);
        } else if (condition == NET_EC_NoAcceptablePresentationContexts) {
            // The association was accepted but no proposed context was, which means the same thing
            // to the operator.
            notAccepted();
        } else if (condition == DUL_READTIMEOUT || waitedTheTimeOut) {
            // A read time-out, or any failure that took the whole time-out.
            error = SendError::TimedOut;
            message = QStringLiteral("O PACS em %1 não respondeu em %2 segundos.").arg(where).arg(node.timeoutSeconds);
        } else if (condition == DUL_REQUESTASSOCIATIONFAILED ||
                   (condition.module() == OFM_dcmnet && condition.code() == DULC_TCPINITERROR)) {
            // The association request failed or TCP setup failed: nothing answered, or the address
            // cannot be reached.
            error = SendError::ConnectionRefused;
            message = QStringLiteral("Não foi possível conectar ao PACS em %1: a conexão foi recusada (nada atende nessa "
                                     "porta) ou o endereço não pode ser alcançado. Verifique HOST e PORTA na seção "
                                     "[PACS] do ORVIA.INI e se o PACS está ligado.")
                          .arg(where);
        } else {
            // Any other failure, with DCMTK's own text added.
            error = SendError::ConnectionLost;
            message = QStringLiteral("O PACS em %1 encerrou a conexão sem aceitar a associação (%2).")
                          .arg(where, FromOf(condition.text()));
        }
        // No file was sent, so every file gets the association's error.
        MarkUnsent(result.files, error, message);
        return finish(error, message);
    }

    // The first per-file refusal becomes the overall error; later refusals are recorded only in
    // their files.
    SendError firstError = SendError::None;
    QString firstMessage;
    for (std::size_t i = 0; i < result.files.size(); ++i) {
        FileSendResult &file = result.files[i];
        const QString name = NameOf(file.path);
        // Zero means no accepted context serves this file. The file is skipped and the remaining
        // files are still sent.
        const T_ASC_PresentationContextID context =
            scu.findAnyPresentationContextID(facts[i].sopClass, facts[i].transferSyntax);
        if (context == 0) {
            file.error = SendError::NotAccepted;
            file.message = QStringLiteral("O PACS não aceita objetos da classe SOP %1 (arquivo %2).")
                               .arg(file.sopClassUid, name);
            if (firstError == SendError::None) std::tie(firstError, firstMessage) = std::pair(file.error, file.message);
            continue;
        }
        Uint16 status = 0;
        // On a good condition, `status` holds the PACS's DIMSE status for this file.
        condition = scu.sendSTORERequest(context, OFFilename(QFile::encodeName(file.path).constData()), nullptr, status);
        if (condition.bad()) {
            // DIMSE_NODATAAVAILABLE or DUL_READTIMEOUT mean the PACS did not answer in time; any
            // other bad condition is a lost connection.
            const bool timedOut = condition == DIMSE_NODATAAVAILABLE || condition == DUL_READTIMEOUT;
            const SendError error = timedOut ? SendError::TimedOut : SendError::ConnectionLost;
            const QString message =
                timedOut ? QStringLiteral("O PACS em %1 não respondeu ao envio de %2 em %3 segundos.")
                               .arg(where, name)
                               .arg(node.timeoutSeconds)
                         : QStringLiteral("A conexão com o PACS em %1 caiu durante o envio de %2 (%3).")
                               .arg(where, name, FromOf(condition.text()));
            file.error = error;
            file.message = message;
            // The failing file already has its own message, so MarkUnsent fills in only the files
            // after it, and earlier refused files keep theirs.
            MarkUnsent(result.files, error, QStringLiteral("Não enviado: a conexão com o PACS foi interrompida."));
            // The association is aborted, not released, after a failed exchange, and only while
            // still connected.
            if (scu.isConnected()) scu.abortAssociation();
            // A refusal earlier in the loop stays the overall error, ahead of this connection
            // failure.
            return finish(firstError == SendError::None ? error : firstError,
                          firstError == SendError::None ? message : firstMessage);
        }
        // `answered` is set for refused files as well; `stored` is set only below.
        file.answered = true;
        file.status = status;
        // These three warning statuses still count as stored.
        const bool warning = status == STATUS_STORE_Warning_CoercionOfDataElements ||
                             status == STATUS_STORE_Warning_DataSetDoesNotMatchSOPClass ||
                             status == STATUS_STORE_Warning_ElementsDiscarded;
        if (status == STATUS_Success || warning) {
            file.stored = true;
            if (warning)
                file.message = QStringLiteral("Aceito com aviso (status 0x%1: %2).")
                                   .arg(status, 4, 16, QLatin1Char('0'))
                                   .arg(StoreStatusText(status));
            continue;
        }
        // A refused file does not stop the loop; the next file is still sent.
        file.error = SendError::StoreRefused;
        file.message = QStringLiteral("O PACS recusou o arquivo %1 (status 0x%2: %3).")
                           .arg(name)
                           .arg(status, 4, 16, QLatin1Char('0'))
                           .arg(StoreStatusText(status));
        if (firstError == SendError::None) std::tie(firstError, firstMessage) = std::pair(file.error, file.message);
    }
    // The association is released normally once every file has been tried.
    if (scu.isConnected()) scu.releaseAssociation();
    if (firstError != SendError::None) return finish(firstError, firstMessage);
    // Reached only when every file was stored, so the count is the number of files.
    return finish(SendError::None, QStringLiteral("%1 arquivo(s) enviado(s) ao PACS %2 em %3.")
                                       .arg(result.files.size())
                                       .arg(node.calledAeTitle, where));
}

}  // namespace orvia::pacs
