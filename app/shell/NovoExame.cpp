/*
 * Runs the new-exam wizard, taking each eye separately through four steps: capturing the frontal
 * and lateral images, detecting the rings, showing a map with the axial or tangential plug-in, and
 * storing the exam. Each eye keeps its state (current step, image streams, measures) in eyes_ and
 * its widgets in widgets_, both indexed 1 for the right eye and 0 for the left. Executar runs the
 * current step of one eye and advances it on success. Each step reads what the earlier steps left
 * in the working set, so they must run in order. Step 5 means the eye is saved and nothing more
 * can run. The form expands to show diagnosis and remarks once the map step runs, and collapses
 * after saving.
 */
#include "NovoExame.h"

#include "Binding.h"
#include "DataModule.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "ExamStore.h"
#include "FrameRefusal.h"
#include "MapScan.h"
#include "ProcessFormats.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace orvia {

namespace {

// Indexed by tag - 1: tag 1 is capture and tag 4 is saving, matching the step numbers.
const char *const kStepTexts[] = {"Digitalizar Imagem", "Detectar Aneis", "Visualizar Mapa", "Gravar Exame"};
// SetStep compares label colours against this one to set the "reachable" property that
// LabelClicked checks.
const QColor kReachable(0x1F, 0x4E, 0xA8);
const QColor kUnreachable(0xC0, 0x1F, 0x1F);
// Client positions of the two layouts, in pixels.
struct Layout {
    int height;              // form
    int lowerLineTop;        // the separator above the bottom row
    int verticalLineHeight;  // the separator between the eyes
    int captionTop;          // "Visualização dos mapas:"
    int radioTop;            // "Axial" and "Tangencial"
    int closeTop;            // "Fechar"
};
// Heights are client heights given to setFixedSize; the expanded form is 263 pixels taller, and
// its vertical separator 257 pixels longer.
constexpr Layout kCollapsed{310, 250, 173, 267, 266, 263};
constexpr Layout kExpanded{573, 508, 430, 525, 524, 521};
constexpr int kClientWidth = 780;
constexpr int kEyesTop = 77;
constexpr int kStepRole = Qt::UserRole;

// Index 1 is the right eye; any other index reads as the left eye.
QString EyeText(int index) { return index == 1 ? QStringLiteral("Olho Direito") : QStringLiteral("Olho Esquerdo"); }

// Same size as the preview label, so the reset shows no scaling.
QPixmap BlackPreview() {
    QPixmap black(120, 90);
    black.fill(Qt::black);
    return black;
}

}  // namespace

TfrmNovoExame::TfrmNovoExame(const QString &programDir, const AppConfig &config, records::TDMPrincipal &data,
                             QWidget *parent)
    : QDialog(parent), programDir_(programDir), config_(config), data_(data) {
    setObjectName(QStringLiteral("frmNovoExame"));
    setWindowTitle(QStringLiteral("Assitente para criação de exame"));
    intro_ = new QLabel(QStringLiteral(
        "Este assistente irá ajuda-lo a criar um novo exame da forma mais prática e eficiente. Siga os passos do "
        "assistente de forma sequencial e em caso de dúvidas consulte a nossa Ajuda que esta disponível em todas as "
        "etapas deste processo."), this);
    intro_->setWordWrap(true);
    note_ = new QLabel(QStringLiteral(
        "<b>Importante:</b> As imagens frontal e lateral somente serão impressas na primeira vez em que o exame for "
        "visualizado, ou seja, no momento da criação do exame. Ao revê-lo as imagens serão perdidas."), this);
    note_->setWordWrap(true);
    CreateEyePanel(1);  // "Olho Direito" on the left half
    CreateEyePanel(0);
    verticalLine_ = new QFrame(this);
    verticalLine_->setObjectName(QStringLiteral("bvVertical"));
    verticalLine_->setFrameShape(QFrame::VLine);
    verticalLine_->setFrameShadow(QFrame::Sunken);
    lowerLine_ = new QFrame(this);
    lowerLine_->setObjectName(QStringLiteral("bvInferior"));
    lowerLine_->setFrameShape(QFrame::HLine);
    lowerLine_->setFrameShadow(QFrame::Sunken);
    mapsCaption_ = new QLabel(QStringLiteral("Visualização dos mapas:"), this);
    mapsCaption_->setObjectName(QStringLiteral("lblVisualizacao"));
    rbAxial_ = new QRadioButton(QStringLiteral("Axial"), this);
    rbAxial_->setObjectName(QStringLiteral("rbAxial"));
    rbTangencial_ = new QRadioButton(QStringLiteral("Tangencial"), this);
    rbTangencial_->setObjectName(QStringLiteral("rbTangencial"));
    rbAxial_->setChecked(true);
    close_ = new QPushButton(QStringLiteral("Fechar"), this);
    close_->setObjectName(QStringLiteral("btnFechar"));
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { ui::Desktop::OpenHelp(this, programDir_, QStringLiteral("AjudaNovoExame")); });
    // Placing must come after every widget exists, because PlaceItems positions both eye panels
    // and the bottom row.
    SetExpanded(false);
}

void TfrmNovoExame::PlaceItems() {
    // Fixed client positions: the lower items move down by 258 pixels when the form expands.
    const Layout &l = expanded_ ? kExpanded : kCollapsed;
    setFixedSize(kClientWidth, l.height);
    // half is 390, so the right-eye panel spans x 8 to 384 and the left-eye panel x 396 to 772.
    const int half = kClientWidth / 2;
    intro_->setGeometry(10, 4, kClientWidth - 20, 38);
    note_->setGeometry(10, 42, kClientWidth - 20, 34);
    verticalLine_->setGeometry(half - 1, kEyesTop, 2, l.verticalLineHeight);
    // Collapsed, the panels are 250 - 77 - 4 = 169 pixels high; expanded, 508 - 77 - 4 = 427.
    const int panelHeight = l.lowerLineTop - kEyesTop - 4;
    widgets_[1].panel->setGeometry(8, kEyesTop, half - 14, panelHeight);
    widgets_[0].panel->setGeometry(half + 6, kEyesTop, half - 14, panelHeight);
    lowerLine_->setGeometry(8, l.lowerLineTop, kClientWidth - 16, 2);
    mapsCaption_->setGeometry(12, l.captionTop, 150, 17);
    rbAxial_->setGeometry(166, l.radioTop, 70, 19);
    rbTangencial_->setGeometry(242, l.radioTop, 100, 19);
    close_->setGeometry(kClientWidth - 104, l.closeTop, 92, 25);
}

TfrmNovoExame::~TfrmNovoExame() = default;

QWidget *TfrmNovoExame::CreateEyePanel(int index) {
    // Index must be 0 or 1; it selects both the widget set and the panel's names.
    EyeWidgets &w = widgets_[static_cast<std::size_t>(index)];
    auto *group = new QGroupBox(EyeText(index), this);
    group->setObjectName(index == 1 ? QStringLiteral("gbOlhoDireito") : QStringLiteral("gbOlhoEsquerdo"));
    w.panel = group;
    auto *grid = new QGridLayout(group);
    w.arrow = new QLabel(QStringLiteral("➜"), group);
    w.arrow->setStyleSheet(QStringLiteral("color: #1F4EA8; font-weight: bold;"));
    for (int tag = 1; tag <= 4; ++tag) {
        auto *check = new QLabel(QStringLiteral("✔"), group);
        check->setStyleSheet(QStringLiteral("color: #1E8C4E; font-weight: bold;"));
        auto *label = new QLabel(QString::fromUtf8(kStepTexts[tag - 1]), group);
        // The "tag" and "eye" properties are how eventFilter turns a click back into a step and an
        // eye.
        label->setProperty("tag", tag);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        label->setProperty("eye", index);
        grid->addWidget(check, tag - 1, 0);
        grid->addWidget(label, tag - 1, 2);
        w.labels[static_cast<std::size_t>(tag - 1)] = label;
        w.checks[static_cast<std::size_t>(tag - 1)] = check;
    }
    // Row 0 to start with; SetStep moves the arrow to the row of the current step.
    grid->addWidget(w.arrow, 0, 1);
    w.preview = new QLabel(group);
    w.preview->setFixedSize(120, 90);
    w.preview->setPixmap(BlackPreview());
    w.preview->setScaledContents(true);
    // The preview spans the four step rows in column 3.
    grid->addWidget(w.preview, 0, 3, 4, 1, Qt::AlignRight);
    w.executar = new QPushButton(QStringLiteral("Executar"), group);
    w.executar->setObjectName(index == 1 ? QStringLiteral("btnExecutarOD") : QStringLiteral("btnExecutarOS"));
    grid->addWidget(w.executar, 4, 2);
    w.refusal = new QLabel(group);
    w.refusal->setObjectName(index == 1 ? QStringLiteral("lblMotivoOD") : QStringLiteral("lblMotivoOS"));
    w.refusal->setStyleSheet(QStringLiteral("color: #C01F1F; font-weight: bold;"));
    grid->addWidget(w.refusal, 5, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    w.notes = new QWidget(group);
    auto *notes = new QVBoxLayout(w.notes);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->addWidget(new QLabel(QStringLiteral("Diagnóstico:"), w.notes));
    w.diagnosis = new QPlainTextEdit(w.notes);
    notes->addWidget(w.diagnosis);
    notes->addWidget(new QLabel(QStringLiteral("Observações"), w.notes));
    w.remarks = new QPlainTextEdit(w.notes);
    notes->addWidget(w.remarks);
    // Row 6 holds the notes, hidden until SetExpanded(true).
    grid->addWidget(w.notes, 6, 0, 1, 4);
    // Collapsed, the steps stay together at the top; the check marks keep their column.
    grid->setRowStretch(7, 1);
    grid->setColumnMinimumWidth(0, 18);
    grid->setColumnMinimumWidth(1, 18);
    // Executar rethrows after re-enabling its button, so a failing step's exception passes on to
    // the guard.
    connect(w.executar, &QPushButton::clicked, this, [this, index] { ui::RunGuarded(this, [this, index] { Executar(index); }); });
    return group;
}

void TfrmNovoExame::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from the window system, keeps the work in progress;
    // only a show by the program resets both eyes to step 1.
    if (event->spontaneous()) return;
    saved_ = false;
    for (int index = 0; index < 2; ++index) {
        SetStep(index, 1);
        executar(index)->setEnabled(true);
        refusal(index)->clear();
        // The image streams are not cleared here; Capture replaces them when step 1 runs.
        preview(index)->setPixmap(BlackPreview());
    }
    SetExpanded(false);
}

bool TfrmNovoExame::HasUnsavedEye() const {
    // Steps 2 to 4 mean work has been done but not stored; step 1 has nothing to lose and step 5
    // is saved.
    return std::any_of(eyes_.begin(), eyes_.end(), [](const EyeWorkingSet &eye) { return eye.step > 1 && eye.step < 5; });
}

// Esc, the title bar and "Fechar" (through close and closeEvent) all end here; answering No, the
// default, keeps the dialog open.
void TfrmNovoExame::reject() {
    if (HasUnsavedEye() && !ui::Dialogs::Question(this, kDiscardExamQuestion, ui::kInformationCaption, ui::DialogAnswer::No))
        return;
    QDialog::reject();
}

void TfrmNovoExame::SetExpanded(bool expanded) {
    expanded_ = expanded;
    for (EyeWidgets &w : widgets_) w.notes->setVisible(expanded);
    PlaceItems();
}

// Example for step 3: the checks of steps 1 and 2 show, labels 1 to 3 are reachable and 4 is not,
// and the arrow sits in row 2. At step 5 every check shows, every label is unreachable and the
// arrow is hidden.
void TfrmNovoExame::SetStep(int index, int k) {
    EyeWidgets &w = widgets_[static_cast<std::size_t>(index)];
    // Out-of-range steps are clamped to 1..5.
    const int step = std::clamp(k, 1, 5);
    eyes_[static_cast<std::size_t>(index)].step = step;
    auto colour = [](QLabel *label, const QColor &c) {
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(c.name()));
        label->setProperty("reachable", c == kReachable);
    };
    for (int tag = 1; tag <= 4; ++tag) {
        w.checks[static_cast<std::size_t>(tag - 1)]->setVisible(step == 5 || tag < step);
        colour(w.labels[static_cast<std::size_t>(tag - 1)], step < 5 && tag <= step ? kReachable : kUnreachable);
    }
    w.arrow->setVisible(step < 5);
    if (step < 5) {
        // The panel's layout is the QGridLayout created in CreateEyePanel.
        auto *grid = static_cast<QGridLayout *>(w.panel->layout());
        grid->removeWidget(w.arrow);
        grid->addWidget(w.arrow, step - 1, 1);
    }
}

void TfrmNovoExame::Executar(int index) {
    QPushButton *button = executar(index);
    // The button stays disabled while the step runs, so it cannot be pressed again meanwhile.
    button->setEnabled(false);
    refusal(index)->clear();
    bool ok = false;
    try {
        switch (eyes_[static_cast<std::size_t>(index)].step) {
        case 1: ok = Capture(index); break;
        case 2: ok = DetectRings(index); break;
        case 3: ok = ShowMap(index); break;
        case 4: ok = Save(index); break;
        // Step 5 runs nothing and leaves ok false.
        default: break;
        }
    } catch (...) {
        button->setEnabled(true);  // the step stays where it was, to be run again
        throw;
    }
    // A failed step keeps its number and its button comes back enabled; success at step 4 reaches
    // 5 and leaves the button disabled.
    if (ok) SetStep(index, eyes_[static_cast<std::size_t>(index)].step + 1);
    button->setEnabled(eyes_[static_cast<std::size_t>(index)].step < 5);
    // Disabling the button passed the focus on; the operator goes on with the same eye.
    if (button->isEnabled()) button->setFocus();
}

// Clicking a reachable label moves the eye back to that step and runs it at once: at step 4,
// clicking "Detectar Aneis" reruns ring detection on the stored capture, and the map must then be
// shown again.
void TfrmNovoExame::LabelClicked(int index, int tag) {
    QLabel *label = stepLabel(index, tag);
    if (!label->property("reachable").toBool()) return;
    SetStep(index, tag);
    Executar(index);
}

bool TfrmNovoExame::eventFilter(QObject *watched, QEvent *event) {
    // Only mouse releases on step labels are consumed; every other event goes to the normal
    // handling.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *label = qobject_cast<QLabel *>(watched);
        if (label && label->property("tag").isValid()) {
            const int index = label->property("eye").toInt(), tag = label->property("tag").toInt();
            ui::RunGuarded(this, [this, index, tag] { LabelClicked(index, tag); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The four steps

bool TfrmNovoExame::Capture(int index) {
    EyeWorkingSet &eye = eyes_[static_cast<std::size_t>(index)];
    // Both streams are emptied first, so a capture that fails to load or produces nothing cannot
    // leave an older image in place.
    eye.frontal = MemoryStream();
    eye.lateral = MemoryStream();
    CapturaDLL capture;
    if (!capture.Load(QString::fromStdString(config_.captureModule))) return false;
    // The eye is passed as index + 1: 2 for the right eye, 1 for the left.
    capture.Digitalizar(this, eye.frontal.stream(), eye.lateral.stream(), index + 1, "Digitalizando Imagem do Olho");
    capture.Release();
    eye.frontal.Seek(0);
    eye.lateral.Seek(0);
    if (eye.frontal.Size() > 0) {
        QImage image;
        const std::vector<uint8_t> &bytes = eye.frontal.Bytes();
        // Only a decodable BMP replaces the preview; otherwise the previous picture stays.
        if (image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) preview(index)->setPixmap(QPixmap::fromImage(image));
    }
    // Success depends on at least 10 bytes of frontal image, whether or not it decoded; the
    // lateral image is not checked.
    return eye.frontal.Size() >= 10;
}

bool TfrmNovoExame::DetectRings(int index) {
    EyeWorkingSet &eye = eyes_[static_cast<std::size_t>(index)];
    ProcDLL processing;
    if (!processing.Load(QString::fromStdString(config_.processingModule))) return false;
    // The pupil box is reset before each run, so a rerun does not keep the last frame's values.
    eye.measures.pupil = PupilBox{};
    // Rewound because the capture, the preview or an earlier run left the position elsewhere.
    eye.frontal.Seek(0);
    const int32_t result = processing.ProcessaImagem(this, eye.frontal.stream(), &eye.measures.centre.x, &eye.measures.centre.y,
                                                     eye.measures.m.rows, eye.measures.counts.values, eye.measures.d.rows,
                                                     eye.measures.pupil.values, config_.correctionFactor);
    processing.Release();
    // A refused frame says why; the step stays, to be run again after a new capture or as it is.
    refusal(index)->setText(QString::fromUtf8(FrameRefusalText(result)));
    return result == ORVIA_FRAME_USABLE;
}

// Seven lines from the patients table's current row; the physician comes from the patient's
// CodMedico, and the date and time are those of the call.
QStringList TfrmNovoExame::PatientHeader(int index) const {
    const records::TTable &patients = data_.tblPacientes;
    const QString physician = data_.PhysicianName(patients.AsInteger(QStringLiteral("CodMedico")));
    const QDateTime now = QDateTime::currentDateTime();
    return {patients.AsString(QStringLiteral("Nome")), QString::number(patients.Key()),
            patients.AsString(QStringLiteral("RG")) + QLatin1Char(' '), EyeText(index),
            ShortDateText(now.date()), TimeText(now.time()), physician};
}

bool TfrmNovoExame::ShowMap(int index) {
    EyeWorkingSet &eye = eyes_[static_cast<std::size_t>(index)];
    // The map kind is read from the radio buttons each time the step runs, so a rerun can show the
    // other map.
    const QString name = (rbAxial_->isChecked() ? QStringLiteral("Axial") : QStringLiteral("Tangencial")) + LibrarySuffix();
    MemoryStream header;
    std::vector<std::string> lines;
    for (const QString &line : PatientHeader(index)) lines.push_back(line.toStdString());
    WriteLines(header.stream(), lines);
    // Rewound so the plug-in reads the header from its first line.
    header.Seek(0);
    MapaDLL map;
    bool ok = false;
    // A library that does not load gives false and keeps the eye at step 3, though the notes still
    // open below.
    if (map.Load(QDir(QString::fromStdString(config_.mapDir)).filePath(name))) {
        eye.frontal.Seek(0);
        eye.lateral.Seek(0);
        map.ProcessaMapa(this, eye.frontal.stream(), eye.lateral.stream(), eye.measures.centre.x, eye.measures.centre.y,
                         header.stream(), eye.measures.m.rows, eye.measures.counts.values, eye.measures.d.rows,
                         eye.measures.pupil.values, &config_.deviceParams);
        map.Release();
        ok = true;
    }
    // The notes are shown whether or not the map opened.
    SetExpanded(true);
    return ok;
}

bool TfrmNovoExame::Save(int index) {
    const records::TTable &patients = data_.tblPacientes;
    NewExam exam;
    exam.patient = patients.Key();
    // The responsible physician is the patient's own physician (CodMedico).
    exam.responsible = patients.AsInteger(QStringLiteral("CodMedico"));
    exam.eye = index == 1 ? QStringLiteral("OD") : QStringLiteral("OS");
    exam.when = QDateTime::currentDateTime();
    exam.diagnosis = diagnosis(index)->toPlainText();
    exam.remarks = remarks(index)->toPlainText();
    // All or nothing: a failed write leaves neither the row nor files; the error goes on to the
    // general error handler and the eye stays at this step.
    StoreNewExam(data_, config_.examsDir, exam, eyes_[static_cast<std::size_t>(index)].measures);
    ui::Dialogs::Information(this, kExamSavedMessage);
    // Once saved is true, the form collapses, and returning true moves the eye to step 5, ending
    // its steps.
    saved_ = true;
    SetExpanded(false);
    return true;
}

}  // namespace orvia
