// The two tabs of personal and residential data shared by the physician and patient
// registration windows, bound to the current row of their table: the controls show the row,
// and what the operator types or clicks is written to the row's field at once, the row being
// put into edit mode first when the form edits by itself.
#pragma once

#include <QHash>
#include <QStringList>
#include <QTabWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace orvia {

namespace records {
class TTable;
}

// Asked by the registration windows before a row in edit is left.
inline const QString kSaveChangesQuestion = QStringLiteral("Deseja salvar as alterações ?");

class TRecordForm : public QTabWidget {
    Q_OBJECT
public:
    // Physicians have a "CRM:" edit and keep the state of birth in "NaturalidadeEstado";
    // patients keep it in "EstadoNaturalidade".
    enum class Kind { Physician, Patient };

    TRecordForm(records::TTable &table, Kind kind, QWidget *parent = nullptr);

    // With auto edit a change in a control puts a browsed row into edit mode. Without it the
    // controls are read-only while the row is browsed and the window starts the editing.
    void SetAutoEdit(bool autoEdit);
    bool autoEdit() const { return autoEdit_; }

    // Shows the table's current row (or the row being edited) in the controls.
    void ShowRow();

    // Throws std::runtime_error when the date of birth holds a partial or impossible date,
    // which cannot be written to the row; the windows check this before storing.
    void CheckEntries() const;

    // The controls by the field they show: the edits (the date of birth included), the
    // state drop-downs and the radio buttons of "Sexo" and "EstadoCivil" by stored code.
    QLineEdit *edit(const QString &field) const { return edits_.value(field); }
    QComboBox *stateBox(const QString &field) const { return stateBoxes_.value(field); }
    QRadioButton *option(const QString &field, const QString &code) const;
    const QString &birthStateField() const { return birthStateField_; }

    // The two-letter codes of the 27 federative units, in alphabetical order.
    static const QStringList &StateCodes();

private:
    QWidget *CreatePersonalTab(Kind kind);
    QWidget *CreateResidentialTab();
    // Tab takes the focus through `order`: the controls as laid out, row by row.
    static void ChainFocus(const QWidgetList &order);
    QLineEdit *NewEdit(const QString &field, QWidget *parent, bool sizedToField);
    QLineEdit *NewDateEdit(QWidget *parent);
    QComboBox *NewStateBox(const QString &field, QWidget *parent);
    QWidget *NewOptions(const QString &field, const QString &title,
                        const QList<QPair<QString, QString>> &captionsAndCodes, QWidget *parent);
    // Writes a value typed or clicked in a control to the current row.
    void Write(const QString &field, const QVariant &value);
    void ApplyReadOnly();
    bool eventFilter(QObject *watched, QEvent *event) override;

    records::TTable &table_;
    QString birthStateField_;
    bool autoEdit_ = true;
    bool loading_ = false;  // the controls are being filled from the row: nothing is written
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QComboBox *> stateBoxes_;
    QHash<QString, QButtonGroup *> options_;
};

}  // namespace orvia
