// The patient of an exam file of the installation, as the explorer names it to a comparison.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace orvia::records {
class TDMPrincipal;
}

namespace orvia::cli {

class InstallationExams {
public:
    // The tables in `databaseDir` (none when they are not there) and the exams' directory.
    InstallationExams(const QString &databaseDir, const QString &examsDir);
    ~InstallationExams();

    // The seven header lines of a patient exam (its patient's name, code and RG, the eye in
    // words, date, time and responsible physician) when `examPath` is EXAMES/patient/code and
    // the tables hold that exam of that patient; empty otherwise.
    QStringList Header(const std::string &examPath) const;

private:
    QString examsDir_;
    std::unique_ptr<records::TDMPrincipal> data_;
};

}  // namespace orvia::cli
