/*
 * Builds the method panel's widgets and holds its one chosen fit method. Each of the three tool
 * buttons and the coloured strip under it select the same method: the button through its clicked
 * signal, the strip through this panel's event filter. Both routes go through Choose, which sets
 * method_ and repaints all three strips. Typed values are not stored here; callers fetch the line
 * edits by object name through box(), so the names given to NewBox are the lookup keys.
 */
#include "MethodPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace orvia::lentara {

namespace {

const char *const kStripBlue = "background: #1038c8; border: 1px solid #404040;";
const char *const kStripGrey = "background: #a0a0a0; border: 1px solid #404040;";

// The object name is the key box() searches for, so each name must be unique within the panel.
QLineEdit *NewBox(const char *name, QWidget *parent, const QString &text = QString()) {
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(60);
    box->setMaximumWidth(80);
    return box;
}

// Caption and box pairs, one per row.
QGroupBox *Boxes(const QString &title, const std::vector<std::pair<QString, const char *>> &rows, QWidget *parent) {
    auto *group = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(group);
    int row = 0;
    for (const auto &[caption, name] : rows) {
        grid->addWidget(new QLabel(caption, group), row, 0);
        grid->addWidget(NewBox(name, group), row, 1);
        ++row;
    }
    // The stretch in the row after the last pair keeps the pairs at the top when the group is
    // taller than its rows.
    grid->setRowStretch(row, 1);
    return group;
}

}  // namespace

MethodPanel::MethodPanel(QWidget *chooser, QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelEditMetodo"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);

    // The three methods over their strips.
    auto *methods = new QGroupBox(QStringLiteral("Método a ser Utilizado"), this);
    auto *methodLayout = new QVBoxLayout(methods);
    // The array order fixes the mapping: entry i is FitMethod i + 1. Choose, methodButton and
    // strip all rely on this to pair a method with buttons_ and strips_ at index value minus one.
    const struct {
        const char *text;
        const char *strip;
    } kinds[3] = {{"Caixa de Prova", "PanelCP"}, {"Dados da Refração", "PanelRef"}, {"Dados da Prescrição", "PanelPres"}};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(methods);
        button->setText(QString::fromUtf8(kinds[i].text));
        button->setObjectName(QStringLiteral("btnMetodo%1").arg(i + 1));
        button->setProperty("Tag", i + 1);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *strip = new QFrame(methods);
        strip->setObjectName(QString::fromLatin1(kinds[i].strip));
        strip->setFixedHeight(8);
        strip->setStyleSheet(QString::fromLatin1(kStripGrey));
        // A plain frame has no click signal, so this panel filters its events; a press on the
        // strip then chooses the method just as the button does.
        strip->installEventFilter(this);
        methodLayout->addWidget(button);
        methodLayout->addWidget(strip);
        buttons_[static_cast<std::size_t>(i)] = button;
        strips_[static_cast<std::size_t>(i)] = strip;
        const auto method = static_cast<FitMethod>(i + 1);
        // The method is captured by value, so each lambda keeps its own method after the loop
        // moves on.
        connect(button, &QToolButton::clicked, this, [this, method] { Choose(method); });
    }
    methodLayout->addStretch(1);
    layout->addWidget(methods);

    // The chooser is optional. When it is given, it is reparented into this panel and takes
    // stretch 3 against the right-hand column's 2.
    if (chooser) {
        chooser->setParent(this);
        layout->addWidget(chooser, 3);
    }

    auto *right = new QVBoxLayout;
    auto *typed = new QHBoxLayout;
    typed->addWidget(Boxes(QStringLiteral("Dados da Refração"),
                           {{QStringLiteral("Esf. (D):"), "edtRefEsf"},
                            {QStringLiteral("Cil. (D):"), "edtRefCil"},
                            {QStringLiteral("Eixo (grau):"), "edtRefEixo"},
                            {QStringLiteral("Diâmetro da Lente (mm):"), "edtRefDia"}},
                           this));
    typed->addWidget(Boxes(QStringLiteral("Dados da Prescrição"),
                           {{QStringLiteral("Esf. (D):"), "edtPresEsf"},
                            {QStringLiteral("Cil. (D):"), "edtPresCil"},
                            {QStringLiteral("Eixo (grau):"), "edtPresEixo"},
                            {QStringLiteral("Diâmetro da Lente (mm):"), "edtPresDia"},
                            {QStringLiteral("Distância Vértice (mm):"), "edtPresDV"}},
                           this));
    right->addLayout(typed);

    auto *bottom = new QHBoxLayout;
    auto *keratometry = new QGroupBox(QStringLiteral("Dados da Ceratometria:"), this);
    auto *kLayout = new QVBoxLayout(keratometry);
    const char *names[3] = {"lblMaisCurvo2", "lblMaisPlano2", "lblDif2"};
    for (std::size_t i = 0; i < 3; ++i) {
        keratometry_[i] = new QLabel(keratometry);
        keratometry_[i]->setObjectName(QString::fromLatin1(names[i]));
        kLayout->addWidget(keratometry_[i]);
    }
    bottom->addWidget(keratometry, 1);
    auto *actions = new QGridLayout;
    actions->addWidget(new QLabel(QStringLiteral("Liv. Apical (µm)"), this), 0, 0);
    // Starts at 50, in micrometres as the caption says.
    actions->addWidget(NewBox("edtLivApical", this, QStringLiteral("50")), 0, 1);
    update_ = new QPushButton(QStringLiteral("Atualizar"), this);
    update_->setObjectName(QStringLiteral("Button3"));
    close_ = new QPushButton(QStringLiteral("Fechar"), this);
    close_->setObjectName(QStringLiteral("Button1"));
    actions->addWidget(update_, 1, 0, 1, 2);
    actions->addWidget(close_, 2, 0, 1, 2);
    bottom->addLayout(actions);
    right->addLayout(bottom);
    layout->addLayout(right, 2);
}

void MethodPanel::Choose(FitMethod method) {
    method_ = method;
    for (std::size_t i = 0; i < 3; ++i) {
        // Worked case: with Refraction (2), only index 1 is checked and its strip blue. None (0)
        // matches no index, so all three buttons end unchecked and all three strips grey.
        const bool pressed = static_cast<int>(method) == static_cast<int>(i) + 1;
        buttons_[i]->setChecked(pressed);
        strips_[i]->setStyleSheet(QString::fromLatin1(pressed ? kStripBlue : kStripGrey));
        strips_[i]->setProperty("pressed", pressed);
    }
}

QToolButton *MethodPanel::methodButton(FitMethod method) const {
    // None has no button. Prescription (3) gives buttons_[2].
    return method == FitMethod::None ? nullptr : buttons_[static_cast<std::size_t>(method) - 1];
}

QFrame *MethodPanel::strip(FitMethod method) const {
    return method == FitMethod::None ? nullptr : strips_[static_cast<std::size_t>(method) - 1];
}

// findChild searches descendants recursively. This is needed because the boxes sit inside group
// boxes. It returns null for an unknown name.
QLineEdit *MethodPanel::box(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

void MethodPanel::SetKeratometry(const std::array<QString, 3> &lines) {
    for (std::size_t i = 0; i < 3; ++i) keratometry_[i]->setText(lines[i]);
}

// A press on any of the three strips chooses its method. The event still goes on to QFrame's
// filter, so it is not consumed here.
bool MethodPanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (std::size_t i = 0; i < 3; ++i)
            if (watched == strips_[i]) Choose(static_cast<FitMethod>(i + 1));
    return QFrame::eventFilter(watched, event);
}

}  // namespace orvia::lentara
