# The sources of orvia_optics (relative to maps/common), one list for the main build and the
# fuzz targets' separate build (tests/fuzz).
set(ORVIA_OPTICS_SOURCES
  ElevationRings.cpp
  Instantaneous.cpp
  PlacidoTarget.cpp
  ProfileReconstruction.cpp
  Refraction.cpp
  VectorState.cpp)
