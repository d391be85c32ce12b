// An installation in a temporary directory for the calibration dialog: "ORVIA.INI" naming
// the capture and processing libraries, the data directory with its "Calibração"
// subdirectory, and the operator's answers recorded.
#pragma once

#include "Calibracao.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "TextList.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace orvia::testing {

struct CalibrationWindow : ::testing::Test {
    TempDir dir;
    ScriptedUi ui;
    std::unique_ptr<TfrmCalib> form;

    std::filesystem::path calibrationDir() const { return dir.path() / "dados" / "Calibração"; }
    std::string iniPath() const { return dir / "ORVIA.INI"; }

    void Install(const std::string &capture, const std::string &processing, bool withCalibrationDir = true,
                 const std::string &lastCalibration = "05/03/2024 14:30:00") {
        dir.Write("ORVIA.INI", "[ORVIA]\r\nTIPO=2\r\nFATORCORRECAO=0.024\r\n[DIRETORIOS]\r\nDIRCT=" +
                                   (dir.path() / "dados").string() + "\r\n[MODULOS]\r\nDIGITALIZACAO=" + capture +
                                   "\r\nPROCESSAMENTO=" + processing + "\r\nULTIMACALIB=" + lastCalibration + "\r\n");
        std::filesystem::create_directories(dir.path() / "dados");
        if (withCalibrationDir) std::filesystem::create_directories(calibrationDir());
        form = std::make_unique<TfrmCalib>(QString::fromStdString(dir.path().string()), nullptr);
        form->show();
    }

    QPushButton *Button(const char *name) const { return form->findChild<QPushButton *>(name); }
    QString Text(const char *name) const {
        if (auto *button = form->findChild<QPushButton *>(name)) return button->text();
        return form->findChild<QLabel *>(name)->text();
    }
    void Click(const char *name) const { Button(name)->click(); }
    // Which of sphere 1..4's widgets named `prefix`N are shown, as "1100" and the like.
    std::string Shown(const char *prefix) const {
        std::string shown;
        for (int k = 1; k <= 4; ++k)
            shown += form->findChild<QWidget *>(QStringLiteral("%1%2").arg(prefix).arg(k))->isVisibleTo(form.get()) ? '1' : '0';
        return shown;
    }
    bool FileSaved(int sphere) const { return std::filesystem::exists(calibrationDir() / (std::to_string(sphere) + ".txt")); }
};

}  // namespace orvia::testing
