/*
 * Rewrites a copied exam's powers for the module that maps it, and reads the target's axial offset
 * from the installation's ini file. The tangential conversion runs in place first. The
 * instantaneous and refractive branches then each rebuild the corneal profile from the ring radii
 * with the target at z0, and overwrite every meridian's ring count and powers. The refractive
 * branch also switches the radius constant and can hand its trace out.
 */
#include "ModuleExam.h"

#include "IniFile.h"
#include "Instantaneous.h"
#include "Refraction.h"
#include "Tangential.h"

#include <filesystem>
#include <memory>

namespace orvia::maps {

void PrepareModuleExam(const MapModuleKind &kind, MapExam &exam, double z0, std::shared_ptr<const RefractionTrace> *kept) {
    if (kind.tangential) ConvertToTangential(exam.d, exam.m, exam.counts, exam.mmPerPixel);
    if (kind.instantaneous) {
        const PlacidoTarget target = BuildPlacidoTarget(z0);
        const auto profile = std::make_unique<CornealProfile>(ReconstructProfile(target, exam.m, exam.counts, exam.mmPerPixel));
        const auto rings = std::make_unique<InstantaneousRings>(InstantaneousPowers(*profile, target, exam.d));
        for (std::size_t k = 0; k < kMeridians; ++k) {
            exam.counts[k] = rings->counts[k];
            // Rings past the new count are zeroed so the map reads them as having no value; ring
            // counts[k] itself keeps its power (<=).
            for (int j = 0; j < kRings; ++j) exam.d[k][j] = j <= rings->counts[k] ? rings->power[k][j] : 0.0;
        }
        // The early return means a kind flagged both instantaneous and refractive gets only the
        // instantaneous powers.
        return;
    }
    if (!kind.refractive) return;
    const auto profile = std::make_unique<CornealProfile>(ReconstructProfile(BuildPlacidoTarget(z0), exam.m, exam.counts, exam.mmPerPixel));
    const auto trace = std::make_shared<RefractionTrace>(TraceRefraction(*profile, exam.d));
    for (std::size_t k = 0; k < kMeridians; ++k) {
        exam.counts[k] = trace->counts[k];
        for (int j = 0; j < kRings; ++j) exam.d[k][j] = j <= trace->counts[k] ? trace->power[k][j] : 0.0;
    }
    exam.radiusConstant = kFocalPowerConstant;
    if (kept) *kept = trace;
}

double InstallationZ0(const std::string &programDirectory) {
    const std::filesystem::path ini = std::filesystem::path(programDirectory) / "ORVIA.INI";
    // With no ini file, or no z0 entry in it, the offset is -120.
    if (!std::filesystem::exists(ini)) return -120.0;
    return IniFile(ini.string()).ReadFloat("ORVIA", "z0", -120.0);
}

}  // namespace orvia::maps
