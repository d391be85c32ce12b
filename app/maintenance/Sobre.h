// The about box "Sobre o Topógrafo de Córnea ...": the program's version by device model and
// the description and version of the capture and ring-processing libraries.
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;

namespace orvia::maintenance {

inline const QString kNotAvailable = QStringLiteral("- - -");

// The version text of device model `model` (TIPO): the instruments' releases, the program's
// own version for the virtual instrument; "- - -" for other codes.
QString VersionText(int model);

// The first two lines of the `Info` of the library at `path`; nothing when it does not load
// or lacks `Info`.
std::optional<QStringList> LibraryInfo(const QString &path);

class TfrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);

    // Fills the box as the main window does: the version by model, then the two lines of each
    // library (its labels stay "- - -" when it gave none).
    void Fill(int model, const std::optional<QStringList> &capture, const std::optional<QStringList> &processing);

private:
    QLabel *lblVersao_ = nullptr;
    QLabel *lblPlacas_ = nullptr;
    QLabel *lblVersaoCaptura_ = nullptr;
    QLabel *lblDescricaoProc_ = nullptr;
    QLabel *lblVersaoProc_ = nullptr;
};

}  // namespace orvia::maintenance
