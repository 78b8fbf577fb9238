#pragma once
// A value the operation needs is missing: no page, no page map, no document.
#include <stdexcept>

class NilObjectException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
