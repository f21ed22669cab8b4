// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks of the fuzz exercises: a broken expectation throws ExerciseFailure naming the
// file, the line and the condition; the fuzz targets abort on it (so libFuzzer keeps the
// input), the tests that replay saved inputs report it.

#include <stdexcept>
#include <string>

namespace kavri::exercise {

class ExerciseFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void checkFailed(const char *what, const char *file, int line) {
    std::string name = file;
    name.erase(0, name.find_last_of('/') + 1);
    throw ExerciseFailure(name + ":" + std::to_string(line) + ": " + what);
}

} // namespace kavri::exercise

#define KAVRI_CHECK(cond)                                                                                    \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::kavri::exercise::checkFailed(#cond, __FILE__, __LINE__);                                       \
    } while (0)
