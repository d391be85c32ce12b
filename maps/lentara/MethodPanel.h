// The method panel of the fitting window: the three lens sources with their colour strips,
// the trial-lens chooser of the catalogue, the refraction and prescription boxes, the apical
// clearance, a copy of the keratometry, "Atualizar" and "Fechar".
#pragma once

#include <QFrame>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvia::lentara {

enum class FitMethod { None = 0, TrialLens = 1, Refraction = 2, Prescription = 3 };

class MethodPanel : public QFrame {
    Q_OBJECT
public:
    // `chooser` is the catalogue's read-only lens chooser, placed in the panel (may be null).
    MethodPanel(QWidget *chooser, QWidget *parent = nullptr);

    FitMethod method() const { return method_; }
    // Makes `method` the only pressed button, its strip blue and the others grey.
    void Choose(FitMethod method);

    QToolButton *methodButton(FitMethod method) const;
    QFrame *strip(FitMethod method) const;
    QLineEdit *box(const char *name) const;  // by object name: "edtRefEsf", ..., "edtLivApical"
    QPushButton *updateButton() const { return update_; }
    QPushButton *closeButton() const { return close_; }
    // The three keratometry lines of the window, repeated here.
    void SetKeratometry(const std::array<QString, 3> &lines);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FitMethod method_ = FitMethod::None;
    std::array<QToolButton *, 3> buttons_{};
    std::array<QFrame *, 3> strips_{};
    std::array<QLabel *, 3> keratometry_{};
    QPushButton *update_ = nullptr;
    QPushButton *close_ = nullptr;
};

}  // namespace orvia::lentara
