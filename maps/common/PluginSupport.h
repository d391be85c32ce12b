// What the entry points of every map plug-in share: a Qt application object when the host
// has none, failure reporting, the module description and the thumbnail renderer.
#pragma once

#include "EntryPoint.h"
#include "MapModule.h"
#include "MapTypes.h"
#include "Thumbnail.h"
#include "orvia_abi.h"

#include <string>
#include <vector>

namespace orvia::maps {

using ui::EntryPointApplication;
using ui::RunEntryPoint;

// Writes the module's description lines (CR LF after each) into `info`.
int32_t WriteModuleInfo(OrviaStream *info, const std::vector<std::string> &lines);

// The thumbnail entry point: computes the map, fills `summary` with the 3 mm keratometry and
// the maximum power, and writes the 640 x 480 thumbnail into `outImage` as a bitmap.
int32_t Visualize(const MapModuleKind &kind, void *hostWindow, OrviaStream *outImage, OrviaStream *eyeImage,
                  double centreX, double centreY, const OrviaMeridianGrid m, const OrviaMeridianCounts counts,
                  const OrviaMeridianGrid d, const OrviaPupilBox pupil, OrviaKeratometrySummary *summary,
                  double correctionFactor);

// What Visualize does with the exam once copied and checked: the module's exam (its target at
// `z0`), the map, the summary when asked for, and the thumbnail into `outImage` when given.
void VisualizeExam(const MapModuleKind &kind, MapExam exam, double z0, OrviaStream *outImage,
                   OrviaKeratometrySummary *summary);

// Writes the image into the stream from position 0 as a 32-bit bottom-up bitmap, and leaves
// the stream at position 0.
void WriteBitmap(OrviaStream *stream, const QImage &image);

// The directory of the running program, where the level file goes.
std::string ProgramDirectory();

}  // namespace orvia::maps
