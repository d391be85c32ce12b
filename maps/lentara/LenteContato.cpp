/*
 * Runs the contact-lens fitting dialog. It shows the exam's axial map and lets the operator choose
 * a lens from a trial catalogue, a refraction or a spectacle prescription. It then draws the
 * fluorescein map of the tear layer under that lens and two thickness profiles. Prepare must
 * follow construction: it rebuilds the corneal heights, the axial grid and scale, and the
 * keratometry that later steps read. UpdateClick reads the method panel through ComputeLens,
 * computes the tear layer in ComputeFit and shows the results. The chosen meridian and circle in
 * choice_ are shared by the sliders, the draggable handle on the fluorescein map and both charts;
 * each change recomputes the profiles and redraws the overlay on a copy of clean_.
 */
#include "LenteContato.h"

#include "CatalogueChooser.h"
#include "CatalogueData.h"
#include "Desktop.h"
#include "ErrorHandler.h"
#include "Geometry.h"
#include "Interpolation.h"
#include "Keratometry.h"
#include "LensProfileCharts.h"
#include "LensReport.h"
#include "MapViews.h"
#include "NumberFormat.h"
#include "Relatorio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace orvia::lentara {

namespace {

// Wraps FormatFloat's pattern formatting as a QString.
QString Format(const char *pattern, double value) { return QString::fromStdString(FormatFloat(pattern, value)); }

// A box that did not hold a number: its caption and its text make the operator's message.
class InputError : public std::runtime_error {
public:
    // The message is converted to UTF-8 for runtime_error. ComputeLens catches only this type, so
    // other exceptions pass through it.
    explicit InputError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

// The text is parsed with the system decimal separator. Any parse exception becomes an InputError
// that quotes the box text and its caption.
double ReadReal(const QLineEdit *box, const QString &caption) {
    try {
        return ToReal(SystemDecimalSeparator(), box->text().toStdString());
    } catch (const std::exception &) {
        throw InputError(QStringLiteral("\"%1\" não é um valor numérico válido para \"%2\".").arg(box->text(), caption));
    }
}

// Same as ReadReal for whole numbers, with no decimal separator involved.
int ReadInteger(const QLineEdit *box, const QString &caption) {
    try {
        return ToInteger(box->text().toStdString());
    } catch (const std::exception &) {
        throw InputError(QStringLiteral("\"%1\" não é um número inteiro válido para \"%2\".").arg(box->text(), caption));
    }
}

// These boxes only display exam or choice values; the operator cannot type into them.
QLineEdit *ReadOnlyBox(const char *name, QWidget *parent) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

QLabel *Named(const char *name, QWidget *parent, const QString &text = QString()) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// A picture label fixed at its design size at scale 1. Mouse tracking makes moved fire without a
// button held.
FitImage::FitImage(QSize designSize, QWidget *parent) : QLabel(parent), designSize_(designSize) {
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFixedSize(designSize);
}

// The unscaled picture is kept so that a later SetScale rescales from the original rather than
// from an already scaled copy. A null picture clears the label.
void FitImage::SetPicture(const QImage &picture) {
    picture_ = picture;
    if (picture_.isNull()) {
        clear();
        return;
    }
    // At a scale other than 1 the picture is stretched. For example, 320 x 240 at scale 1.5
    // becomes 480 x 360.
    setPixmap(QPixmap::fromImage(scale_ == 1.0 ? picture_
                                               : picture_.scaled((QSizeF(picture_.size()) * scale_).toSize(),
                                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// The widget is resized from its design size, and the stored picture is shown again at the new
// scale.
void FitImage::SetScale(double scale) {
    scale_ = scale;
    setFixedSize((QSizeF(designSize_) * scale).toSize());
    SetPicture(picture_);
}

// This turns displayed pixels back into design pixels by dividing by the scale and rounding, so
// handlers always work in the 1:1 layout. At scale 1.5, (240, 180) becomes (160, 120).
QPoint FitImage::PicturePoint(QPointF displayed) const {
    return {static_cast<int>(std::lround(displayed.x() / scale_)), static_cast<int>(std::lround(displayed.y() / scale_))};
}

// All three signals carry design-pixel points, or none for left.
void FitImage::mouseMoveEvent(QMouseEvent *event) { emit moved(PicturePoint(event->position())); }
void FitImage::mousePressEvent(QMouseEvent *event) { emit pressed(PicturePoint(event->position())); }
void FitImage::leaveEvent(QEvent *) { emit left(); }

// Maps and the side column form the top row, with the profiles below and the method panel below
// them.
TfrmLenteContato::TfrmLenteContato(LensWindowInput input, QWidget *parent)
    : QDialog(parent), input_(std::move(input)) {
    setObjectName(QStringLiteral("TfrmLenteContato"));
    setWindowTitle(QStringLiteral("Lente de Contato"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(BuildMaps(), 1);
    top->addWidget(BuildSide());
    layout->addLayout(top, 0);
    profiles_ = BuildProfiles();
    layout->addWidget(profiles_, 1);
    // The catalogue lives as long as the window; its chooser sits in the method panel.
    if (input_.catalogue) {
        // The window keeps its own copy of the catalogue, and the chooser is built on that copy.
        // trialSource_ reads the chooser's current lens each time it is called.
        catalogue_ = std::make_unique<CatalogueData>(*input_.catalogue);
        chooser_ = new CatalogueChooser(*catalogue_);
        trialSource_ = [this] {
            const CatalogueLens lens = chooser_->currentLens();
            TrialLensChoice choice;
            choice.valid = lens.present;
            choice.lens = {lens.raio, lens.grau, lens.dioptria, lens.diametro};
            choice.storedDiameter = lens.diametroText;
            choice.manufacturer = lens.manufacturer;
            choice.model = lens.model;
            choice.number = lens.numeroText;
            return choice;
        };
    }
    // Without a catalogue, chooser_ stays null and trialSource_ stays empty. ComputeLens then has
    // no trial lens to accept.
    panel_ = new MethodPanel(chooser_, this);
    layout->addWidget(panel_, 1);
    // The panel's update button runs the fit, and its close button closes the dialog like Fechar.
    connect(panel_->updateButton(), &QPushButton::clicked, this, &TfrmLenteContato::UpdateClick);
    connect(panel_->closeButton(), &QPushButton::clicked, this, &QDialog::reject);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfrmLenteContato::HelpClick);
    // This is the design's size. resizeEvent derives the picture scale from the final size.
    resize(800, 581);
}

TfrmLenteContato::~TfrmLenteContato() = default;

QWidget *TfrmLenteContato::BuildMaps() {
    auto *maps = new QWidget(this);
    auto *layout = new QHBoxLayout(maps);
    layout->setContentsMargins(0, 0, 0, 0);

    // The axial map with its scale and read-outs.
    auto *axial = new QGroupBox(QStringLiteral("Mapa Axial"), maps);
    auto *axialLayout = new QGridLayout(axial);
    auto *units = new QHBoxLayout;
    units->addWidget(new QLabel(QStringLiteral("mm"), axial));
    units->addWidget(new QLabel(QStringLiteral("D"), axial), 0, Qt::AlignRight);
    axialLayout->addLayout(units, 0, 0);
    // Image5 shows the axial scale and Image1 the axial map. Pointer motion over the map drives
    // the axial read-outs.
    image5_ = new FitImage({kScaleWidth, kScaleHeight}, axial);
    image5_->setObjectName(QStringLiteral("Image5"));
    axialLayout->addWidget(image5_, 1, 0);
    image1_ = new FitImage({kMapViewWidth, kMapViewHeight}, axial);
    image1_->setObjectName(QStringLiteral("Image1"));
    axialLayout->addWidget(image1_, 1, 1);
    auto *axialRead = new QHBoxLayout;
    const char *axialNames[3] = {"lblAxial1", "lblAxial2", "lblAxial3"};
    for (std::size_t i = 0; i < 3; ++i) axialRead->addWidget(axialReadout_[i] = Named(axialNames[i], axial));
    axialLayout->addLayout(axialRead, 2, 1);
    axialLayout->setRowStretch(3, 1);
    layout->addWidget(axial);
    connect(image1_, &FitImage::moved, this, &TfrmLenteContato::AxialMouseMove);

    // The fluorescein map inside the panel that says no method was applied yet.
    auto *fluor = new QGroupBox(QStringLiteral("Mapa de Fluoresceína"), maps);
    auto *fluorLayout = new QGridLayout(fluor);
    image6_ = new FitImage({kScaleWidth, kScaleHeight}, fluor);
    image6_->setObjectName(QStringLiteral("Image6"));
    fluorLayout->addWidget(image6_, 1, 0);
    shape1_ = Named("Shape1", image6_);
    // A 32 x 3 white bar on the fluorescein scale. MoveMarker slides it to the scale row of the
    // thickness under the pointer, or parks it at kMarkerOffRow.
    shape1_->setGeometry(10, kMarkerOffRow, 32, 3);
    shape1_->setStyleSheet(QStringLiteral("background: white;"));
    panel3_ = Named("Panel3", fluor, QStringLiteral("Nenhum método aplicado."));
    panel3_->setFixedSize(kMapViewWidth, kMapViewHeight);
    panel3_->setAlignment(Qt::AlignCenter);
    panel3_->setFrameShape(QFrame::Panel);
    panel3_->setFrameShadow(QFrame::Sunken);
    fluorLayout->addWidget(panel3_, 1, 1);
    // Image4 is a child of Panel3 rather than of the layout. While it is hidden, the panel's "no
    // method" text shows through. Once shown, it covers the panel.
    image4_ = new FitImage({kMapViewWidth, kMapViewHeight}, panel3_);
    image4_->setObjectName(QStringLiteral("Image4"));
    image4_->hide();
    auto *fluorRead = new QHBoxLayout;
    const char *fluorNames[3] = {"lblFluor1", "lblFluor2", "lblFluor3"};
    for (std::size_t i = 0; i < 3; ++i) fluorRead->addWidget(fluorReadout_[i] = Named(fluorNames[i], fluor));
    fluorLayout->addLayout(fluorRead, 2, 1);
    fluorLayout->setRowStretch(3, 1);
    layout->addWidget(fluor);
    // Only the fluorescein map takes clicks; they start and end handle drags.
    connect(image4_, &FitImage::moved, this, &TfrmLenteContato::FluoresceinMouseMove);
    connect(image4_, &FitImage::pressed, this, &TfrmLenteContato::FluoresceinMouseDown);
    return maps;
}

QWidget *TfrmLenteContato::BuildSide() {
    auto *side = new QWidget(this);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *keratometry = new QGroupBox(QStringLiteral("Dados da Ceratometria:"), side);
    auto *kLayout = new QVBoxLayout(keratometry);
    const char *kNames[3] = {"lblMaisCurvo", "lblMaisPlano", "lblDif"};
    // These labels receive the keratometry lines in Prepare.
    for (std::size_t i = 0; i < 3; ++i) kLayout->addWidget(keratometryLabels_[i] = Named(kNames[i], keratometry));
    layout->addWidget(keratometry);

    auto *patient = new QGroupBox(QStringLiteral("Dados do Paciente:"), side);
    auto *pLayout = new QGridLayout(patient);
    pLayout->addWidget(edNome_ = ReadOnlyBox("edNome", patient), 0, 0, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("Hora do exame:"), patient), 1, 0);
    pLayout->addWidget(edHora_ = ReadOnlyBox("edHora", patient), 1, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("Data do exame:"), patient), 2, 0);
    pLayout->addWidget(edData_ = ReadOnlyBox("edData", patient), 2, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("Olho:"), patient), 3, 0);
    pLayout->addWidget(edOlho_ = ReadOnlyBox("edOlho", patient), 3, 1);
    layout->addWidget(patient);

    auto *memo = new QGroupBox(QStringLiteral("Dados da Prescrição:"), side);
    auto *mLayout = new QVBoxLayout(memo);
    memo1_ = new QPlainTextEdit(memo);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setReadOnly(true);
    memo1_->setFont(QFont(QStringLiteral("Courier New"), 8));
    memo1_->setMinimumHeight(120);
    mLayout->addWidget(memo1_);
    layout->addWidget(memo, 1);

    auto *buttons = new QGridLayout;
    auto *change = new QPushButton(QStringLiteral("Alterar Dados"), side);
    change->setObjectName(QStringLiteral("Button5"));
    auto *print = new QPushButton(QStringLiteral("Imprimir lente"), side);
    print->setObjectName(QStringLiteral("Button9"));
    auto *close = new QPushButton(QStringLiteral("Fechar"), side);
    close->setObjectName(QStringLiteral("Button7"));
    auto *help = new QToolButton(side);
    help->setObjectName(QStringLiteral("btnAjuda"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Ajuda"));
    buttons->addWidget(change, 0, 0);
    buttons->addWidget(print, 0, 1);
    buttons->addWidget(close, 1, 0);
    buttons->addWidget(help, 1, 1, Qt::AlignRight);
    layout->addLayout(buttons);
    connect(change, &QPushButton::clicked, this, &TfrmLenteContato::ChangeDataClick);
    connect(print, &QPushButton::clicked, this, &TfrmLenteContato::PrintClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QToolButton::clicked, this, &TfrmLenteContato::HelpClick);
    // The fixed width keeps the side column steady while the maps grow with the window.
    side->setFixedWidth(270);
    return side;
}

QWidget *TfrmLenteContato::BuildProfiles() {
    auto *profiles = new QWidget(this);
    auto *layout = new QHBoxLayout(profiles);
    layout->setContentsMargins(0, 0, 0, 0);
    chart1_ = new TearChartView(QStringLiteral("Gráfico com relação ao Meridiano"), QStringLiteral("mm x µm"), profiles);
    chart1_->setObjectName(QStringLiteral("Chart2D1"));
    chart2_ = new TearChartView(QStringLiteral("Gráfico com relação à Circunferência"), QStringLiteral("ângulo x µm"), profiles);
    chart2_->setObjectName(QStringLiteral("Chart2D2"));
    layout->addWidget(chart1_, 1);
    layout->addWidget(chart2_, 1);

    auto *choices = new QVBoxLayout;
    auto *meridian = new QGroupBox(QStringLiteral("Meridiano (Ângulo)"), profiles);
    auto *mLayout = new QHBoxLayout(meridian);
    scrollBar6_ = new QSlider(Qt::Horizontal, meridian);
    scrollBar6_->setObjectName(QStringLiteral("ScrollBar6"));
    // The meridian slider runs 1 to 180.
    scrollBar6_->setRange(1, 180);
    edit14_ = ReadOnlyBox("Edit14", meridian);
    edit14_->setMaximumWidth(50);
    mLayout->addWidget(scrollBar6_, 1);
    mLayout->addWidget(edit14_);
    choices->addWidget(meridian);

    auto *circle = new QGroupBox(QStringLiteral("Circunferência (Diam.)"), profiles);
    auto *cLayout = new QGridLayout(circle);
    scrollBar1_ = new QSlider(Qt::Horizontal, circle);
    scrollBar1_->setObjectName(QStringLiteral("ScrollBar1"));
    // The circle slider's maximum is reset from the outer ring in UpdateClick.
    scrollBar1_->setRange(1, kMaxCircleIndex);
    edit15_ = ReadOnlyBox("Edit15", circle);
    edit15_->setMaximumWidth(50);
    cLayout->addWidget(scrollBar1_, 0, 0, 1, 2);
    cLayout->addWidget(edit15_, 0, 2);
    cLayout->addWidget(Named("Label3", circle, QStringLiteral("1")), 1, 0);
    // Label3 and Label4 caption the slider ends. Label4 gets the largest diameter after a fit.
    cLayout->addWidget(label4_ = Named("Label4", circle), 1, 1, Qt::AlignRight);
    choices->addWidget(circle);
    choices->addStretch(1);
    layout->addLayout(choices);
    // Both sliders update choice_, a profile and the overlay. ShowProfileChoice blocks these
    // signals when it sets the sliders itself.
    connect(scrollBar6_, &QSlider::valueChanged, this, &TfrmLenteContato::MeridianChange);
    connect(scrollBar1_, &QSlider::valueChanged, this, &TfrmLenteContato::CircleChange);
    return profiles;
}

void TfrmLenteContato::Prepare() {
    const maps::MapExam &exam = input_.exam;
    // heights_ and outer_ are needed later by ComputeFit and the pointer handlers. k_ is read by
    // ComputeLens, and axialScale_ must exist before the axial pictures are drawn.
    heights_ = ReconstructHeights(exam.m, exam.counts, exam.mmPerPixel, input_.z0);
    outer_ = OuterRingRadii(heights_.ringPx);
    maps::ComputeNormalisedScale(exam.d, exam.counts, axialScale_);
    maps::InterpolateMeridians(exam.d, exam.m, exam.counts, 1.0, axialGrid_);
    k_ = FittingKeratometry(exam.m, exam.d, exam.counts, exam.mmPerPixel);
    keratometryLines_ = maps::KeratometryLines(k_, QStringLiteral(" (3mm)"));
    for (std::size_t i = 0; i < 3; ++i) keratometryLabels_[i]->setText(keratometryLines_[i]);
    panel_->SetKeratometry(keratometryLines_);

    // As the window opens: both charts empty and hidden, the choices shown, the scales and
    // the axial map drawn, the fluorescein map hidden behind its panel, the method panel up.
    chart1_->Reset();
    chart2_->Reset();
    ShowProfileChoice();
    image5_->SetPicture(AxialScale(axialScale_, 0, PictureInk::Window()));
    image6_->SetPicture(FluoresceinScale(PictureInk::Window()));
    axialPicture_ = AxialPicture(exam, axialGrid_, axialScale_, {kMapViewWidth, kMapViewHeight}, PictureInk::Window());
    image1_->SetPicture(axialPicture_);
    image4_->hide();
    profiles_->hide();
    panel_->show();
    // Header lines map to boxes as 0 name, 5 time, 4 date and 3 eye. value() gives an empty string
    // for a missing line.
    const QStringList &h = input_.header;
    edNome_->setText(h.value(0));
    edHora_->setText(h.value(5));
    edData_->setText(h.value(4));
    edOlho_->setText(h.value(3));
    // Filling the screen's available area sets the picture scale through resizeEvent.
    if (QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen())
        setGeometry(screen->availableGeometry());
}

bool TfrmLenteContato::ComputeLens(double &clearanceMm) {
    try {
        // The clearance is typed in whole µm and stored in mm; 80 becomes 0.08. It is written to
        // the out parameter before the method is read, and UpdateClick discards it if the method
        // fails.
        clearanceMm = ReadInteger(panel_->box("edtLivApical"), QStringLiteral("Liv. Apical (µm)")) / 1000.0;
        const FitMethod method = panel_->method();
        std::vector<std::string> memo;
        QStringList lines;
        // Box names are the prefix plus a suffix, for example "edtRef" + "Esf" gives "edtRefEsf".
        // The shown lines echo the boxes' raw text. The DV line is only echoed here; its value is
        // read separately.
        const auto typed = [this](const char *prefix, bool vertex, QStringList &shown) {
            const QString p = QString::fromLatin1(prefix);
            const auto text = [&](const char *suffix) { return panel_->box((p + QLatin1String(suffix)).toLatin1().constData())->text(); };
            Refraction r;
            r.sphereD = ReadReal(panel_->box((p + "Esf").toLatin1().constData()), QStringLiteral("Esf. (D):"));
            r.cylinderD = ReadReal(panel_->box((p + "Cil").toLatin1().constData()), QStringLiteral("Cil. (D):"));
            r.axisDeg = ReadReal(panel_->box((p + "Eixo").toLatin1().constData()), QStringLiteral("Eixo (grau):"));
            r.diameterMm = ReadReal(panel_->box((p + "Dia").toLatin1().constData()), QStringLiteral("Diâmetro da Lente (mm):"));
            shown = {QStringLiteral("Esférico   : ") + text("Esf"), QStringLiteral("Cilíndrico : ") + text("Cil"),
                     QStringLiteral("Eixo       : ") + text("Eixo"), QStringLiteral("Diâmetro   : ") + text("Dia")};
            if (vertex) shown << QStringLiteral("DV         : ") + text("DV");
            return r;
        };
        LensData lens;
        switch (method) {
        // With no method, lens_, the memo and appliedMethod_ keep their previous values.
        case FitMethod::None: return true;
        case FitMethod::TrialLens: {
            const TrialLensChoice trial = trialSource_ ? trialSource_() : TrialLensChoice{};
            // An empty trial source gives a default-constructed choice. Like an absent catalogue
            // lens, it ends here with a message to pick a lens.
            if (!trial.valid) throw InputError(QStringLiteral("Selecione uma lente da caixa de prova."));
            lens = LensFromTrial(trial.lens);
            memo = TrialLensMemo(lens, trial.storedDiameter.toStdString());
            lines = {QStringLiteral("Caixa de Prova:"), QStringLiteral("Fabricante: ") + trial.manufacturer,
                     QStringLiteral("Modelo....: ") + trial.model, QStringLiteral("Número....: ") + trial.number};
            break;
        }
        case FitMethod::Refraction: {
            QStringList shown;
            const Refraction r = typed("edtRef", false, shown);
            lens = LensFromRefraction(r, k_);
            memo = RefractionMemo(lens);
            lines = QStringList{QStringLiteral("Dados da Refração:")} + shown;
            break;
        }
        case FitMethod::Prescription: {
            QStringList shown;
            const Refraction r = typed("edtPres", true, shown);
            const double vertex = ReadReal(panel_->box("edtPresDV"), QStringLiteral("Distância Vértice (mm):"));
            lens = LensFromPrescription(r, vertex, k_);
            memo = RefractionMemo(lens);
            lines = QStringList{QStringLiteral("Prescrição do Óculos:")} + shown;
            break;
        }
        }
        // The results are committed only after every read has succeeded. A failed box leaves the
        // previous lens, memo and method lines intact.
        lens_ = lens;
        appliedMethod_ = method;
        methodLines_ = lines;
        memo1_->clear();
        for (const std::string &line : memo) memo1_->appendPlainText(QString::fromStdString(line));
        return true;
    } catch (const InputError &error) {
        ui::ReportError(this, error);
        return false;
    }
}

void TfrmLenteContato::ComputeFit(double clearanceMm) {
    clearanceMm_ = clearanceMm;
    // The pipeline runs in order: the tear thickness under a lens of this back radius and
    // clearance, the per-ring fluorescein grid, and the raster limited to the outer ring radii.
    // The raster is decorated but carries no profile overlay, so RedrawOverlay can always start
    // from it.
    tear_ = ComputeTearLayer(heights_, lens_.backRadiusMm, clearanceMm);
    fluorescein_ = BuildFluoresceinGrid(heights_.ringPx, tear_.tearMm);
    clean_ = FluoresceinRaster(fluorescein_, outer_);
    DecorateFluorescein(clean_, PictureInk::Window());
    // fitted_ gates profile recomputation and the report's fluorescein pictures.
    fitted_ = true;
}

void TfrmLenteContato::UpdateClick() {
    // The wait cursor is restored on both the failure and the success paths.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    double clearance = clearanceMm_;
    const bool computed = ComputeLens(clearance);
    if (!computed) {
        QApplication::restoreOverrideCursor();
        return;  // the previous results stay
    }
    // With no method chosen, any earlier fit stays in place.
    if (panel_->method() != FitMethod::None) ComputeFit(clearance);
    // Without any fit, a black decorated placeholder gives the map and pointer handlers a picture.
    // fitted_ stays false, so the charts stay empty.
    if (clean_.isNull()) {
        clean_ = QImage(kFluoresceinMapWidth, kFluoresceinMapHeight, QImage::Format_RGB32);
        clean_.fill(Qt::black);
        DecorateFluorescein(clean_, PictureInk::Window());
    }
    // The choice is reset to its defaults and the handle moved to match it, and any drag is
    // cancelled.
    choice_ = ProfileChoice{};
    handle_ = HandlePoint(choice_);
    dragging_ = false;
    {
        const QSignalBlocker block(scrollBar1_);
        // The largest circle index is half of outerMin and at least 1; outerMin 200 gives 100. The
        // blocker stops a clamped slider value from firing CircleChange at this point.
        scrollBar1_->setMaximum(std::max(1, outer_.outerMin / 2));
    }
    label4_->setText(DiameterText(outer_.outerMin / 2));
    ShowProfileChoice();
    // Both profiles are recomputed before the overlay, so the charts and handle agree with the
    // reset choice.
    RecomputeMeridianProfile();
    RecomputeCircleProfile();
    RedrawOverlay();
    // The results replace the method panel.
    image4_->show();
    profiles_->show();
    panel_->hide();
    const QStringList &h = input_.header;
    // The patient boxes are refilled from the header exactly as in Prepare.
    edNome_->setText(h.value(0));
    edHora_->setText(h.value(5));
    edData_->setText(h.value(4));
    edOlho_->setText(h.value(3));
    QApplication::restoreOverrideCursor();
}

void TfrmLenteContato::ChangeDataClick() {
    // Only the panels swap. The fit, the charts and the fluorescein map stay as they were.
    profiles_->hide();
    panel_->show();
}

// The diameter in mm of the circle of `circleIndex` map pixels.
QString TfrmLenteContato::DiameterText(int circleIndex) const {
    // This is twice the circle's camera radius times mm per pixel, with one decimal. For example,
    // 50 px at 0.02 mm/px gives "2.0".
    return Format("#,#0.0", 2 * CircleCameraRadius(circleIndex) * input_.exam.mmPerPixel);
}

void TfrmLenteContato::ShowProfileChoice() {
    // The blockers stop setValue from re-entering MeridianChange and CircleChange, which would
    // recompute profiles and redraw again.
    const QSignalBlocker blockMeridian(scrollBar6_);
    const QSignalBlocker blockCircle(scrollBar1_);
    scrollBar6_->setValue(choice_.meridian);
    scrollBar1_->setValue(choice_.circleIndex);
    edit14_->setText(QString::number(choice_.meridian) + QStringLiteral("º"));
    edit15_->setText(DiameterText(choice_.circleIndex));
}

void TfrmLenteContato::RedrawOverlay() {
    // The overlay is drawn on the copy shown_, so clean_ never accumulates handles and lines.
    // dragging_ changes how the overlay is drawn.
    if (clean_.isNull()) return;
    shown_ = clean_;
    DrawProfileOverlay(shown_, choice_, dragging_);
    image4_->SetPicture(shown_);
}

void TfrmLenteContato::RecomputeMeridianProfile() {
    // Before any fit there is no tear data, so the charts stay empty.
    if (!fitted_) return;
    std::vector<QPointF> points;
    // Each sample becomes a chart point of its x and its thickness in µm.
    for (const ProfilePoint &p : MeridianProfile(fluorescein_, heights_.ringPx, ProfileMeridian(choice_.meridian), input_.exam.mmPerPixel))
        points.emplace_back(p.x, p.thicknessUm);
    chart1_->SetPoints(points);
}

void TfrmLenteContato::RecomputeCircleProfile() {
    if (!fitted_) return;
    // CirclePoints already returns the chart's points for the chosen circle index.
    chart2_->SetPoints(CirclePoints(fluorescein_, choice_.circleIndex));
}

void TfrmLenteContato::MeridianChange(int value) {
    // The order is choice, box text, profile, handle and overlay, so the handle is redrawn where
    // the new choice puts it.
    choice_.meridian = value;
    edit14_->setText(QString::number(value) + QStringLiteral("º"));
    RecomputeMeridianProfile();
    handle_ = HandlePoint(choice_);
    RedrawOverlay();
}

void TfrmLenteContato::CircleChange(int value) {
    // Same order as MeridianChange, for the circle.
    choice_.circleIndex = value;
    edit15_->setText(DiameterText(value));
    RecomputeCircleProfile();
    handle_ = HandlePoint(choice_);
    RedrawOverlay();
}

void TfrmLenteContato::FluoresceinMouseMove(QPoint point) {
    if (clean_.isNull()) return;
    // u is the pointer's distance from the map centre in design pixels. An offset of (30, 40)
    // gives 50.
    const QPoint offset = point - kFluoresceinCentre;
    const int u = static_cast<int>(std::lround(std::hypot(offset.x(), offset.y())));
    // Inside half of outerMin the read-outs show the angle, the radius in mm and the thickness,
    // converted from mm to µm by × 1000. The scale marker moves to the matching row.
    if (u < outer_.outerMin / 2) {
        const int angle = MapPointAngle(point);
        // The thickness of the sample under the pointer: the raster's meridian of this point.
        const double thickness = fluorescein_.at(maps::MeridianAngle(offset.x(), offset.y()), CircleCameraRadius(u));
        fluorReadout_[0]->setText(QString::number(angle) + QStringLiteral("º"));
        fluorReadout_[1]->setText(Format("##0.00", CircleCameraRadius(u) * input_.exam.mmPerPixel) + QStringLiteral(" mm"));
        fluorReadout_[2]->setText(Format("##0.00", thickness * 1000) + QStringLiteral(" µm"));
        image4_->setCursor(dragging_ ? Qt::BlankCursor : Qt::CrossCursor);
        MoveMarker(ScaleMarkerRow(thickness));
        // During a drag the handle follows the pointer, and the choice is taken from it with the
        // circle capped at the slider's maximum, so both profiles follow the pointer.
        if (dragging_) {
            handle_ = point;
            choice_ = ChoiceOfHandle(handle_, scrollBar1_->maximum());
            RecomputeMeridianProfile();
            RecomputeCircleProfile();
        }
    } else {
        // Leaving the measured disc clears the read-outs, parks the marker and ends any drag.
        for (QLabel *label : fluorReadout_) label->clear();
        MoveMarker(kMarkerOffRow);
        if (dragging_) image4_->setCursor(Qt::ArrowCursor);
        dragging_ = false;
    }
    // The choice is always re-derived from the handle, so the sliders and boxes show the handle's
    // position after every move.
    choice_ = ChoiceOfHandle(handle_, scrollBar1_->maximum());
    ShowProfileChoice();
    const QPointF toHandle = QPointF(point) - handle_;
    // Within 7 design pixels of the handle counts as hovering, and only hovering lets a click
    // start a drag.
    hovering_ = std::hypot(toHandle.x(), toHandle.y()) <= 7;
    RedrawOverlay();
}

void TfrmLenteContato::FluoresceinMouseDown(QPoint) {
    // A click ends a drag in progress; otherwise it starts one only when the pointer is over the
    // handle.
    if (dragging_) {
        dragging_ = false;
        image4_->setCursor(Qt::ArrowCursor);
    } else if (hovering_) {
        dragging_ = true;
        image4_->setCursor(Qt::BlankCursor);
    }
    RedrawOverlay();
}

void TfrmLenteContato::AxialMouseMove(QPoint point) {
    const maps::MapExam &exam = input_.exam;
    // (160, 120) is the centre of the 320 x 240 axial map. Dividing the distance by 0.49 gives the
    // grid radius index; a pointer at (209, 120) gives 100.
    const int dx = point.x() - 160, dy = point.y() - 120;
    const int radius = static_cast<int>(std::lround(std::hypot(dx, dy) / 0.49));
    const int meridian = maps::MeridianAngle(dx, dy);
    // Beyond kReadoutLimit the power is taken as 0, which clears the read-outs and the scale
    // highlight.
    const double power = radius < maps::kReadoutLimit ? axialGrid_.power(meridian, radius) : 0.0;
    int highlight = 0;
    if (power > 0) {
        axialReadout_[0]->setText(QString::number(meridian) + QStringLiteral("º"));
        axialReadout_[1]->setText(Format("#,##0.00;(#,##0.00)", radius * exam.mmPerPixel) + QStringLiteral(" mm"));
        axialReadout_[2]->setText(Format("#,##0.00;(#,##0.00)", power) + QStringLiteral(" D"));
        // A positive power highlights its band on the scale; 0 redraws the scale with no
        // highlight.
        highlight = maps::NormalisedIndex(axialScale_, power);
    } else {
        for (QLabel *label : axialReadout_) label->clear();
    }
    image5_->SetPicture(AxialScale(axialScale_, highlight, PictureInk::Window()));
}

std::unique_ptr<maps::TfrmRelat> TfrmLenteContato::BuildLensReport() const {
    LensReportInput report;
    report.patient = {edNome_->text(), edHora_->text(), edData_->text(), edOlho_->text()};
    report.physician = input_.header.value(6);
    report.keratometry = keratometryLines_;
    // Report ink is used for the scales and the axial map. The axial map is drawn at its 320 x 240
    // design size.
    report.axialScale = AxialScale(axialScale_, 0, PictureInk::Report());
    report.axialMap = AxialPicture(input_.exam, axialGrid_, axialScale_, {320, 240}, PictureInk::Report());
    report.fluoresceinScale = FluoresceinScale(PictureInk::Report());
    // The fluorescein map is rebuilt from the grid with the chosen profiles but no drag state. The
    // charts are rendered to images only after a fit, so before one those report pictures stay
    // null.
    if (fitted_) {
        QImage map = FluoresceinRaster(fluorescein_, outer_);
        DecorateFluorescein(map, PictureInk::Window());
        DrawProfileOverlay(map, choice_, false);
        report.fluoresceinMap = map;
        report.meridianChart = chart1_->Render({420, 260});
        report.circleChart = chart2_->Render({420, 260});
    }
    report.meridianText = edit14_->text();
    report.circleText = edit15_->text() + QStringLiteral(" mm");
    // The memo's lines come first, then the applied method's lines between blank lines.
    report.lensLines = memo1_->toPlainText().split(QLatin1Char('\n'));
    if (appliedMethod_ != FitMethod::None) report.lensLines << QString() << methodLines_ << QString();
    report.programDirectory = input_.programDirectory;
    return BuildLensReportPage(report);
}

void TfrmLenteContato::PrintClick() {
    // A fresh report is built for each preview, so it reflects the current choice and boxes.
    ui::RunGuarded(this, [this] { BuildLensReport()->Preview(this); });
}

void TfrmLenteContato::HelpClick() { ui::Desktop::OpenHelp(this, input_.programDirectory, QStringLiteral("AjudaLenteDeContato")); }

void TfrmLenteContato::MoveMarker(int row) {
    // The design row is stored so ApplyScale can re-place the marker. At scale 1.5, row 100 gives
    // y 150, a width of 48 and a height of 5, and the height never drops below 2.
    markerRow_ = row;
    shape1_->setGeometry(static_cast<int>(std::lround(10 * scale_)), static_cast<int>(std::lround(row * scale_)),
                         static_cast<int>(std::lround(32 * scale_)), std::max(2, static_cast<int>(std::lround(3 * scale_))));
}

void TfrmLenteContato::ApplyScale(double scale) {
    scale_ = scale;
    // All four pictures are rescaled, and Panel3 grows with them so Image4 still fits inside it.
    for (FitImage *image : {image1_, image4_, image5_, image6_}) image->SetScale(scale);
    panel3_->setFixedSize((QSizeF(kMapViewWidth, kMapViewHeight) * scale).toSize());
    MoveMarker(markerRow_);
}

// The design's 800 x 581 layout reads well up to about 1200 x 860 pixels; beyond that the
// pictures grow with the window.
void TfrmLenteContato::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The scale is the smaller of the width and height ratios against 1200 x 860, and never below
    // 1. A window of 1800 x 1290 gives 1.5, and 1800 x 900 gives about 1.047. Changes of 0.01 or
    // less skip rescaling.
    const double scale = std::max(1.0, std::min(width() / 1200.0, height() / 860.0));
    if (std::abs(scale - scale_) > 0.01) ApplyScale(scale);
}

void TfrmLenteContato::closeEvent(QCloseEvent *event) {
    // Any drag is dropped as the window closes.
    dragging_ = false;
    QDialog::closeEvent(event);
}

}  // namespace orvia::lentara
