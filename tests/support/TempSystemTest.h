#pragma once

#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {

// The base of the tests that work in a temporary system: a world with one drive and its file
// services. The drive's letter is the world's choice (C: on Linux); `dos` names a path on it.
class TempSystemTest : public ::testing::Test {
protected:
    TempSystem world;
    char letter = world.freeLetter();
    fs::path c = world.drive(letter);
    SystemFileServices& files = world.files();

    std::string dos(std::string_view rest = {}) const { return dosPath(letter, rest); }
    // A settings text written for drive C:, on the world's drive.
    std::string onDrive(std::string text) const { return onDriveOf(letter, std::move(text)); }
};

} // namespace tavirel::test
