// The pictures of the exam explorer: the content list's large icons and the toolbar icons,
// drawn at run time so they stay sharp at any scale.
#pragma once

#include <QIcon>

namespace orvia::art {

enum class ExplorerPicture {
    Patient,     // a patient or an example category
    Exam,        // an exam of kind "T" (and the example exams)
    OtherExam,   // an exam of kind "O"
    Up,          // "Um nível acima"
    NewPatient,
    EditPatient,
    DeletePatient,
    FindPatient,
    NewExam,
    DeleteExam,
    Report,
    Export,
    Map,         // a map plug-in without a picture of its own
};

QIcon ExplorerIcon(ExplorerPicture picture, int size);

}  // namespace orvia::art
