// The calibration dialog: the four reference spheres are captured and measured one after
// the other, each measurement stored as a sphere file in the calibration directory; once
// all four are done the coefficients are fitted, "Coef.txt" is written and the date of the
// calibration goes to "ORVIA.INI".
#pragma once

#include "CalibrationSpheres.h"
#include "MemoryStream.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace orvia {

class TfrmCalib : public QDialog {
    Q_OBJECT
public:
    // Reads "ORVIA.INI" of `programDir`: FATORCORRECAO, DIRCT, the capture and processing
    // library paths and ULTIMACALIB.
    TfrmCalib(const QString &programDir, QWidget *parent = nullptr);
    ~TfrmCalib() override;

    static const QString kCaptureMissingMessage;     // error 300
    static const QString kProcessingMissingMessage;  // error 301
    static const QString kSuccessMessage;

    // The radius text of sphere 1..4 with the program's decimal separator ("7.73").
    static QString RadiusText(int sphere);

    int currentSphere() const { return current_; }
    // 1..5; 5 means all four spheres are done and the button saves the calibration.
    void SetCurrentSphere(int sphere);
    // The time of the last calibration: as read at creation, or of the one just saved.
    QDateTime lastCalibration() const { return lastCalibration_; }
    QString calibrationDirectory() const { return calibrationDir_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void CreateControls();
    void ProcessClick();
    void ProcessSphere();
    void SaveCalibration();
    // The first sphere current, no check marks, the last calibration's date.
    void StartOver();
    void ShowCheckMarks(int upTo);
    void ShowLastCalibration();

    QString programDir_;
    QString configPath_;
    QString capturePath_;
    QString processingPath_;
    QString calibrationDir_;
    double correctionFactor_ = 0.0;
    QDateTime lastCalibration_;
    int current_ = 1;

    MemoryStream frontal_;
    MemoryStream lateral_;
    MemoryStream result_;

    QWidget *picture_ = nullptr;
    std::array<QWidget *, kCalibrationSphereCount> outlines_{};
    std::array<QLabel *, kCalibrationSphereCount> checks_{};
    QLabel *lblRaio_ = nullptr;
    QLabel *lblUltimaCalib_ = nullptr;
    QPushButton *btnProcessar_ = nullptr;
    QPushButton *btnAnterior_ = nullptr;
    QPushButton *btnProxima_ = nullptr;
    QPushButton *btnFechar_ = nullptr;
    QPushButton *btnAjuda_ = nullptr;
};

}  // namespace orvia
