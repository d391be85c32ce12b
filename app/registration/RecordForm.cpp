/*
 * Builds the two-tab entry form and keeps each control in one of three hashes keyed by the field
 * name it shows: edits, state drop-downs and radio groups. Every change in a control goes through
 * Write, which does nothing while ShowRow is filling the controls, puts a browsed row into edit
 * when auto edit is on, and otherwise puts the row's value back into the controls. ShowRow copies
 * the current row into every control and ends with ApplyReadOnly, which locks or unlocks the
 * controls from the table state and autoEdit_. Each field handed to NewEdit must exist in the
 * table definition, or building the form throws.
 */
#include "RecordForm.h"

#include "ErrorHandler.h"
#include "Table.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <stdexcept>

namespace orvia {

namespace {

const QString kDateField = QStringLiteral("DataNascimento");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// Background of the control that has the focus, so the operator sees where typing goes.
const QColor kFocusColour(255, 248, 196);

// The date typed in the masked edit: null for a blank edit, an invalid date for a partial or
// impossible one. The mask keeps day, month and year at fixed places of the displayed text.
QDate TypedDate(const QLineEdit *edit, bool *blank) {
    const QString shown = edit->displayText();
    *blank = std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); });
    if (*blank) return {};
    // Every digit of dd/MM/yyyy must be present and the date must exist: "31/02/2020" parses to an
    // invalid date.
    return QDate::fromString(shown, kDateFormat);
}

// A field's caption. Captions of the second column stand right against their field.
QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent, bool secondColumn = false) {
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    if (secondColumn) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

const QStringList &TRecordForm::StateCodes() {
    static const QStringList codes{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                   "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return codes;
}

TRecordForm::TRecordForm(records::TTable &table, Kind kind, QWidget *parent)
    : QTabWidget(parent),
      table_(table),
      birthStateField_(kind == Kind::Physician ? QStringLiteral("NaturalidadeEstado") : QStringLiteral("EstadoNaturalidade")) {
    setObjectName(QStringLiteral("pgcCadastro"));
    addTab(CreatePersonalTab(kind), QStringLiteral("Informações Pessoais"));
    addTab(CreateResidentialTab(), QStringLiteral("Informações Residenciais"));
    // autoEdit_ starts true, so the controls begin editable until the window calls SetAutoEdit.
    ApplyReadOnly();
}

QLineEdit *TRecordForm::NewEdit(const QString &field, QWidget *parent, bool sizedToField) {
    const records::FieldDef *def = table_.definition().field(field);
    // An unknown field name fails while the form is being built instead of at the first keystroke.
    if (!def) throw std::logic_error("campo inexistente: " + field.toStdString());
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("dbe") + field);
    // The maximum length is the field's size, so typing can never exceed the column.
    edit->setMaxLength(def->size);
    if (sizedToField) {
        // Room for the field's characters in digits and capitals, plus the frame.
        const int width = edit->fontMetrics().horizontalAdvance(QString(def->size, u'0')) + 16;
        edit->setFixedWidth(width);
    }
    edit->installEventFilter(this);
    edits_.insert(field, edit);
    // setText from ShowRow also fires textChanged and reaches Write; the loading_ flag stops those
    // writes.
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) { Write(field, text); });
    return edit;
}

QLineEdit *TRecordForm::NewDateEdit(QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("dbe") + kDateField);
    // Digits only, with "_" shown in empty places, so displayText always keeps the slashes in
    // fixed positions.
    edit->setInputMask(QStringLiteral("99/99/9999;_"));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    edit->setToolTip(QStringLiteral("dd/mm/aaaa"));
    edit->installEventFilter(this);
    edits_.insert(kDateField, edit);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        bool blank = false;
        const QDate date = TypedDate(edit, &blank);
        // A partial date is not written: the row keeps its date until the entry is whole.
        if (blank) Write(kDateField, QVariant());
        else if (date.isValid()) Write(kDateField, date);
    });
    return edit;
}

QComboBox *TRecordForm::NewStateBox(const QString &field, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("dbcb") + field);
    box->setEditable(true);
    // The box is editable but NoInsert keeps typed text out of the list. Any letters up to the
    // field size can still be entered.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(StateCodes());
    box->setMaxVisibleItems(14);
    box->lineEdit()->setMaxLength(table_.definition().field(field)->size);
    // Letters only, of any case; the handler below turns them into capitals.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), box));
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 36);
    box->lineEdit()->installEventFilter(this);
    // Codes are kept in capitals whatever the operator types.
    connect(box->lineEdit(), &QLineEdit::textEdited, box, [box](const QString &text) {
        // textEdited fires only for user typing, so the setText below does not re-enter here. The
        // check spares the cursor reset when nothing changes.
        if (text == text.toUpper()) return;
        const int cursor = box->lineEdit()->cursorPosition();
        box->lineEdit()->setText(text.toUpper());
        // setText moves the cursor to the end; it is put back where the operator was typing.
        box->lineEdit()->setCursorPosition(cursor);
    });
    // Covers both a code picked from the list and typed text, and always writes capitals.
    connect(box, &QComboBox::editTextChanged, this, [this, field](const QString &text) { Write(field, text.toUpper()); });
    stateBoxes_.insert(field, box);
    return box;
}

QWidget *TRecordForm::NewOptions(const QString &field, const QString &title,
                                 const QList<QPair<QString, QString>> &captionsAndCodes, QWidget *parent) {
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(QStringLiteral("dbrg") + field);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(10, 4, 10, 6);
    layout->setSpacing(14);
    auto *group = new QButtonGroup(frame);
    for (const auto &[caption, code] : captionsAndCodes) {
        auto *button = new QRadioButton(caption, frame);
        button->setObjectName(QStringLiteral("rb") + field + code);
        // The code property is how option() and ShowRow find a group's button for a stored value.
        button->setProperty("code", code);
        group->addButton(button);
        layout->addWidget(button);
        // Captured by copy under a name of its own: clang 14 cannot capture a structured binding.
        connect(button, &QRadioButton::toggled, this, [this, field, value = code](bool checked) {
            // Only the newly checked button writes; the one being unchecked writes nothing.
            if (checked) Write(field, value);
        });
    }
    layout->addStretch();
    options_.insert(field, group);
    return frame;
}

QWidget *TRecordForm::CreatePersonalTab(Kind kind) {
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsPessoais"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(7);
    int row = 0;
    QWidgetList order;  // the controls as laid out, row by row, left to right
    auto whole = [&](const QString &caption, const QString &field) {
        QLineEdit *edit = NewEdit(field, page, false);
        grid->addWidget(Caption(caption, edit, page), row, 0);
        // Full-width fields span columns 1 to 3, past the second caption column.
        grid->addWidget(edit, row++, 1, 1, 3);
        order << edit;
    };
    auto pair = [&](const QString &caption1, QWidget *field1, const QString &caption2, QWidget *field2) {
        grid->addWidget(Caption(caption1, field1, page), row, 0);
        grid->addWidget(field1, row, 1, Qt::AlignLeft);
        order << field1;
        if (field2) {
            grid->addWidget(Caption(caption2, field2, page, true), row, 2);
            grid->addWidget(field2, row, 3, Qt::AlignLeft);
            order << field2;
        }
        ++row;
    };

    whole(QStringLiteral("Nome:"), QStringLiteral("Nome"));
    QLineEdit *rg = NewEdit(QStringLiteral("RG"), page, true);
    pair(QStringLiteral("RG:"), rg, QStringLiteral("CIC:"), NewEdit(QStringLiteral("CIC"), page, true));
    // Only the physician form asks for CRM; for a patient, NewEdit would throw if the table lacks
    // that field.
    if (kind == Kind::Physician) pair(QStringLiteral("CRM:"), NewEdit(QStringLiteral("CRM"), page, true), {}, nullptr);

    auto *options = new QHBoxLayout;
    options->setSpacing(10);
    options->addWidget(NewOptions(QStringLiteral("Sexo"), QStringLiteral("Sexo"),
                                  {{QStringLiteral("Masculino"), QStringLiteral("M")},
                                   {QStringLiteral("Feminino"), QStringLiteral("F")}},
                                  page), 2);
    options->addWidget(NewOptions(QStringLiteral("EstadoCivil"), QStringLiteral("Estado Civil"),
                                  {{QStringLiteral("Casado(a)"), QStringLiteral("C")},
                                   {QStringLiteral("Solteiro(a)"), QStringLiteral("S")},
                                   {QStringLiteral("Divorciado(a)"), QStringLiteral("D")}},
                                  page), 3);
    grid->addLayout(options, row++, 0, 1, 4);
    for (const QString &field : {QStringLiteral("Sexo"), QStringLiteral("EstadoCivil")})
        for (QAbstractButton *button : options_.value(field)->buttons()) order << button;

    whole(QStringLiteral("Conjuge:"), QStringLiteral("Conjuge"));
    pair(QStringLiteral("Data de Nascimento:"), NewDateEdit(page), {}, nullptr);
    QLineEdit *birthPlace = NewEdit(QStringLiteral("Naturalidade"), page, true);
    // The state-of-birth field name depends on the form's kind.
    pair(QStringLiteral("Naturalidade:"), birthPlace, QStringLiteral("Estado Naturalidade:"), NewStateBox(birthStateField_, page));
    whole(QStringLiteral("Pai:"), QStringLiteral("Pai"));
    whole(QStringLiteral("Mãe:"), QStringLiteral("Mae"));
    ChainFocus(order);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Giving the empty row below the last one the stretch keeps the controls packed at the top of
    // the tab.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget *TRecordForm::CreateResidentialTab() {
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsResidenciais"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(7);
    int row = 0;
    auto line = [&](const QString &caption, QWidget *field, int span, Qt::Alignment alignment = {}) {
        grid->addWidget(Caption(caption, field, page), row, 0);
        grid->addWidget(field, row++, 1, 1, span, alignment);
    };
    // The fields start where those of the personal tab do, so switching tabs keeps them in place.
    grid->setColumnMinimumWidth(0, page->fontMetrics().horizontalAdvance(QStringLiteral("Data de Nascimento:")));
    line(QStringLiteral("Rua:"), NewEdit(QStringLiteral("Rua"), page, false), 3);
    line(QStringLiteral("Complemento:"), NewEdit(QStringLiteral("Complemento"), page, false), 3);
    line(QStringLiteral("Bairro:"), NewEdit(QStringLiteral("Bairro"), page, false), 3);
    QLineEdit *city = NewEdit(QStringLiteral("Cidade"), page, false);
    grid->addWidget(Caption(QStringLiteral("Cidade:"), city, page), row, 0);
    grid->addWidget(city, row, 1);
    QComboBox *state = NewStateBox(QStringLiteral("Estado"), page);
    grid->addWidget(Caption(QStringLiteral("Estado:"), state, page, true), row, 2);
    grid->addWidget(state, row++, 3, Qt::AlignLeft);
    QLineEdit *cep = NewEdit(QStringLiteral("CEP"), page, true);
    grid->addWidget(Caption(QStringLiteral("CEP:"), cep, page), row, 0);
    grid->addWidget(cep, row, 1, Qt::AlignLeft);
    QLineEdit *phone = NewEdit(QStringLiteral("Fone"), page, true);
    grid->addWidget(Caption(QStringLiteral("Fone:"), phone, page, true), row, 2);
    grid->addWidget(phone, row++, 3, Qt::AlignLeft);
    ChainFocus({edit(QStringLiteral("Rua")), edit(QStringLiteral("Complemento")), edit(QStringLiteral("Bairro")), city, state,
                cep, phone});
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

void TRecordForm::ChainFocus(const QWidgetList &order) {
    // Each neighbouring pair is linked in turn; a list of zero or one control sets no order.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QRadioButton *TRecordForm::option(const QString &field, const QString &code) const {
    const QButtonGroup *group = options_.value(field);
    if (!group) return nullptr;
    for (QAbstractButton *button : group->buttons())
        if (button->property("code").toString() == code) return static_cast<QRadioButton *>(button);
    return nullptr;
}

void TRecordForm::SetAutoEdit(bool autoEdit) {
    autoEdit_ = autoEdit;
    // Applied at once, so the lock changes without waiting for the next ShowRow.
    ApplyReadOnly();
}

void TRecordForm::ShowRow() {
    // While set, every signal fired by the setText calls below is ignored by Write.
    loading_ = true;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        if (it.key() == kDateField) {
            const QDate date = table_.AsDate(kDateField);
            // A null or invalid date shows as empty text, which the mask displays as "__/__/____".
            it.value()->setText(date.isValid() ? date.toString(kDateFormat) : QString());
        } else {
            it.value()->setText(table_.AsString(it.key()));
        }
        // Puts the cursor at the start so long values show their beginning.
        it.value()->setCursorPosition(0);
    }
    for (auto it = stateBoxes_.cbegin(); it != stateBoxes_.cend(); ++it) {
        const QString code = table_.AsString(it.key());
        // findText gives -1 for a code missing from the list, which clears the selection.
        // setEditText still shows the stored text, such as an unknown code.
        it.value()->setCurrentIndex(it.value()->findText(code));
        it.value()->setEditText(code);
    }
    for (auto it = options_.cbegin(); it != options_.cend(); ++it) {
        const QString code = table_.AsString(it.key());
        // Exclusive groups cannot show "none checked": lifted while the buttons are set.
        it.value()->setExclusive(false);
        // A stored code matching no button, an empty one for example, leaves every button
        // unchecked.
        for (QAbstractButton *button : it.value()->buttons()) button->setChecked(button->property("code").toString() == code);
        it.value()->setExclusive(true);
    }
    loading_ = false;
    // Also covers a state that changed since the last lock, for example after a post or cancel.
    ApplyReadOnly();
}

void TRecordForm::CheckEntries() const {
    // The date edit exists for both kinds, since CreatePersonalTab always calls NewDateEdit.
    const QLineEdit *edit = edits_.value(kDateField);
    bool blank = false;
    // A blank date passes; only a partial or impossible entry throws.
    if (!TypedDate(edit, &blank).isValid() && !blank)
        throw std::runtime_error(QStringLiteral("'%1' não é uma data válida.").arg(edit->displayText()).toStdString());
}

void TRecordForm::Write(const QString &field, const QVariant &value) {
    if (loading_) return;
    ui::RunGuarded(this, [&] {
        // In Edit or Insert the value is written directly.
        if (table_.state() == records::TableState::Browse || table_.state() == records::TableState::Inactive) {
            if (!autoEdit_) {
                // The row cannot be edited from here: the control goes back to the row's value.
                ShowRow();
                return;
            }
            // The browsed row is switched to Edit before its first value is written.
            table_.Edit();
        }
        table_.SetValue(field, value);
    });
}

void TRecordForm::ApplyReadOnly() {
    const records::TableState state = table_.state();
    // For example, auto edit off and state Browse gives read-only; the same with state Insert
    // gives editable.
    const bool readOnly = !autoEdit_ && state != records::TableState::Edit && state != records::TableState::Insert;
    for (QLineEdit *edit : std::as_const(edits_)) edit->setReadOnly(readOnly);
    // Drop-downs and radio buttons have no read-only look: they ignore the mouse and the focus.
    auto lock = [readOnly](QWidget *control) {
        control->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
        // Unlocking always restores StrongFocus, whatever policy the control had before.
        control->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    };
    for (QComboBox *box : std::as_const(stateBoxes_)) {
        box->lineEdit()->setReadOnly(readOnly);
        lock(box);
    }
    for (QButtonGroup *group : std::as_const(options_))
        for (QAbstractButton *button : group->buttons()) lock(button);
}

bool TRecordForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // State boxes are reached too, because the filter sits on their inner line edit.
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? kFocusColour
                                                                              : QWidget::palette().color(QPalette::Base));
            edit->setPalette(palette);
        }
    }
    // The event is passed on and never consumed, so the focus change itself goes ahead.
    return QTabWidget::eventFilter(watched, event);
}

}  // namespace orvia
