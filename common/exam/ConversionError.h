// Raised when a text does not convert to the number or date it should hold.
#pragma once

#include <stdexcept>
#include <string>

namespace orvia {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when a file cannot be created, written or read.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvia
