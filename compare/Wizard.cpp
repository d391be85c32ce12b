/*
 * Builds and runs the modal dialog in which the operator picks the exams and map type for one of
 * the three comparison kinds, plus the entry point that feeds it the host's exam lines and writes
 * back its results. The constructor lays out the rings panel, one captioned list per exam slot,
 * the option groups and the two buttons, fills the first list and disables the later ones. Each
 * change handler refills the lists that follow it through Fill, which blocks their signals so
 * refilling never re-enters a handler and leaves nothing selected. ProcessarClick checks the picks
 * and builds selection_ and choice_; Finish closes the dialog, and RunWizard reads both lists only
 * after a confirmation.
 */
#include "Wizard.h"

#include "Desktop.h"
#include "Dialogs.h"
#include "EntryPoint.h"
#include "ExamEntries.h"
#include "PluginSupport.h"
#include "TextList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvia::compare {

namespace {

// The decorative panel on the left: the Placido rings as the instrument projects them.
class RingsPicture : public QWidget {
public:
    // The fixed width leaves all remaining width to the right-hand column, which the outer layout
    // adds with stretch 1.
    explicit RingsPicture(QWidget *parent) : QWidget(parent) { setFixedWidth(160); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient background(0, 0, 0, height());
        background.setColorAt(0, QColor(12, 32, 74));
        background.setColorAt(1, QColor(2, 8, 24));
        painter.fillRect(rect(), background);
        // The centre sits at 42% of the height so the rings stay clear of the caption drawn at
        // 78%.
        const QPointF centre(width() / 2.0, height() * 0.42);
        // Discs are drawn from the largest (radius 12 × 6 = 72 px) down to the smallest, each
        // covering the middle of the one before, so odd and even rings leave alternating light and
        // dark bands 6 px wide.
        for (int ring = 12; ring >= 1; --ring) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ring % 2 ? QColor(235, 240, 255) : QColor(14, 30, 66));
            painter.drawEllipse(centre, ring * 6.0, ring * 6.0);
        }
        painter.setPen(QColor(200, 215, 255));
        QFont font = painter.font();
        font.setBold(true);
        font.setPointSize(14);
        painter.setFont(font);
        painter.drawText(QRectF(0, height() * 0.78, width(), 30), Qt::AlignCenter, QStringLiteral("ORVIA"));
    }
};

// Supplies the window-title suffix, the help-page suffix and the name passed to RunEntryPoint; a
// value outside the enum yields an empty string.
QString KindName(ComparisonKind kind) {
    switch (kind) {
    case ComparisonKind::Diferencial: return QStringLiteral("Diferencial");
    case ComparisonKind::Duplo: return QStringLiteral("Duplo");
    case ComparisonKind::Mosaico: return QStringLiteral("Mosaico");
    }
    return {};
}

// Converts each line to UTF-8, joins them with JoinLines and writes the result at the stream's
// current position; an empty join writes nothing at all.
void WriteLinesHere(OrviaStream *stream, const QStringList &lines) {
    std::vector<std::string> texts;
    for (const QString &line : lines) texts.push_back(line.toStdString());
    const std::string bytes = JoinLines(texts);
    if (!bytes.empty()) stream->write(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace

// For example, Duplo gives "AjudaDuplo".
QString HelpPageOf(ComparisonKind kind) { return QStringLiteral("Ajuda") + KindName(kind); }

// Only Diferencial's host lines go through WithoutKindLetter; the other kinds keep the lines as
// sent.
TfrmWizard::TfrmWizard(ComparisonKind kind, const QStringList &examList, int deviceModel, QWidget *parent)
    : QDialog(parent),
      kind_(kind),
      entries_(kind == ComparisonKind::Diferencial ? WithoutKindLetter(examList) : examList),
      deviceModel_(deviceModel) {
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Mapa ") + KindName(kind));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    const bool mosaico = kind == ComparisonKind::Mosaico;
    // Mosaico's five lists need the larger fixed size.
    setFixedSize(mosaico ? QSize(625, 375) : QSize(484, 354));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RingsPicture(this));
    auto *right = new QVBoxLayout;
    right->setContentsMargins(14, 10, 14, 12);
    outer->addLayout(right, 1);
    auto *heading = new QLabel(QStringLiteral("Seleção de Exames"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 4);
    heading->setFont(headingFont);
    right->addWidget(heading);

    // AddList takes two grid rows per slot (caption, then list), hence rows 0, 2, 4, 6, 8.
    // Pointers to the slots of the other kinds stay null, so each handler below must only run for
    // its own kind.
    auto *grid = new QGridLayout;
    right->addLayout(grid);
    switch (kind) {
    case ComparisonKind::Diferencial:
        cmbPri = AddList(grid, 0, QStringLiteral("Pré-Operatório:"));
        cmbSeg = AddList(grid, 2, QStringLiteral("Pós-Operatório:"), &Label4);
        break;
    case ComparisonKind::Duplo:
        cmbPri = AddList(grid, 0, QStringLiteral("Olho Direito:"));
        cmbSeg = AddList(grid, 2, QStringLiteral("Olho Esquerdo:"));
        break;
    case ComparisonKind::Mosaico:
        cmbPre = AddList(grid, 0, QStringLiteral("Pré-Operatório:"));
        cmbPos = AddList(grid, 2, QStringLiteral("Pós-Operatório:"), &lblpos);
        cmbAcomp1 = AddList(grid, 4, QStringLiteral("Acompanhamento 1:"), &lblac1);
        cmbAcomp2 = AddList(grid, 6, QStringLiteral("Acompanhamento 2:"), &lblac2);
        cmbCicat = AddList(grid, 8, QStringLiteral("Mudanças na Cicatrização:"), &lblcat);
        break;
    }

    auto *options = new QHBoxLayout;
    right->addLayout(options);
    auto *rgMapa = new QGroupBox(QStringLiteral("Tipo de Mapa"), this);
    rgMapa->setObjectName(mosaico ? QStringLiteral("rgTipo") : QStringLiteral("rgMapa"));
    // The cast gives both branches the common QBoxLayout type: Mosaico sets the two radio buttons
    // side by side, the others stack them.
    auto *mapLayout = mosaico ? static_cast<QBoxLayout *>(new QHBoxLayout(rgMapa)) : new QVBoxLayout(rgMapa);
    rbAxial = new QRadioButton(QStringLiteral("Axial"), rgMapa);
    rbTangencial = new QRadioButton(QStringLiteral("Tangencial"), rgMapa);
    rbAxial->setChecked(true);
    mapLayout->addWidget(rbAxial);
    mapLayout->addWidget(rbTangencial);
    options->addWidget(rgMapa);
    // The scale buttons exist only for Duplo, and ProcessarClick reads rbRelativa only in the
    // Duplo case.
    if (kind == ComparisonKind::Duplo) {
        auto *rgEscala = new QGroupBox(QStringLiteral("Escala"), this);
        rgEscala->setObjectName(QStringLiteral("rgEscala"));
        auto *scaleLayout = new QVBoxLayout(rgEscala);
        rbAbsoluta = new QRadioButton(QStringLiteral("Absoluta"), rgEscala);
        rbRelativa = new QRadioButton(QStringLiteral("Relativa"), rgEscala);
        rbAbsoluta->setChecked(true);
        scaleLayout->addWidget(rbAbsoluta);
        scaleLayout->addWidget(rbRelativa);
        options->addWidget(rgEscala);
    }
    right->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnProcessar = new QPushButton(QStringLiteral("&Processar"), this);
    btnProcessar->setObjectName(QStringLiteral("btnProcessar"));
    // As the default button, Processar is triggered by Enter.
    btnProcessar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(btnProcessar);
    buttons->addWidget(btnCancelar);
    right->addLayout(buttons);
    connect(btnProcessar, &QPushButton::clicked, this, &TfrmWizard::ProcessarClick);
    // Cancel goes through Finish(false), so confirmed_ is false and both result lists are cleared.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Finish(false); });

    // The lists as the form shows them first.
    if (kind == ComparisonKind::Diferencial) {
        // The second list stays disabled until a first exam is picked; cmbPriChange then fills it.
        Fill(cmbPri, FirstChoices(entries_, 2, deviceModel_));
        cmbSeg->setEnabled(false);
        Label4->setEnabled(false);
        connect(cmbPri, &QComboBox::currentIndexChanged, this, &TfrmWizard::cmbPriChange);
    } else if (kind == ComparisonKind::Duplo) {
        // With kAnyPairingModel the first list holds every entry and cmbPriChange fills the
        // second; otherwise both eye lists are filled here and cmbPriChange leaves them untouched.
        if (deviceModel_ == kAnyPairingModel) {
            Fill(cmbPri, entries_);
            cmbSeg->setEnabled(false);
        } else {
            const EyeLists eyes = SplitByEye(entries_);
            Fill(cmbPri, eyes.right);
            Fill(cmbSeg, eyes.left);
        }
        connect(cmbPri, &QComboBox::currentIndexChanged, this, &TfrmWizard::cmbPriChange);
    } else {
        // Mosaico's lists form a chain (pre, post, first follow-up, second follow-up with the
        // healing list); each stays disabled until the one before it is chosen. cmbCicat has no
        // handler.
        Fill(cmbPre, FirstChoices(entries_, 3, deviceModel_));
        for (QWidget *control : std::initializer_list<QWidget *>{cmbPos, cmbAcomp1, cmbAcomp2, cmbCicat, lblpos, lblac1,
                                                                 lblac2, lblcat})
            control->setEnabled(false);
        connect(cmbPre, &QComboBox::currentIndexChanged, this, &TfrmWizard::cmbPreChange);
        connect(cmbPos, &QComboBox::currentIndexChanged, this, &TfrmWizard::cmbPosChange);
        connect(cmbAcomp1, &QComboBox::currentIndexChanged, this, &TfrmWizard::cmbAcomp1Change);
        connect(cmbAcomp2, &QComboBox::currentIndexChanged, this, &TfrmWizard::cmbAcomp2Change);
    }
}

// The caption becomes the list's buddy, so its mnemonic moves focus to the list; the caption is
// handed back only when the caller needs to enable or disable it later.
QComboBox *TfrmWizard::AddList(QGridLayout *grid, int row, const QString &caption, QLabel **label) {
    auto *text = new QLabel(caption, this);
    auto *list = new QComboBox(this);
    list->setEditable(false);
    list->setMinimumWidth(260);
    text->setBuddy(list);
    grid->addWidget(text, row, 0);
    grid->addWidget(list, row + 1, 0);
    if (label) *label = text;
    return list;
}

// Leaving index -1 means a refilled list shows no choice until the operator makes one, and its
// currentText is empty.
void TfrmWizard::Fill(QComboBox *list, const QStringList &items) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
}

// Any state other than Tangencial checked reads as "Axial"; this is the first line of choice_ for
// every kind.
QString TfrmWizard::MapType() const { return rbTangencial->isChecked() ? QStringLiteral("Tangencial") : QStringLiteral("Axial"); }

// F1 opens the kind's help page from the program directory and is consumed; every other key goes
// to QDialog, so Escape still rejects.
void TfrmWizard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F1) {
        ui::Desktop::OpenHelp(this, QString::fromStdString(maps::ProgramDirectory()), HelpPageOf(kind_));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Index -1 (no selection) is ignored. The first list's current items are gathered because
// FollowingChoices works from them together with the chosen index.
void TfrmWizard::cmbPriChange(int index) {
    if (index < 0) return;
    QStringList first;
    for (int i = 0; i < cmbPri->count(); ++i) first.append(cmbPri->itemText(i));
    const QStringList following = kind_ == ComparisonKind::Duplo ? AllBut(entries_, index)
                                                                  : FollowingChoices(entries_, first, index, deviceModel_);
    // In Duplo with a fixed device model the eye lists were filled at construction and are left as
    // they are.
    if (kind_ == ComparisonKind::Duplo) {
        if (deviceModel_ != kAnyPairingModel) return;  // any right-eye exam goes with any left-eye exam
        Fill(cmbSeg, following);
        cmbSeg->setEnabled(true);
        return;
    }
    // The second list and its caption are enabled only when there is a later exam; with none, the
    // operator is told, except under kAnyPairingModel.
    Fill(cmbSeg, following);
    const bool any = !following.isEmpty();
    cmbSeg->setEnabled(any);
    Label4->setEnabled(any);
    if (!any && deviceModel_ != kAnyPairingModel) ui::Dialogs::Information(this, kNoLaterExamMessage);
}

// A new pre-operative pick refills the post list and empties and disables the three lists after
// it.
void TfrmWizard::cmbPreChange(int index) {
    if (index < 0) return;
    QStringList first;
    for (int i = 0; i < cmbPre->count(); ++i) first.append(cmbPre->itemText(i));
    const QStringList following = FollowingChoices(entries_, first, index, deviceModel_);
    Fill(cmbPos, following);
    // A new pre-operative exam starts the later choices over.
    Fill(cmbAcomp1, {});
    Fill(cmbAcomp2, {});
    Fill(cmbCicat, {});
    for (QWidget *control : std::initializer_list<QWidget *>{cmbAcomp1, cmbAcomp2, cmbCicat, lblac1, lblac2, lblcat})
        control->setEnabled(false);
    // The warning does not block: focus returns to the pre list, but the post list is still
    // enabled below.
    if (following.size() < 2) {
        ui::Dialogs::Information(this, kTooFewLaterExamsMessage);
        cmbPre->setFocus();
    }
    cmbPos->setEnabled(true);
    lblpos->setEnabled(true);
}

// The first follow-up list is built from the post list's items via AllBut with the chosen index;
// the second follow-up and healing lists are reset and disabled.
void TfrmWizard::cmbPosChange(int index) {
    if (index < 0) return;
    QStringList positions;
    for (int i = 0; i < cmbPos->count(); ++i) positions.append(cmbPos->itemText(i));
    Fill(cmbAcomp1, AllBut(positions, index));
    Fill(cmbAcomp2, {});
    Fill(cmbCicat, {});
    for (QWidget *control : std::initializer_list<QWidget *>{cmbAcomp2, cmbCicat, lblac2, lblcat}) control->setEnabled(false);
    cmbAcomp1->setEnabled(true);
    lblac1->setEnabled(true);
}

// The second follow-up list gets kNoFollowUp appended, so the operator can decline a second
// follow-up; all later controls become enabled.
void TfrmWizard::cmbAcomp1Change(int index) {
    if (index < 0) return;
    QStringList firsts;
    for (int i = 0; i < cmbAcomp1->count(); ++i) firsts.append(cmbAcomp1->itemText(i));
    QStringList seconds = AllBut(firsts, index);
    seconds.append(kNoFollowUp);
    Fill(cmbAcomp2, seconds);
    for (QWidget *control : std::initializer_list<QWidget *>{cmbAcomp2, cmbCicat, lblac2, lblcat}) control->setEnabled(true);
    // Item 0 of the healing list always holds the first follow-up: added when the list is empty,
    // otherwise renamed in place.
    const QSignalBlocker quiet(cmbCicat);
    if (cmbCicat->count() == 0) cmbCicat->addItem(cmbAcomp1->currentText());
    else cmbCicat->setItemText(0, cmbAcomp1->currentText());
    // Healing is read at the latest follow-up chosen.
    cmbCicat->setCurrentIndex(cmbCicat->count() - 1);
}

// Only item 0 (the first follow-up) is kept. A real second follow-up is inserted as item 1 and
// selected; for example, follow-ups X then Y give [X, Y] with Y chosen, while kNoFollowUp gives
// [X] with X chosen.
void TfrmWizard::cmbAcomp2Change(int index) {
    if (index < 0) return;
    const QSignalBlocker quiet(cmbCicat);
    while (cmbCicat->count() > 1) cmbCicat->removeItem(1);
    if (cmbAcomp2->currentText() != kNoFollowUp) cmbCicat->insertItem(1, cmbAcomp2->currentText());
    cmbCicat->setCurrentIndex(cmbCicat->count() - 1);
}

// An incomplete Diferencial pick keeps the wizard open, while failed Duplo and Mosaico checks
// close it as cancelled. choice_ lines: Diferencial map type, pre, post; Duplo map type, "Rel" or
// "Abs"; Mosaico map type, pre, post, first follow-up, and then optionally the second follow-up
// and the healing exam.
void TfrmWizard::ProcessarClick() {
    switch (kind_) {
    case ComparisonKind::Diferencial:
        if (cmbPri->currentText().isEmpty() || cmbSeg->currentText().isEmpty()) {
            ui::Dialogs::Information(this, kTwoExamsNeededMessage);
            cmbPri->setFocus();
            return;  // the wizard stays open
        }
        choice_ = {MapType(), cmbPri->currentText(), cmbSeg->currentText()};
        selection_ = {cmbPri->currentText(), cmbSeg->currentText()};
        break;
    case ComparisonKind::Duplo:
        if (cmbPri->currentText().isEmpty() || cmbSeg->currentText().isEmpty()) {
            ui::Dialogs::Information(this, kTwoExamsNeededMessage);
            Finish(false);
            return;
        }
        choice_ = {MapType(), rbRelativa->isChecked() ? QStringLiteral("Rel") : QStringLiteral("Abs")};
        selection_ = {cmbPri->currentText(), cmbSeg->currentText()};
        break;
    case ComparisonKind::Mosaico: {
        const QString pre = cmbPre->currentText();
        const QString pos = cmbPos->currentText();
        const QString ac1 = cmbAcomp1->currentText();
        const QString ac2 = cmbAcomp2->currentText();
        // An unselected list has empty text, so two untouched lists also count as repeated.
        if (pre == pos || pre == ac1 || pre == ac2 || pos == ac1 || pos == ac2) {
            ui::Dialogs::Information(this, kRepeatedExamsMessage);
            Finish(false);
            return;
        }
        // Both follow-ups empty also compare equal here.
        if (ac1 == ac2) {
            ui::Dialogs::Information(this, kRepeatedFollowUpsMessage);
            Finish(false);
            return;
        }
        choice_ = {MapType(), pre, pos, ac1};
        selection_ = {pre, pos, ac1};
        // Without a real second follow-up the selection has 3 exams and choice_ 4 lines; with one,
        // 4 exams and 6 lines.
        if (!ac2.isEmpty() && ac2 != kNoFollowUp) {
            selection_.append(ac2);
            choice_.append(ac2);
            choice_.append(cmbCicat->currentText());
        }
        break;
    }
    }
    Finish(true);
}

// On cancel both lists are cleared, so a caller that reads them without checking confirmed() sees
// nothing.
void TfrmWizard::Finish(bool confirmed) {
    confirmed_ = confirmed;
    if (!confirmed) {
        selection_.clear();
        choice_.clear();
    }
    done(confirmed ? QDialog::Accepted : QDialog::Rejected);
}

// The exam list is read only when given; otherwise the wizard opens with empty lists. Nothing is
// written unless the operator confirms. The selection stream is rewound to 0 before writing, while
// the choice is written at its current position.
int32_t RunWizard(ComparisonKind kind, void *hostWindow, OrviaStream *examList, OrviaStream *selection,
                  OrviaStream *choice, int32_t deviceModel) {
    ui::EntryPointApplication application;
    return ui::RunEntryPoint(
        hostWindow,
        [&]() -> int32_t {
            QStringList entries;
            if (examList)
                for (const std::string &line : ReadLines(examList)) entries.append(QString::fromStdString(line));
            // hostWindow is cast straight to QWidget*, so it must point to a QWidget or be null.
            TfrmWizard wizard(kind, entries, deviceModel, static_cast<QWidget *>(hostWindow));
            wizard.exec();
            if (!wizard.confirmed()) return 0;
            if (selection) {
                selection->seek(selection, 0);
                WriteLinesHere(selection, wizard.selectionList());
            }
            if (choice) WriteLinesHere(choice, wizard.choiceList());
            return 1;
        },
        KindName(kind).toUtf8().constData());
}

}  // namespace orvia::compare
