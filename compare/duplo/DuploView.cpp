/*
 * Wraps one DoubleMap built from the input and, for each half, builds its picture, keratometry
 * panel, readout labels, options menu and scale panel at design coordinates through layout_.
 * Actions flow one way into the map: eventFilter turns mouse events on either picture into design
 * points, PointerMoved and Clicked ask for readouts or marks, the menu items feed SetOverlays and
 * the scale panel's OK feeds ApplyScale. After each action only the affected half is redrawn. A
 * layout change passes the new zoom to the map and redraws both columns and both pictures.
 */
#include "DuploView.h"

#include "ComparisonPictures.h"
#include "ComparisonLayout.h"
#include "Desktop.h"
#include "Relatorio.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

namespace orvia::compare::duplo {

namespace {

// Left edges of the halves' maps; the scale columns lie outside them.
constexpr int kMapX[2] = {68, 404};
// Top edge shared by both pictures and by Panel2 on the right.
constexpr int kMapTop = 93;
// Design points where each half's options menu appears, mapped through the zoom when it pops up.
constexpr QPoint kMenuAt[2] = {{152, 534}, {496, 534}};
const QColor kSteep(255, 80, 80), kFlat(100, 150, 255), kDifference(80, 220, 80);

// Picks half 0's or half 1's object name.
const char *Named(int h, const char *left, const char *right) { return h == 0 ? left : right; }

}  // namespace

TfrmMapa::TfrmMapa(ComparisonInput input, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), input_(std::move(input)), map_(input_) {
    setObjectName(QStringLiteral("frmMapaDuplo"));
    setWindowTitle(QStringLiteral("Mapa Duplo - ORVIA"));
    setMinimumSize(kComparisonWindowDesign / 2);
    setStyleSheet(QStringLiteral("QDialog { background: black; } QFrame#pnlPerAxial1, QFrame#pnlPerAxial2 "
                                 "{ background: #202a3a; border: 1px solid #6070a0; } QCheckBox { color: white; }"));

    // Header: name, code and RG of exam 0, the device and the map kind.
    layout_.Text(this, QStringLiteral("Paciente ID"), {10, 4, 70, 16}, "lblCapId", Qt::lightGray, 11);
    lblId = layout_.Text(this, input_.header(0, 1), {80, 4, 120, 16}, "lblId", Qt::white, 11);
    lblnome = layout_.Text(this, input_.header(0, 0), {10, 20, 380, 18}, "lblnome", Qt::white, 13, true);
    layout_.Text(this, QStringLiteral("RG"), {400, 4, 30, 16}, "lblCapRg", Qt::lightGray, 11);
    lblRg = layout_.Text(this, input_.header(0, 2), {400, 20, 160, 18}, "lblRg", Qt::white, 12);
    lblTipoCT = layout_.Text(this, DeviceModelName(input_.model), {690, 4, 100, 16}, "lblTipoCT", Qt::yellow, 11);
    lblTipoCT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTitTopo = layout_.Text(this, QStringLiteral("Mapa Duplo (") + input_.mapType() + QStringLiteral(")"),
                              {560, 20, 230, 18}, "lblTitTopo", Qt::yellow, 12, true);
    lblTitTopo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Panel2 holds the second relative column at x 734, just right of the second map (404 + 328 =
    // 732).
    Panel2 = layout_.Place(new QFrame(this), {734, kMapTop, 65, 269});
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Must follow Panel2's creation, because BuildHalf places half 1's scale column inside Panel2.
    for (int h = 0; h < 2; ++h) BuildHalf(h);

    sbtnvisualisar = layout_.Button(this, QStringLiteral("Vi&sualizar Impressão"), {380, 546, 150, 28}, "sbtnvisualisar");
    sbtnimprimir = layout_.Button(this, QStringLiteral("&Imprimir"), {535, 546, 90, 28}, "sbtnimprimir");
    btnfechar = layout_.Button(this, QStringLiteral("Fecha&r"), {630, 546, 90, 28}, "btnfechar");
    SpeedButton14 = layout_.Button(this, QStringLiteral("?"), {725, 546, 30, 28}, "SpeedButton14");
    SpeedButton14->setToolTip(QStringLiteral("Ajuda"));
    const auto help = [this] { ui::Desktop::OpenHelp(this, input_.programDirectory, QStringLiteral("AjudaDuplo")); };
    connect(SpeedButton14, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    connect(btnfechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtnvisualisar, &QPushButton::clicked, this, [this] { BuildDuploPage(input_, map_)->Preview(this); });
    connect(sbtnimprimir, &QPushButton::clicked, this, [this] { BuildDuploPage(input_, map_)->Print(this); });

    // In absolute mode there is no second column, and both Escala buttons are disabled since
    // ApplyScale would refuse any change.
    if (map_.absolute()) {
        Panel2->hide();
        for (HalfControls &c : halves_) c.scale->setEnabled(false);
    }
    // Lays out at the design size first; the screen-sized setGeometry that follows lays out again
    // at that size.
    LayOut(kComparisonWindowDesign);
    if (QScreen *screen = parent ? parent->screen() : this->screen()) setGeometry(screen->availableGeometry());
}

void TfrmMapa::resizeEvent(QResizeEvent *event) {
    LayOut(event->size());
    QDialog::resizeEvent(event);
}

void TfrmMapa::LayOut(QSize size) {
    // When the layout did not change nothing is redrawn. Otherwise both columns and pictures are
    // redrawn, whatever SetZoom returns.
    if (!layout_.LayOut(size)) return;
    map_.SetZoom(layout_.zoom());
    for (int h = 0; h < 2; ++h) {
        DrawScaleColumn(h);
        Redraw(h);
    }
}

void TfrmMapa::BuildHalf(int h) {
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    const int x = kMapX[h];
    // Caption 20 high from y 72, ending just above the picture at kMapTop.
    c.panel = layout_.Caption(this,
                              (h == 0 ? QStringLiteral(" Olho Direito - ") : QStringLiteral(" Olho Esquerdo - ")) +
                                  input_.dateTime(h),
                              {x, 72, kScreenPicture.width(), 20}, Named(h, "Panel11", "Panel15"));
    c.image = layout_.Picture(this, QRect(QPoint(x, kMapTop), kScreenPicture), Named(h, "Image321", "Image324"));
    // Top-left alignment puts the pixmap's origin at the label's origin, so pointer positions
    // within the label line up with picture pixels.
    c.image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without mouse tracking, Qt would deliver MouseMove only while a button is held, and the live
    // readouts would not follow the pointer.
    c.image->setMouseTracking(true);
    // The dialog filters the picture's events; see eventFilter.
    c.image->installEventFilter(this);
    // Relative scales: a column on each side; the absolute scale: one down the left side.
    if (h == 0)
        c.scaleColumn = layout_.Picture(this, map_.absolute() ? QRect(2, kMapTop, 63, 416) : QRect(2, kMapTop, 63, 266),
                                        "ImgEscalaD");
    else c.scaleColumn = layout_.Picture(Panel2, {1, 1, 63, 266}, "ImgEscalaE");

    // Keratometry of the three zones under the map.
    auto *kPanel = layout_.Place(new QFrame(this), {x, 343, kScreenPicture.width(), 66});
    kPanel->setObjectName(QString::fromLatin1(Named(h, "Panel4", "Panel7")));
    kPanel->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #44587c; }"));
    static const char *zoneNames[3] = {"3 mm", "5 mm", "7 mm"};
    static const char *names[2][3][3] = {
        {{"lblmaiorPri1", "lblMenorPri1", "lblDifPri1"}, {"lblmaiorPri2", "lblMenorPri2", "lblDifPri2"},
         {"lblmaiorPri3", "lblMenorPri3", "lblDifPri3"}},
        {{"lblMaiorSeg1", "lblMenorSeg1", "lblDifSeg1"}, {"lblMaiorSeg2", "lblMenorSeg2", "lblDifSeg2"},
         {"lblMaiorSeg3", "lblMenorSeg3", "lblDifSeg3"}}};
    const QColor colours[3] = {kSteep, kFlat, kDifference};
    for (int z = 0; z < 3; ++z) {
        // Three zone columns 109 apart, at x + 3, + 112 and + 221.
        const int zx = x + 3 + z * 109;
        layout_.Text(this, QString::fromLatin1(zoneNames[z]), {zx, 345, 100, 14}, "", Qt::yellow, 10, true);
        // Keratometry is computed once when the map is built, so these labels are set here and
        // never updated.
        const std::array<QString, 3> texts = map_.KeratometryTexts(h, z);
        for (int i = 0; i < 3; ++i)
            c.keratometry[z][i] =
                layout_.Text(this, texts[i], {zx, 359 + 16 * i, 106, 15}, names[h][z][i], colours[i], 10);
    }

    // Readouts: live, frozen at the last click, and the central readings.
    static const char *captions[4] = {"Ângulo:", "Dist:", "Dioptria:", "Raio:"};
    static const char *live[2][4] = {{"lblangpri", "lbldistpri", "lbldioppri", "lblraiopri"},
                                     {"lblangseg", "lbldistseg", "lbldiopseg", "lblraioseg"}};
    static const char *frozen[2][4] = {{"lblangpri_2", "lbldistpri_2", "lbldioppri_2", "lblraiopri_2"},
                                       {"lblangseg_2", "lbldistseg_2", "lbldiopseg_2", "lblraioseg_2"}};
    for (int i = 0; i < 4; ++i) {
        const int y = 414 + 16 * i;
        // Readout rows at y 414, 430, 446 and 462: caption, live value at x + 52 and frozen value
        // at x + 125.
        layout_.Text(this, QString::fromUtf8(captions[i]), {x, y, 55, 15}, "", Qt::lightGray, 11);
        c.live[i] = layout_.Text(this, QString(), {x + 52, y, 72, 15}, live[h][i], Qt::white, 11);
        c.frozen[i] = layout_.Text(this, QString(), {x + 125, y, 70, 15}, frozen[h][i], Qt::yellow, 11);
    }
    static const char *centralCaptions[3] = {"Diop. Central:", "Raio Central:", "Maior Diop.:"};
    static const char *central[2][3] = {{"lblDiopCentralPri", "lblRaioCentralPri", "lblMaiorDiopPri"},
                                        {"lblDiopCentralSeg", "lblRaioCentralSeg", "lblMaiorDiopSeg"}};
    // Central readings are fixed for the life of the map, so they are set only here.
    const QString centralTexts[3] = {map_.CentralPowerText(h), map_.CentralRadiusText(h), map_.MaxPowerText(h)};
    QLabel *centralLabels[3];
    for (int i = 0; i < 3; ++i) {
        const int y = 414 + 16 * i;
        layout_.Text(this, QString::fromLatin1(centralCaptions[i]), {x + 196, y, 82, 15}, "", Qt::lightGray, 11);
        centralLabels[i] = layout_.Text(this, centralTexts[i], {x + 274, y, 58, 15}, central[h][i], Qt::white, 11);
    }
    c.centralPower = centralLabels[0];
    c.centralRadius = centralLabels[1];
    c.maxPower = centralLabels[2];

    // Options menu and scale panel.
    c.options = layout_.Button(this, QStringLiteral("Opções"), {x, 486, 70, 26}, Named(h, "SpeedButton1", "SpeedButton3"));
    c.menu = new QMenu(this);
    c.menu->setObjectName(QString::fromLatin1(Named(h, "PopupMenu1", "PopupMenu2")));
    // Each item starts checked, matching HalfOverlays' defaults. Any trigger calls OverlayChanged,
    // which reads all three items.
    const auto item = [&](const QString &text) {
        QAction *action = c.menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::triggered, this, [this, h] { OverlayChanged(h); });
        return action;
    };
    c.showKeratometry = item(QStringLiteral("Mostrar Ceratometrias"));
    c.showPupil = item(QStringLiteral("Mostrar Pupila"));
    c.showGrid = item(QStringLiteral("Mostrar Grade"));
    // Matches DoubleMap forcing the pupil overlay off when the half has no pupil.
    if (!map_.half(h).hasPupil()) {
        c.showPupil->setChecked(false);
        c.showPupil->setEnabled(false);
    }
    connect(c.options, &QPushButton::clicked, this, [this, h] {
        const double zoom = layout_.zoom();
        // Takes the button's place in the window, removes its own scaled design origin and adds
        // the scaled menu point. For example, half 0 at zoom 1 gives (68, 486) - (68, 486) + (152,
        // 534) = (152, 534), plus any centring offset of the layout.
        const QPoint at = halves_[static_cast<std::size_t>(h)].options->mapTo(this, QPoint()) -
                          QPoint(qRound(kMapX[h] * zoom), qRound(486 * zoom)) +
                          QPoint(qRound(kMenuAt[h].x() * zoom), qRound(kMenuAt[h].y() * zoom));
        halves_[static_cast<std::size_t>(h)].menu->popup(mapToGlobal(at));
    });

    // Checkable, so the toggled handler below shows the scale panel while the button is down.
    c.scale = layout_.Button(this, QStringLiteral("Escala"), {x + 76, 486, 70, 26}, Named(h, "escala", "Escala2"));
    c.scale->setCheckable(true);
    // Panel 170 x 148 from y 334, over the area of the keratometry panel; hidden until the Escala
    // button is pressed.
    c.scalePanel = layout_.Place(new QFrame(this), {x + 76, 334, 170, 148});
    c.scalePanel->setObjectName(QString::fromLatin1(Named(h, "pnlPerAxial1", "pnlPerAxial2")));
    c.scalePanel->hide();
    c.personalised = layout_.Place(new QCheckBox(QStringLiteral("Personalizada"), c.scalePanel), {8, 4, 150, 20}, 12);
    c.personalised->setObjectName(QString::fromLatin1(Named(h, "CheckBox1", "CheckBox2")));
    static const char *boxCaptions[4] = {"Máximo:", "Mínimo:", "Central:", "Incremento:"};
    static const char *boxes[2][4] = {{"edtEscAxialMax", "edtEscAxialMin", "edtEscAxialCen", "edtEscAxialInc"},
                                      {"edtEscAxialMax2", "edtEscAxialMin2", "edtEscAxialCen2", "edtEscAxialInc2"}};
    for (int i = 0; i < 4; ++i) {
        layout_.Text(c.scalePanel, QString::fromUtf8(boxCaptions[i]), {8, 28 + 24 * i, 80, 20}, "", Qt::white, 12);
        c.boxes[i] = layout_.Place(new QLineEdit(c.scalePanel), {90, 28 + 24 * i, 70, 20}, 12);
        c.boxes[i]->setObjectName(QString::fromLatin1(boxes[h][i]));
        // The boxes stay read-only until "Personalizada" is checked.
        c.boxes[i]->setEnabled(false);
    }
    c.ok = layout_.Button(c.scalePanel, QStringLiteral("OK"), {90, 122, 70, 22}, Named(h, "SpeedButton13", "SpeedButton5"));
    connect(c.personalised, &QCheckBox::toggled, this, [this, h](bool on) {
        for (QLineEdit *box : halves_[static_cast<std::size_t>(h)].boxes) box->setEnabled(on);
    });
    // raise() keeps the panel above the sibling labels it overlaps while it is shown.
    connect(c.scale, &QPushButton::toggled, c.scalePanel, [panel = c.scalePanel](bool on) {
        panel->setVisible(on);
        if (on) panel->raise();
    });
    connect(c.ok, &QPushButton::clicked, this, [this, h] { ScaleOk(h); });
    // Fills the boxes with the half's computed scale, so an untouched OK counts as unchanged.
    ShowScaleTexts(h);
}

void TfrmMapa::ShowScaleTexts(int h) {
    // Absolute mode has no per-half scale, so the boxes stay empty.
    if (map_.absolute()) return;
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    const std::array<QString, 4> texts = map_.ScaleTexts(h);
    for (int i = 0; i < 4; ++i) c.boxes[i]->setText(texts[i]);
}

void TfrmMapa::Redraw(int h) {
    // Picture recomposes the cached raster with marks and overlays on each call.
    halves_[static_cast<std::size_t>(h)].image->setPixmap(QPixmap::fromImage(map_.Picture(h)));
}

void TfrmMapa::DrawScaleColumn(int h) {
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    const double zoom = layout_.zoom();
    // Only half 0 gets a column in absolute mode; half 1's column is left without a pixmap.
    if (map_.absolute()) {
        // One column of the 25 absolute levels down the whole height.
        if (h == 0)
            c.scaleColumn->setPixmap(QPixmap::fromImage(ZoomedImage({63, 416}, zoom, Qt::black, [](QPainter &p) {
                DrawAbsoluteColumn(p, QRect(QPoint(23, 5), QPoint(49, 410)), {});
            })));
        return;
    }
    const maps::ColourScale &scale = map_.half(h).scale;
    // Each half's column shows its own normalised scale, and half 1's column lies inside Panel2.
    c.scaleColumn->setPixmap(QPixmap::fromImage(ZoomedImage({63, 266}, zoom, Qt::black, [&](QPainter &p) {
        DrawNormalisedColumn(p, QRect(QPoint(23, 5), QPoint(49, 266)), scale, {});
    })));
}

// The filter only observes; every event still goes on to the base class. At most one half matches
// the watched picture.
bool TfrmMapa::eventFilter(QObject *watched, QEvent *event) {
    for (int h = 0; h < 2; ++h) {
        if (watched != halves_[static_cast<std::size_t>(h)].image) continue;
        if (event->type() == QEvent::MouseMove)
            PointerMoved(h, layout_.ToDesign(static_cast<QMouseEvent *>(event)->position().toPoint()));
        else if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Clicked(h, layout_.ToDesign(mouse->position().toPoint()), mouse->button());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMapa::PointerMoved(int h, QPoint at) {
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    // The texts are empty unless the readout is Value, so the live labels clear when the pointer
    // leaves the data.
    const maps::Readout readout = map_.ReadoutAt(h, at);
    const bool value = readout.kind == maps::Readout::Kind::Value;
    const std::array<QString, 4> texts = {readout.texts.angle, readout.texts.distance, readout.texts.power,
                                          readout.texts.radius};
    for (int i = 0; i < 4; ++i) c.live[i]->setText(texts[i]);
    // Remembers whether the last move found a value; a left click marks only then.
    c.overMap = value;
    // NoValue leaves the cursor as it was; only OutOfRange restores the default.
    if (value) c.image->setCursor(Qt::CrossCursor);
    else if (readout.kind == maps::Readout::Kind::OutOfRange) c.image->unsetCursor();
}

void TfrmMapa::Clicked(int h, QPoint at, Qt::MouseButton button) {
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    if (button == Qt::LeftButton) {
        // The frozen texts are copied from the live labels, so they are the readout of the last
        // pointer move.
        if (!c.overMap) return;
        map_.Mark(h, at, {c.live[0]->text(), c.live[1]->text(), c.live[2]->text(), c.live[3]->text()});
    } else if (button == Qt::RightButton) {
        map_.Unmark(h);
    } else {
        // Other buttons change nothing and redraw nothing.
        return;
    }
    const maps::ReadoutTexts &frozen = map_.half(h).frozen;
    const std::array<QString, 4> texts = {frozen.angle, frozen.distance, frozen.power, frozen.radius};
    for (int i = 0; i < 4; ++i) c.frozen[i]->setText(texts[i]);
    Redraw(h);
}

void TfrmMapa::OverlayChanged(int h) {
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    // The order is keratometry, pupil, grid, as in HalfOverlays.
    map_.SetOverlays(h, {c.showKeratometry->isChecked(), c.showPupil->isChecked(), c.showGrid->isChecked()});
    Redraw(h);
}

void TfrmMapa::ScaleOk(int h) {
    HalfControls &c = halves_[static_cast<std::size_t>(h)];
    c.scale->setChecked(false);  // releases the button and hides the panel
    // Parsed with the same LeadingNumber that ApplyScale uses on its two-decimal texts, so boxes
    // left untouched compare equal.
    const maps::PersonalisedValues typed{maps::LeadingNumber(c.boxes[0]->text()), maps::LeadingNumber(c.boxes[1]->text()),
                                         maps::LeadingNumber(c.boxes[2]->text()), maps::LeadingNumber(c.boxes[3]->text())};
    // False in absolute mode or when nothing changed; the panel is still hidden, but nothing is
    // redrawn.
    if (!map_.ApplyScale(h, typed, c.personalised->isChecked())) return;
    // Shows the new values, then redraws the picture from the raster ApplyScale rebuilt, then
    // redraws the column from the new scale.
    ShowScaleTexts(h);
    Redraw(h);
    DrawScaleColumn(h);
}

}  // namespace orvia::compare::duplo
