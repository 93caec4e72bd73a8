/*
 * Copies the fixture content into a temporary folder when constructed, lets a test add or
 * overwrite files there, and deletes the folder when destroyed.
 */
#pragma once
// A writable copy of the fixture content, for tests that break or add files.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "beacon.h"

namespace fixture {

class TempContent {
public:
    TempContent() {
        // The running test supplies part of the folder name, so an instance can be made only
        // inside a test. The process id keeps parallel runs apart.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("wk_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(FixtureContent(), dir_, std::filesystem::copy_options::recursive);
    }
    ~TempContent() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a load reads it.
        std::ofstream(dir_ / rel) << text;
    }
    std::string root() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace fixture
