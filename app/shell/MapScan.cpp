/*
 * Builds the map toolbar and the plug-in catalogue from the library files of the map directory.
 * Each library is loaded only long enough to write its description into a memory stream, which is
 * read back as lines before the library is released. The first two lines give the button's hint
 * and kind, and a description of exactly four lines also adds a catalogue entry. A bitmap with the
 * same name beside the library supplies the button's two pictures. A separate start-up helper
 * deletes an older differential library when the newer one is present.
 */
#include "MapScan.h"

#include "Binding.h"
#include "MemoryStream.h"
#include "NumberFormat.h"
#include "TextList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvia {

namespace {

// Cuts the two 24 x 24 halves of a 48 x 24 picture, magenta made transparent.
void CutPictures(const QString &path, MapButton &button) {
    QImage picture(path);
    // A missing, unreadable or too small picture leaves both button images null; anything beyond
    // 48 x 24 is ignored.
    if (picture.isNull() || picture.width() < 48 || picture.height() < 24) return;
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // After conversion every pixel is opaque, so masking off the alpha byte compares only the
    // colour; pure magenta becomes fully transparent black.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFFu) == 0xFF00FFu) picture.setPixel(x, y, 0x00000000u);
    // The left half is the highlighted picture and the right half the normal one.
    button.highlighted = picture.copy(0, 0, 24, 24);
    button.normal = picture.copy(24, 0, 24, 24);
}

}  // namespace

MapScanResult ScanMapDirectory(const QString &mapDirectory) {
    MapScanResult result;
    const QDir directory(mapDirectory);
    // The empty path is checked on its own because a QDir built from an empty path refers to the
    // current directory.
    if (mapDirectory.isEmpty() || !directory.exists()) return result;
    const QString suffix = LibrarySuffix();
    QStringList names;
    for (const QString &name : directory.entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (name.endsWith(suffix) && name != QStringLiteral("Ortaxia") + suffix) names.append(name);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });

    // Handled from the last name to the first; each new button goes to the start of the
    // toolbar, so the buttons end up in ascending order and the catalogue in descending order.
    std::vector<MapButton> newestFirst;
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        InfoDLL probe;
        // A library that does not load with the info export gives neither a button nor a catalogue
        // entry.
        if (!probe.Load(directory.filePath(*it), InfoDLL::kMapInfo)) continue;
        MemoryStream info;
        probe.Describe(info.stream());
        const std::vector<std::string> lines = ReadLines(info.stream());
        probe.Release();

        // Missing lines read as empty, so a one-line description still gives a button, with
        // singleMap false.
        const auto line = [&](std::size_t i) { return i < lines.size() ? QString::fromStdString(lines[i]) : QString(); };
        if (lines.size() == 4) {
            int32_t kind = 0;
            // An unparseable kind counts as 0, which leaves an empty kind text in the catalogue.
            if (!TryParseInteger(lines[1], kind)) kind = 0;
            result.catalogue << line(0) << (kind == 1 ? QStringLiteral("Simples") : kind == 2 ? QStringLiteral("Wizard") : QString())
                             << line(2) << line(3);
        }
        // "Axial" + suffix gives the caption "Axial"; the kind must be exactly "1", so " 1" or
        // "01" makes a comparison button.
        MapButton button{it->left(it->size() - suffix.size()), line(0), line(1) == QStringLiteral("1"), {}, {}};
        const QString picture = directory.filePath(button.caption + QStringLiteral(".bmp"));
        if (QFileInfo::exists(picture)) CutPictures(picture, button);
        newestFirst.push_back(std::move(button));
    }
    // Reversing the descending list gives the ascending order of the toolbar.
    result.buttons.assign(newestFirst.rbegin(), newestFirst.rend());
    return result;
}

void RemoveOutdatedDifferential(const QString &mapDirectory) {
    QDir directory(mapDirectory);
    const QString suffix = LibrarySuffix();
    // The older file is removed only when both files are present; a lone "Dif" library is kept.
    if (directory.exists(QStringLiteral("Diferencial") + suffix) && directory.exists(QStringLiteral("Dif") + suffix))
        directory.remove(QStringLiteral("Dif") + suffix);
}

}  // namespace orvia
