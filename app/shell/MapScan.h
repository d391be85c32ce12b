// The scan of the map directory: every map plug-in found there becomes a button of the exam
// explorer's map toolbar and, when it describes itself in four lines, an entry of the
// plug-in catalogue that the tools window lists.
#pragma once

#include "LibraryBinding.h"  // LibrarySuffix

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvia {

struct MapButton {
    QString caption;      // the file name without its suffix
    QString hint;         // the plug-in's description
    bool singleMap;       // its kind is exactly "1": opens one exam; otherwise a comparison
    QImage normal;        // 24 x 24 pictures from NAME.bmp beside the library, magenta
    QImage highlighted;   // transparent; null when there is no picture file
};

struct MapScanResult {
    // Four texts per plug-in with a four-line description: description, "Simples" / "Wizard"
    // / "" by kind, number of maps, version; in descending name order.
    QStringList catalogue;
    // The buttons left to right: ascending name order, ignoring case.
    std::vector<MapButton> buttons;
};

// Scans `mapDirectory`: every "*" + suffix entry except "Ortaxia" + suffix (exact case) that
// loads and exports InfoMapa. Entries that do not load or lack it are skipped silently; an
// empty or missing directory gives no buttons and an empty catalogue.
MapScanResult ScanMapDirectory(const QString &mapDirectory);

// Start-up housekeeping: removes "Dif" + suffix when "Diferencial" + suffix is also in the
// map directory (an older file of the differential map that must not load beside it).
void RemoveOutdatedDifferential(const QString &mapDirectory);

}  // namespace orvia
