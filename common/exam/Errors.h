// The errors the exam files, the configuration and the conversions raise.
#pragma once

#include <stdexcept>
#include <string>

namespace orvia {

// A text that does not convert to the number or date it should hold.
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
