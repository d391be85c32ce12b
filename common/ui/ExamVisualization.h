// A stored exam measured by a single-map plug-in's thumbnail entry point (Visualizar): the
// explorer's thumbnail and the findings of a new report read the exam files the same way and
// get the picture and the keratometry summary from the same call.
#pragma once

#include "ExamFiles.h"
#include "ExamTypes.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvia::ui {

// True when the a, m and d files all exist.
bool ExamFilesExist(const ExamPaths &paths);

// Reads the a, then the m, then the d file into `exam`, the order of the map openers, and
// checks the exam (ExamCheck.h). A file that fails part-way (a value that does not convert, a
// file gone since the check) or an exam that fails the check (a value out of its range) is shown
// by the general error handler after `beforeError` has run (it hides a wait box), and the
// result is false.
bool ReadExamForMap(const ExamFiles &files, const ExamPaths &paths, ExamData &exam, QWidget *host,
                    const std::function<void()> &beforeError = {});

struct Visualization {
    int32_t result = 0;            // what Visualizar returned (below 0: it failed)
    KeratometrySummary summary{};  // as the plug-in filled it
    QImage picture;                // the thumbnail; null when the plug-in drew none
};

// Loads the single-map plug-in at `libraryPath`, calls its Visualizar on `exam` (the window
// handle `host`, no eye image) and releases it. Nothing when the library does not load or
// has no Visualizar.
std::optional<Visualization> Visualize(const QString &libraryPath, QWidget *host, const ExamData &exam,
                                       double correctionFactor);

}  // namespace orvia::ui
