/*
 * Reads a stored exam and measures it through a single-map plug-in. ExamFilesExist checks the
 * three files, and ReadExamForMap fills an ExamData and reports any read or check failure.
 * Visualize hands that data to the plug-in's Visualizar, which writes into a memory stream;
 * PictureOf decodes that stream as a BMP into a QImage.
 */
#include "ExamVisualization.h"

#include "Binding.h"
#include "Bmp.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "MemoryStream.h"

#include <QFileInfo>

#include <cstring>

namespace orvia::ui {

namespace {

QImage PictureOf(MemoryStream &stream) {
    // Reads from the first byte, whatever position the plug-in's writes left the stream at.
    stream.Seek(0);
    const std::optional<Bitmap> bitmap = DecodeBmp(ReadAllBytes(stream.stream()));
    // Undecodable bytes or a zero or negative size give a null image, which the caller sees as no
    // thumbnail.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return {};
    QImage picture(bitmap->width, bitmap->height, QImage::Format_RGB32);
    // Row y of the packed bitmap starts at pixel y * width and is copied into QImage's own row
    // storage; for example, row 2 of a 100-wide picture starts at pixel 200.
    for (int y = 0; y < bitmap->height; ++y)
        std::memcpy(picture.scanLine(y), &bitmap->pixels[static_cast<std::size_t>(y) * bitmap->width],
                    static_cast<std::size_t>(bitmap->width) * sizeof(uint32_t));
    return picture;
}

}  // namespace

bool ExamFilesExist(const ExamPaths &paths) {
    for (const std::string *path : {&paths.a, &paths.m, &paths.d})
        if (!QFileInfo(QString::fromStdString(*path)).isFile()) return false;
    return true;
}

bool ReadExamForMap(const ExamFiles &files, const ExamPaths &paths, ExamData &exam, QWidget *host,
                    const std::function<void()> &beforeError) {
    try {
        // a, m, then d, and the exam's check: a bad value is reported here (file, line and
        // meridian) and never reaches a plug-in.
        files.ReadCheckedExam(paths, exam);
        return true;
    } catch (const ConversionError &error) {
        // Runs before the error box so that whatever `beforeError` hides is gone before the modal
        // box appears.
        if (beforeError) beforeError();
        ReportError(host, error);
    } catch (const FileError &error) {
        if (beforeError) beforeError();
        ReportError(host, error);
    }
    return false;
}

std::optional<Visualization> Visualize(const QString &libraryPath, QWidget *host, const ExamData &exam,
                                       double correctionFactor) {
    MapaDLL library;
    if (!library.Load(libraryPath) || !library.Visualizar) return std::nullopt;
    MemoryStream out;
    Visualization result;
    result.result = library.Visualizar(host, out.stream(), nullptr, exam.centre.x, exam.centre.y, exam.m.rows,
                                       exam.counts.values, exam.d.rows, exam.pupil.values, &result.summary,
                                       correctionFactor);
    // The library is released as soon as the call returns; the picture is decoded afterwards from
    // the stream the plug-in filled.
    library.Release();
    result.picture = PictureOf(out);
    return result;
}

}  // namespace orvia::ui
