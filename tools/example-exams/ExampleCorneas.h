// The model eyes behind the thirty example exams of the "Exemplos" tab.
#pragma once

#include <string>
#include <vector>

namespace orvia::examples {

struct ExampleEye {
    std::string name;        // "Central01" .. "Normal06"
    std::string cornea;      // the virtual instrument's cornea text
    double upperLid = 0.0;   // eyelid edges, mm from the apex
    double lowerLid = 0.0;
};

// Central and peripheral keratoconus, regular (with-the-rule, against-the-rule, oblique) and
// irregular astigmatism, normal corneas; 01 to 04 right eyes, 05 and 06 left eyes, whose
// corneas are mirror images of right ones (x and axes reflected about the vertical).
std::vector<ExampleEye> ExampleEyes();

}  // namespace orvia::examples
