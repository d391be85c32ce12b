// The subcommands of orvia-cli. Each returns the process's exit status: 0 on success, 2 on
// bad arguments or unreadable input (after one line on stderr).
#pragma once

#include <string>
#include <vector>

namespace orvia::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitRefused = 3;  // process: the library found no usable exam in the image
inline constexpr int kExitSomeFailed = 1;  // several exams or frames: at least one failed

// Prints "orvia-cli: <message>" as one line on stderr and returns kExitBadInput.
int Fail(const std::string &message);

// read-exam DIR/NAME: the three exam files as one JSON object.
int ReadExamCommand(const std::vector<std::string> &arguments);

// summary --plugin PATH --exam DIR/NAME --factor F [--thumbnail OUT.bmp]: the plug-in's
// Visualizar on the exam; the keratometry summary as one JSON object, the thumbnail on request.
// With several --exam, or --list FILE (one exam a line): one object per line, each with "exam",
// the thumbnails as DIR/NAME.bmp in the directory --thumbnail names; a failing exam gives
// {"exam":..., "error":...} and the run goes on, ending with kExitSomeFailed.
int SummaryCommand(const std::vector<std::string> &arguments);

// process FRONTAL.bmp --factor F --out DIR/NAME [--library PATH]: ProcessaImagem of the
// installation's ring-processing library (or the one given) on the frame; writes NAMEm.txt,
// NAMEd.txt and NAMEa.txt in DIR. kExitRefused when the library returns other than 1.
// With several frames, or --list FILE (one frame a line), --out is a directory and each frame
// F.bmp gives the exam DIR/F: one JSON object per line, {"frame":..., "exam":DIR/F} or
// {"frame":..., "error":...}; the run goes on after a failure and ends with kExitSomeFailed.
int ProcessCommand(const std::vector<std::string> &arguments);

// report --plugin PATH --exam DIR/NAME --factor F --view N --pdf OUT.pdf: the plug-in's
// RelatorioPDF on the exam, view N (1..6) of the printed map report as a PDF file.
int ReportCommand(const std::vector<std::string> &arguments);

// simulate --cornea CORNEA --out FRONTAL.bmp [--lateral LATERAL.bmp] [--offset X,Y,Z]
// [--lids UPPER,LOWER] [--seed N]: the virtual instrument's frontal (and lateral) image of a
// model cornea, the eye offset by X, Y, Z mm, eyelid edges UPPER and LOWER mm from the apex,
// sensor noise from seed N (0: none).
int SimulateCommand(const std::vector<std::string> &arguments);

// capture --eye 1|2 --out DIR [--library PATH] [--caption TEXT]: the installation's capture
// module (or the one given) for the left (1) or right (2) eye; the accepted frames as
// DIR/frontal.bmp and DIR/lateral.bmp. kExitRefused when no frame was accepted.
int CaptureCommand(const std::vector<std::string> &arguments);

// findings --od DIR/NAME|none --os DIR/NAME|none [--tangential] --factor F [--maps DIR]: the
// opening texts of a new report for those exams, measured by the Axial (or Tangencial) plug-in
// of the installation's map directory (or DIR), as one JSON object with the boxes "CE", "OD",
// "OS" and "CO" (an empty text for an eye of none).
int FindingsCommand(const std::vector<std::string> &arguments);

// migrate --to-postgresql|--to-sqlite [--ini ORVIA.INI]: the records of the installation's
// table files (BANCODADOS) copied to the server database [BANCO] names, or back, keys kept and
// checked; one JSON object per table ({"tabela", "registros", "ultimaChave"}). The target must
// hold no physician, patient, exam or report. ORVIA.INI's TIPO is left for the user to change.
int MigrateCommand(const std::vector<std::string> &arguments);

// elevation --exam DIR/NAME --factor F [--radius R]: the exam's ring elevations over the
// reference sphere (the mean axial radius, or R) with the installation's z0, as one JSON object:
// referenceRadius (mm), counts, and 360 x 17 arrays height (mm), cornea, sphere and elevation (µm).
int ElevationCommand(const std::vector<std::string> &arguments);

// refraction --exam DIR/NAME --factor F: the refractive power (D) and the retina-plane height
// (mm) of the axial ray at every ring, 360 x 17, with counts, as one JSON object.
int RefractionCommand(const std::vector<std::string> &arguments);

// difference --pre DIR/NAME --post DIR/NAME --factor F [--tangential]: the difference of two
// exams (post minus pre) as the comparison maps compute it, as one JSON object: mean, high,
// low, step and the 15 levels of its scale (null and empty without a valid ring beyond the
// apex), difference (360 x 17, D) and rings (the last ring used per meridian).
int DifferenceCommand(const std::vector<std::string> &arguments);

// compare --plugin PATH --exam DIR/NAME --exam DIR/NAME [--exam ...] --factor F [--tangential]
// [--absolute] --pdf OUT.pdf: the comparison module's printed page of those exams in that order
// (ComparacaoPDF, no wizard), as its wizard would have chosen them: axial or tangential powers,
// Duplo's absolute or relative scale, Mosaico's last follow-up as the healing exam. An exam of
// the installation (EXAMES/patient/code in its tables) is named as the explorer names it
// (patient, eye, date, time, physician); other exam files carry no patient. Exit 2 with one
// line when the count of exams does not fit the module.
int CompareCommand(const std::vector<std::string> &arguments);

// lens --exam DIR/NAME --factor F (--trial CODE | --refraction S,C,AXIS,DIAM |
// --prescription S,C,AXIS,DIAM,VD) [--clearance UM]: the lens of that method (a trial lens by
// its "Codigo" in the installation's catalogue) and the tear layer under it with the apical
// clearance UM (50 µm when not given), as one JSON object: BackRadius, BackPower, FrontRadius,
// FrontPower, LensPower, Diameter and tear (360 x 17, µm).
int LensCommand(const std::vector<std::string> &arguments);

// dicom (--exam-code N | --exam DIR/NAME --patient-name NAME --eye OD|OS [...]) --out DIR: the
// exam's corneal topography maps and its printed map report as DICOM files in DIR, their
// paths as one JSON object {"files": [...]} (DicomCommand.h).
int DicomCommand(const std::vector<std::string> &arguments);

// unscramble FILE.exp: the lines of an exam export file, unscrambled, one per line.
int UnscrambleCommand(const std::vector<std::string> &arguments);

}  // namespace orvia::cli
