/*
 * Produces a measured exam from a cornea description by rendering it frontally with the virtual
 * instrument at the given target distance and lids, then running the ring processing with the same
 * scale and z0. It flags a frame that is not usable and returns its meridian grids and ring
 * counts.
 */
#include "RenderedCornea.h"

#include "RingProcessing.h"
#include "VirtualInstrument.h"

#include <gtest/gtest.h>

namespace orvia::lentara::testing {

RenderedExam Rendered(const std::string &cornea, double z0, double upperLid, double lowerLid) {
    instrument::CameraSettings camera;
    camera.mmPerPixel = kMmPerPixel;
    camera.z0 = z0;
    camera.upperLid = upperLid;
    camera.lowerLid = lowerLid;
    processing::InstallationSettings settings;
    settings.z0 = z0;
    const processing::FrameResult frame = processing::ProcessFrame(
        processing::ToGrey(instrument::RenderFrontal(*instrument::ParseCornea(cornea), {}, camera)), kMmPerPixel, settings);
    EXPECT_EQ(frame.code, processing::kUsable) << cornea;
    return {frame.m, frame.d, frame.counts};
}

}  // namespace orvia::lentara::testing
