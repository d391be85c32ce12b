// What the tests of the comparison plug-ins hand to their entry points: the exams as the
// interface arrays, text lists as streams, and the page count of a written PDF.
#pragma once

#include "CompareFixtures.h"
#include "MemoryStream.h"
#include "TextList.h"
#include "orvia_abi.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <utility>

#include <string>
#include <vector>

namespace orvia::compare::testing {

struct InterfaceExams {
    std::vector<ExamGrids> grids;
    TMatrizesAngAnel m, d;
    TMatrizesAng counts;
    TMatPup pupils;
    explicit InterfaceExams(std::vector<ExamGrids> exams) : grids(std::move(exams)) {
        for (const ExamGrids &g : grids) {
            m.push_back(g.m);
            d.push_back(g.d);
            counts.push_back(g.counts);
            pupils.push_back(PupilBox{});
        }
    }
};

inline MemoryStream LinesStream(const std::vector<std::string> &lines) {
    MemoryStream stream;
    WriteLines(stream.stream(), lines);
    return stream;
}

inline int PdfPageCount(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(
        QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The size of the first page of a PDF in points (A4 landscape: 842 x 595), from its MediaBox.
inline QSizeF PdfPageSize(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"))
            .match(QString::fromLatin1(file.readAll()));
    return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()) : QSizeF();
}

// Runs `act` on the next modal window once it is shown (a wizard or a map window run by a
// library's entry point); the window is closed after `act` when it is still open.
inline void WhenModal(const std::function<void(QWidget *)> &act) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
        if (modal->isVisible()) modal->close();
    });
    timer->start(10);
}

// The drop-down list under the caption `caption` of a wizard.
inline QComboBox *ListUnder(QWidget *wizard, const QString &caption) {
    for (QLabel *label : wizard->findChildren<QLabel *>())
        if (label->text() == caption) return qobject_cast<QComboBox *>(label->buddy());
    return nullptr;
}

inline void Choose(QComboBox *list, const QString &text) {
    if (list) list->setCurrentIndex(list->findText(text));
}

// ProcessaMapas of a comparison library with `count` exams and no arrays at all: the message
// it shows (its box answered) and its result.
inline std::pair<QString, int32_t> RefusedCount(OrviaProcessaMapasFn processa, int32_t count) {
    QString message;
    WhenModal([&](QWidget *box) {
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (!label->text().isEmpty()) message += label->text();
    });
    MemoryStream choice = LinesStream({"Axial"});
    const OrviaDeviceParams params{2, 0.024, -120};
    const int32_t result = processa(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, count, choice.stream(), &params);
    return {message, result};
}

// The text of the label named `name` in `window`, or "(none)".
inline QString LabelText(QWidget *window, const char *name) {
    const auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(none)");
}

}  // namespace orvia::compare::testing
