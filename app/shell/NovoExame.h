// The new-exam assistant: for each eye, side by side, capture an image, find its rings, look
// at the map, and store the exam.
#pragma once

#include "AppConfig.h"
#include "ExamTypes.h"
#include "MemoryStream.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace orvia {

namespace records {
class TDMPrincipal;
}

inline const QString kExamSavedMessage = QStringLiteral("Exame gravado com sucesso");
inline const QString kDiscardExamQuestion = QStringLiteral("Descartar o exame não gravado?");

// Eye index 0 is the left eye ("OS"), 1 the right eye ("OD").
struct EyeWorkingSet {
    int step = 1;  // 1..4 the next step to run; 5 stored
    MemoryStream frontal;
    MemoryStream lateral;
    ExamData measures{};
};

class TfrmNovoExame : public QDialog {
    Q_OBJECT
public:
    // The exam is of the patients table's current patient.
    TfrmNovoExame(const QString &programDir, const AppConfig &config, records::TDMPrincipal &data,
                  QWidget *parent = nullptr);
    ~TfrmNovoExame() override;

    // True once an exam was stored while the window was shown.
    bool saved() const { return saved_; }
    bool expanded() const { return expanded_; }
    const EyeWorkingSet &eye(int index) const { return eyes_.at(static_cast<std::size_t>(index)); }

    // The step engine: sets eye `index` to step `k` (kept within 1..5) and shows it.
    void SetStep(int index, int k);
    // "Executar" of an eye, and a click on one of its step labels (1..4).
    void Executar(int index);
    void LabelClicked(int index, int tag);

    QPushButton *executar(int index) const { return widgets_.at(static_cast<std::size_t>(index)).executar; }
    QLabel *stepLabel(int index, int tag) const { return widgets_.at(static_cast<std::size_t>(index)).labels.at(static_cast<std::size_t>(tag - 1)); }
    QLabel *checkMark(int index, int tag) const { return widgets_.at(static_cast<std::size_t>(index)).checks.at(static_cast<std::size_t>(tag - 1)); }
    QLabel *arrow(int index) const { return widgets_.at(static_cast<std::size_t>(index)).arrow; }
    QPlainTextEdit *diagnosis(int index) const { return widgets_.at(static_cast<std::size_t>(index)).diagnosis; }
    QPlainTextEdit *remarks(int index) const { return widgets_.at(static_cast<std::size_t>(index)).remarks; }
    QLabel *preview(int index) const { return widgets_.at(static_cast<std::size_t>(index)).preview; }
    // Why the last step of the eye failed, in one line (empty after a success).
    QLabel *refusal(int index) const { return widgets_.at(static_cast<std::size_t>(index)).refusal; }
    // An eye captured and not yet stored.
    bool HasUnsavedEye() const;
    QRadioButton *axial() const { return rbAxial_; }
    QRadioButton *tangencial() const { return rbTangencial_; }

protected:
    void showEvent(QShowEvent *event) override;
    // "Fechar", Esc and the title bar: asks before an unsaved eye is discarded.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct EyeWidgets {
        QWidget *panel = nullptr;
        std::array<QLabel *, 4> labels{};
        std::array<QLabel *, 4> checks{};
        QLabel *arrow = nullptr;
        QPushButton *executar = nullptr;
        QLabel *refusal = nullptr;
        QLabel *preview = nullptr;
        QWidget *notes = nullptr;
        QPlainTextEdit *diagnosis = nullptr;
        QPlainTextEdit *remarks = nullptr;
    };

    QWidget *CreateEyePanel(int index);
    void SetExpanded(bool expanded);
    void PlaceItems();
    bool Capture(int index);
    bool DetectRings(int index);
    bool ShowMap(int index);
    bool Save(int index);
    QStringList PatientHeader(int index) const;

    QString programDir_;
    const AppConfig &config_;
    records::TDMPrincipal &data_;
    std::array<EyeWorkingSet, 2> eyes_;
    std::array<EyeWidgets, 2> widgets_;
    QLabel *intro_ = nullptr;
    QLabel *note_ = nullptr;
    QFrame *verticalLine_ = nullptr;
    QFrame *lowerLine_ = nullptr;
    QLabel *mapsCaption_ = nullptr;
    QPushButton *close_ = nullptr;
    QRadioButton *rbAxial_ = nullptr;
    QRadioButton *rbTangencial_ = nullptr;
    bool saved_ = false;
    bool expanded_ = false;
};

}  // namespace orvia
