/*
 * Builds a small demonstration clinic once per installation: one physician, six scripted patients
 * and their exams, each exam measured from a rendered cornea and written as exam files. It reads
 * ORVIA.INI for the directories, stops early when the marker file exists or the records already
 * hold physicians or patients, and renders and processes every frame up front on worker threads.
 * It then posts the rows and stages the files in one transaction, publishes the files after the
 * commit, and writes the marker last. Frames are built in the same patient, visit and exam order
 * in which the rows are posted later, and that shared order is what pairs each row with its
 * measurement.
 */
#include "DemonstrationClinic.h"

#include "ClinicGenerator.h"
#include "DataModule.h"
#include "Errors.h"
#include "ExamFiles.h"
#include "ExampleCorneas.h"
#include "FileText.h"
#include "IniFile.h"
#include "Installation.h"
#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <thread>
#include <utility>

namespace orvia::demo {

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<const char *, QVariant>>;

// The three directories named in the [DIRETORIOS] section of ORVIA.INI.
struct Installation {
    std::string dataDir;
    std::string databaseDir;
    std::string examsDir;
};

// Each key must be present and non-empty. A missing INI file or key throws FileError naming the
// path.
Installation ReadInstallation(const std::string &programDir) {
    const IniFile ini((fs::path(programDir) / "ORVIA.INI").string());
    if (!ini.Exists()) throw FileError("Não foi encontrado o arquivo " + ini.Path());
    const auto directory = [&](const char *key) {
        std::string value = ini.ReadString("DIRETORIOS", key, "");
        if (value.empty()) throw FileError(ini.Path() + " não indica o diretório " + key);
        return value;
    };
    return {directory("DIRCT"), directory("BANCODADOS"), directory("EXAMES")};
}

// One exam of one eye. The cornea is that of an example eye, or a text of the virtual
// instrument's own when the eye changed between visits.
struct DemoExam {
    const char *eye;
    // Looked up by name in examples::ExampleEyes(); an unknown name throws logic_error.
    const char *example;
    // When set, replaces the example's cornea for rendering; the example still supplies the
    // eyelids.
    const char *cornea = nullptr;
    // Null leaves Diag unset; remark likewise leaves Observacao unset.
    const char *diagnosis = nullptr;
    const char *remark = nullptr;
};

// The exams of one visit, right eye first, on one day at one time.
struct DemoVisit {
    // Counted back from the date of the run, so the exam dates move with the day the clinic is
    // made.
    int daysAgo;
    // Time of the visit's first exam; each later exam of the visit is 150 seconds later.
    QTime time;
    std::vector<DemoExam> exams;
};

struct DemoPatient {
    // Column and value pairs set on the Pacientes row; CodMedico is added when the row is posted.
    Fields fields;
    std::vector<DemoVisit> visits;
};

// Used both in the physician row and in the marker text.
const QString kPhysicianName = QStringLiteral("Dra. Helena Moraes");

// Built on the first call and kept for later ones; the CIC gets its check digits from
// CpfWithCheckDigits.
const Fields &Physician() {
    static const Fields fields = {
        {"Nome", kPhysicianName},
        {"RG", QStringLiteral("28.417.635-2")},
        {"CIC", CpfWithCheckDigits(284176351)},
        {"CRM", QStringLiteral("84217/SP")},
        {"Sexo", QStringLiteral("F")},
        {"EstadoCivil", QStringLiteral("C")},
        {"DataNascimento", QDate(1971, 6, 18)},
        {"Naturalidade", QStringLiteral("Campinas")},
        {"NaturalidadeEstado", QStringLiteral("SP")},
        {"Rua", QStringLiteral("Avenida Paulista, 1578")},
        {"Complemento", QStringLiteral("Conjunto 1204")},
        {"Bairro", QStringLiteral("Bela Vista")},
        {"Cidade", QStringLiteral("São Paulo")},
        {"Estado", QStringLiteral("SP")},
        {"CEP", QStringLiteral("01310-200")},
        {"Fone", QStringLiteral("1132851470")},
    };
    return fields;
}

// A milder cone than the example Central05 on the left eye, mirrored like it.
constexpr const char *kMildConeLeft = "keratoconus:7.65,-0.25,-0.20,0.30,0.020,2.40";

// Refractive surgery on both eyes: myopic corneas before, and after a central myopic ablation
// (about 4.5 D flatter at the apex, oblate as an ablated cornea becomes) at the first visit
// after surgery and at two later follow-ups with slight regression.
constexpr const char *kMyopicRightBefore = "conic:7.72,-0.22";
constexpr const char *kMyopicLeftBefore = "conic:7.80,-0.20";
// One entry per post-operative visit, in visit order.
constexpr const char *kAblatedRight[] = {"conic:8.62,0.55", "conic:8.55,0.48", "conic:8.50,0.44"};
constexpr const char *kAblatedLeft[] = {"conic:8.66,0.55", "conic:8.60,0.49", "conic:8.55,0.45"};

// A central cone on the right eye that steepens from visit to visit (its last state is the
// example Central01), beside a milder, stable one on the left; normal corneas before cataract
// surgery; stable with-the-rule astigmatism seen twice before refractive surgery; irregular
// astigmatism after trauma; an inferior cone without progression; myopia before and after
// refractive surgery on both eyes.
const std::vector<DemoPatient> &Patients() {
    // The order matters: MakeDemonstrationClinic walks this list twice, once to build frames and
    // once to post rows, and pairs them by position.
    static const std::vector<DemoPatient> patients = {
        {{{"Nome", QStringLiteral("Mariana Albuquerque Costa")},
          {"Sexo", QStringLiteral("F")},
          {"EstadoCivil", QStringLiteral("S")},
          {"DataNascimento", QDate(1998, 3, 14)},
          {"RG", QStringLiteral("45.982.317-6")},
          {"CIC", CpfWithCheckDigits(459823176)},
          {"Naturalidade", QStringLiteral("São Paulo")},
          {"EstadoNaturalidade", QStringLiteral("SP")},
          {"Mae", QStringLiteral("Cláudia Albuquerque Costa")},
          {"Rua", QStringLiteral("Rua Augusta, 2210")},
          {"Complemento", QStringLiteral("Apto. 52")},
          {"Bairro", QStringLiteral("Jardins")},
          {"Cidade", QStringLiteral("São Paulo")},
          {"Estado", QStringLiteral("SP")},
          {"CEP", QStringLiteral("01412-100")},
          {"Profissao", QStringLiteral("Estudante")},
          {"Convenio", QStringLiteral("Unimed")},
          {"Fone", QStringLiteral("11987412356")}},
         {{720,
           QTime(9, 20),
           {{"OD", "Central01", "keratoconus:7.60,-0.25,0.25,0.35,0.025,2.20", "Ceratocone central incipiente."},
            {"OS", "Central05", kMildConeLeft}}},
          {365,
           QTime(10, 5),
           {{"OD", "Central01", "keratoconus:7.60,-0.25,0.25,0.35,0.032,2.20",
             "Aumento da curvatura central em relação ao exame anterior."}}},
          {21,
           QTime(14, 40),
           {{"OD", "Central01", nullptr, "Progressão do ceratocone; indicado crosslinking.",
             "Lentes de contato rígidas suspensas três semanas antes do exame."},
            {"OS", "Central05", kMildConeLeft, "Sem alteração em relação ao exame anterior."}}}}},
        {{{"Nome", QStringLiteral("José Carlos Pereira")},
          {"Sexo", QStringLiteral("M")},
          {"EstadoCivil", QStringLiteral("C")},
          {"Conjuge", QStringLiteral("Maria Aparecida Pereira")},
          {"DataNascimento", QDate(1956, 8, 2)},
          {"Naturalidade", QStringLiteral("Campinas")},
          {"EstadoNaturalidade", QStringLiteral("SP")},
          {"Cidade", QStringLiteral("Campinas")},
          {"Estado", QStringLiteral("SP")},
          {"Profissao", QStringLiteral("Aposentado")},
          {"Convenio", QStringLiteral("Cassi")},
          {"Fone", QStringLiteral("19991234870")}},
         {{180,
           QTime(8, 40),
           {{"OD", "Normal01", nullptr, "Córnea normal. Avaliação pré-operatória de catarata."},
            {"OS", "Normal05", nullptr, "Córnea normal."}}}}},
        {{{"Nome", QStringLiteral("Ana Beatriz Nogueira Lima")},
          {"Sexo", QStringLiteral("F")},
          {"EstadoCivil", QStringLiteral("C")},
          {"DataNascimento", QDate(1984, 11, 27)},
          {"RG", QStringLiteral("32.614.908-1")},
          {"Cidade", QStringLiteral("Santos")},
          {"Estado", QStringLiteral("SP")},
          {"Profissao", QStringLiteral("Advogada")},
          {"Convenio", QStringLiteral("SulAmérica")},
          {"Fone", QStringLiteral("13997650214")}},
         {{400,
           QTime(16, 10),
           {{"OD", "Regular01", nullptr, "Astigmatismo regular a favor da regra."},
            {"OS", "Regular05", nullptr, "Astigmatismo regular a favor da regra."}}},
          {45,
           QTime(11, 30),
           {{"OD", "Regular01", nullptr, "Astigmatismo estável. Candidata a cirurgia refrativa.",
             "Lentes de contato gelatinosas suspensas uma semana antes do exame."},
            {"OS", "Regular05"}}}}},
        {{{"Nome", QStringLiteral("Rafael Cavalcanti Rocha")},
          {"Sexo", QStringLiteral("M")},
          {"EstadoCivil", QStringLiteral("S")},
          {"DataNascimento", QDate(1991, 5, 9)},
          {"Cidade", QStringLiteral("São Paulo")},
          {"Estado", QStringLiteral("SP")},
          {"Profissao", QStringLiteral("Engenheiro")},
          {"Convenio", QStringLiteral("Bradesco Saúde")},
          {"Encaminhado", QStringLiteral("Pronto-socorro oftalmológico")}},
         {{90,
           QTime(15, 15),
           {{"OD", "Irregular02", nullptr, "Astigmatismo irregular após trauma ocular.",
             "Trauma contuso no olho direito há dois anos."},
            {"OS", "Normal06"}}}}},
        {{{"Nome", QStringLiteral("Luíza Fernandes Moreira")},
          {"Sexo", QStringLiteral("F")},
          {"EstadoCivil", QStringLiteral("D")},
          {"DataNascimento", QDate(1972, 1, 30)},
          {"Naturalidade", QStringLiteral("Ribeirão Preto")},
          {"EstadoNaturalidade", QStringLiteral("SP")},
          {"Cidade", QStringLiteral("Ribeirão Preto")},
          {"Estado", QStringLiteral("SP")},
          {"Profissao", QStringLiteral("Professora")},
          {"Convenio", QStringLiteral("Particular")},
          {"TipoSang", QStringLiteral("A+")}},
         {{300,
           QTime(10, 50),
           {{"OD", "Periférico01", nullptr, "Ceratocone inferior."},
            {"OS", "Periférico05", nullptr, "Ceratocone inferior."}}},
          {10, QTime(9, 35), {{"OD", "Periférico01", nullptr, "Sem progressão em relação ao exame anterior."}}}}},
        {{{"Nome", QStringLiteral("Thiago Martins Ribeiro")},
          {"Sexo", QStringLiteral("M")},
          {"EstadoCivil", QStringLiteral("S")},
          {"DataNascimento", QDate(1993, 9, 21)},
          {"RG", QStringLiteral("38.275.140-9")},
          {"Cidade", QStringLiteral("Sorocaba")},
          {"Estado", QStringLiteral("SP")},
          {"Profissao", QStringLiteral("Analista de sistemas")},
          {"Convenio", QStringLiteral("Particular")},
          {"Fone", QStringLiteral("15996328471")}},
         {{240,
           QTime(9, 0),
           {{"OD", "Normal01", kMyopicRightBefore, "Miopia. Avaliação pré-operatória de cirurgia refrativa.",
             "Lentes de contato gelatinosas suspensas duas semanas antes do exame."},
            {"OS", "Normal05", kMyopicLeftBefore, "Miopia. Avaliação pré-operatória de cirurgia refrativa."}}},
          {225,
           QTime(10, 30),
           {{"OD", "Normal01", kAblatedRight[0], "Pós-operatório de PRK: aplanamento central."},
            {"OS", "Normal05", kAblatedLeft[0], "Pós-operatório de PRK: aplanamento central."}}},
          {135,
           QTime(14, 0),
           {{"OD", "Normal01", kAblatedRight[1], "Leve regressão do efeito refrativo."},
            {"OS", "Normal05", kAblatedLeft[1]}}},
          {30,
           QTime(15, 20),
           {{"OD", "Normal01", kAblatedRight[2], "Regressão discreta, estável em relação ao exame anterior."},
            {"OS", "Normal05", kAblatedLeft[2], "Regressão discreta."}}}}},
    };
    return patients;
}

// The exam's date: `daysAgo` before today, moved back to a Friday when it falls on a weekend.
QDate VisitDate(int daysAgo) {
    // A date on a Saturday moves back one day and a Sunday two; weekdays stay as they are.
    QDate date = QDate::currentDate().addDays(-daysAgo);
    while (date.dayOfWeek() > 5) date = date.addDays(-1);
    return date;
}

// One exam's render input (cornea text, head offset, camera) and its measured result, which
// MeasureFrames fills in.
struct Frame {
    std::string cornea;
    instrument::HeadOffset offset;
    instrument::CameraSettings camera;
    processing::FrameResult result;
};

// Renders and measures every frame, on as many threads as the machine has cores (up to four;
// the frames are independent); throws when the processing refuses one.
void MeasureFrames(std::vector<Frame> &frames, const processing::InstallationSettings &settings) {
    // Shared counter that hands out frame indexes; each worker takes the next free one until none
    // remain.
    std::atomic<std::size_t> next{0};
    // One slot per frame, so workers record failures without locking. The failure rethrown is the
    // first one in frame order.
    std::vector<std::exception_ptr> failures(frames.size());
    const auto work = [&] {
        for (std::size_t i = next++; i < frames.size(); i = next++) {
            Frame &frame = frames[i];
            try {
                const Bitmap image =
                    instrument::RenderFrontal(*instrument::ParseCornea(frame.cornea), frame.offset, frame.camera);
                frame.result = processing::ProcessFrame(processing::ToGrey(image), frame.camera.mmPerPixel, settings);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0; the clamp turns that into 1, which runs all the work on
    // the calling thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    // Starts threads - 1 workers; the calling thread then works as the last one.
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread &worker : workers) worker.join();
    // Checked only after every worker has joined. A captured exception is rethrown, and a result
    // code other than kUsable throws with the cornea text and the code.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (failures[i]) std::rethrow_exception(failures[i]);
        if (frames[i].result.code != processing::kUsable)
            throw std::runtime_error("O processamento recusou a imagem da córnea " + frames[i].cornea + " (código " +
                                     std::to_string(frames[i].result.code) + ")");
    }
}

// Sets the fields in list order, converting each column name from UTF-8.
void SetFields(records::TTable &table, const Fields &fields) {
    for (const auto &[field, value] : fields) table.SetValue(QString::fromUtf8(field), value);
}

// Posts the appended row and returns its key. A refused post throws, so the caller's transaction
// is rolled back.
int PostNew(records::TTable &table) {
    if (!table.Post())
        throw records::DatabaseError(QStringLiteral("Não foi possível gravar em %1.").arg(table.tableName()));
    return table.Key();
}

// The directories made by a run, removed again when the run fails.
class WrittenDirectories {
public:
    // Records only directories this run creates; directories that already existed are never
    // listed, so RemoveAll leaves them.
    void Directory(const fs::path &directory) {
        if (!fs::exists(directory)) {
            fs::create_directories(directory);
            directories_.push_back(directory);
        }
    }
    // Errors are ignored and nothing is thrown, since it runs inside a catch before the rethrow.
    void RemoveAll() noexcept {
        std::error_code ignored;
        for (const fs::path &directory : directories_) fs::remove_all(directory, ignored);
    }

private:
    std::vector<fs::path> directories_;
};

}  // namespace

// Returns AlreadyMade or ClinicInUse without writing anything. Otherwise it writes the rows, files
// and marker, or throws with no row of the run kept.
DemonstrationClinic MakeDemonstrationClinic(const std::string &programDir) {
    const Installation installation = ReadInstallation(programDir);
    DemonstrationClinic clinic;
    clinic.markerPath = (fs::path(installation.dataDir) / kDemonstrationMarker).string();
    // The marker file alone decides AlreadyMade.
    if (fs::exists(clinic.markerPath)) {
        clinic.outcome = DemonstrationOutcome::AlreadyMade;
        return clinic;
    }

    records::TDMPrincipal data(QString::fromStdString(installation.databaseDir));
    for (records::TTable *table : {&data.tblMedicos, &data.tblPacientes, &data.tblExames})
        if (!table->Open())
            throw records::DatabaseError(QStringLiteral("Não foi possível abrir a tabela %1.").arg(table->filePath()));
    // Exams are not checked: empty physician and patient tables count as a clinic not yet in use.
    if (!data.tblMedicos.IsEmpty() || !data.tblPacientes.IsEmpty()) {
        clinic.outcome = DemonstrationOutcome::ClinicInUse;
        return clinic;
    }
    // No message boxes here: a refused row is an error of the run.
    data.tblMedicos.SetOnPostError({});
    data.tblPacientes.SetOnPostError({});

    // The exams are measured as the installation's instrument measures a capture: its scale,
    // its target and its calibration. Frames differ in noise and in a slight decentration.
    const processing::InstallationSettings settings = processing::ReadInstallationSettings(programDir);
    instrument::CameraSettings camera;
    // FATORCORRECAO in [ORVIA] replaces the camera's default scale when it is present.
    camera.mmPerPixel =
        IniFile((fs::path(programDir) / "ORVIA.INI").string()).ReadFloat("ORVIA", "FATORCORRECAO", camera.mmPerPixel);
    camera.z0 = settings.z0;
    const std::vector<examples::ExampleEye> exampleEyes = examples::ExampleEyes();
    std::vector<Frame> frames;
    for (const DemoPatient &patient : Patients())
        for (const DemoVisit &visit : patient.visits)
            for (const DemoExam &exam : visit.exams) {
                const auto example =
                    std::find_if(exampleEyes.begin(), exampleEyes.end(),
                                 [&](const examples::ExampleEye &eye) { return eye.name == exam.example; });
                if (example == exampleEyes.end()) throw std::logic_error(std::string("no example eye ") + exam.example);
                // Uses the exam's own cornea text if set, otherwise the example's. The offset is
                // set below and the result by MeasureFrames.
                Frame frame{exam.cornea ? exam.cornea : example->cornea, {}, camera, {}};
                const int n = static_cast<int>(frames.size());
                // Offsets cycle through five x steps and three y steps of 0.03. Frame 0 gets x
                // -0.06 and y -0.03; frame 7 gets 0 and 0.
                frame.offset.x = ((n % 5) - 2) * 0.03;
                frame.offset.y = ((n % 3) - 1) * 0.03;
                // A distinct noise seed per frame, counting up from 101, so frames differ but
                // reruns match.
                frame.camera.noiseSeed = static_cast<unsigned>(101 + n);
                frame.camera.upperLid = example->upperLid;
                frame.camera.lowerLid = example->lowerLid;
                frames.push_back(std::move(frame));
            }
    // Every frame is measured before the transaction starts, so a refused image throws with
    // nothing written.
    MeasureFrames(frames, settings);

    // The exam files are written under temporary names and put in place after the commit, as
    // the program stores an exam: a run cut short leaves no exam files without rows.
    StagedFiles staged;
    WrittenDirectories written;
    QSqlDatabase db = data.database();
    // One transaction on the data module's connection covers all three tables.
    if (!db.transaction()) throw records::DatabaseError(db.lastError().text());
    try {
        data.tblMedicos.Append();
        SetFields(data.tblMedicos, Physician());
        clinic.physician = PostNew(data.tblMedicos);

        // Index into frames, advanced in the same patient, visit and exam order in which they were
        // built.
        std::size_t frame = 0;
        for (const DemoPatient &patient : Patients()) {
            data.tblPacientes.Append();
            SetFields(data.tblPacientes, patient.fields);
            data.tblPacientes.SetValue(QStringLiteral("CodMedico"), clinic.physician);
            const int patientKey = PostNew(data.tblPacientes);
            clinic.patients.push_back(patientKey);
            // Creates the patient's exam directory if it is absent, remembering it for removal on
            // failure.
            written.Directory(PatientDirectory(installation.examsDir, patientKey));
            for (const DemoVisit &visit : patient.visits) {
                QTime time = visit.time;
                for (const DemoExam &exam : visit.exams) {
                    const processing::FrameResult &result = frames[frame++].result;
                    data.tblExames.Append();
                    data.tblExames.SetValue(QStringLiteral("CodPaciente"), patientKey);
                    data.tblExames.SetValue(QStringLiteral("CodResp"), clinic.physician);
                    data.tblExames.SetValue(QStringLiteral("Data"), VisitDate(visit.daysAgo));
                    data.tblExames.SetValue(QStringLiteral("Hora"), time);
                    data.tblExames.SetValue(QStringLiteral("Olho"), QString::fromUtf8(exam.eye));
                    data.tblExames.SetValue(QStringLiteral("TipoExame"), QStringLiteral("T"));
                    if (exam.diagnosis)
                        data.tblExames.SetValue(QStringLiteral("Diag"), QString::fromUtf8(exam.diagnosis));
                    if (exam.remark)
                        data.tblExames.SetValue(QStringLiteral("Observacao"), QString::fromUtf8(exam.remark));
                    // The exam's key names its files, so the row is stored first.
                    const int examKey = PostNew(data.tblExames);
                    clinic.exams.push_back(examKey);
                    const ExamPaths paths = PatientExamPaths(installation.examsDir, patientKey, examKey);
                    // The two grids and the auxiliary file (counts, centre, pupil) all come from
                    // this exam's frame result.
                    WriteGridFile(staged.Stage(paths.d), result.d);
                    WriteGridFile(staged.Stage(paths.m), result.m);
                    WriteAuxFile(staged.Stage(paths.a), result.counts, result.centre.x, result.centre.y, result.pupil);
                    // The next exam of the visit is two and a half minutes later.
                    time = time.addSecs(150);
                }
            }
        }
        if (!db.commit()) throw records::DatabaseError(db.lastError().text());
    } catch (...) {
        // Every row of the run goes, the exam whose files failed included, and its files with it.
        db.rollback();
        // Rows are rolled back first, then the staged files are dropped and the new directories
        // removed, before the rethrow.
        staged.Discard();
        written.RemoveAll();
        throw;
    }
    // Runs only after a successful commit, so the files appear once their rows exist.
    staged.Publish();

    // Local date and time in day/month/year form, for the marker text.
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString text = QStringLiteral(
                             "Clínica de demonstração criada em %1: 1 médico (%2), %3 pacientes e %4 exames. "
                             "Enquanto este arquivo existir ela não será criada de novo.\r\n")
                             .arg(when, kPhysicianName)
                             .arg(clinic.patients.size())
                             .arg(clinic.exams.size());
    // Written after the files are published; it records the date, the physician and the patient
    // and exam counts.
    WriteFileAtomically(clinic.markerPath, text.toStdString());
    clinic.outcome = DemonstrationOutcome::Created;
    return clinic;
}

}  // namespace orvia::demo
