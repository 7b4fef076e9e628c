// The program binds whatever brain library sits beside it, and nothing else.
#include "sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>

using blackbox::Sandbox;

namespace {

TEST(BrainBinding, MissingLibraryStopsTheProgramBeforeAnyCommand) {
    Sandbox box;
    // The sandbox has already copied the library in, so it has to be taken away again.
    std::filesystem::remove(box.brainPath());
    auto r = box.run("ABOUT\n");
    EXPECT_NE(r.exitCode, 0);
    // Empty output shows that ABOUT was not answered.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(box.brainPath().filename().string()), std::string::npos) << r.err;
}

TEST(BrainBinding, LibraryIsFoundBesideTheProgramNotInTheWorkingFolder) {
    Sandbox box;
    std::filesystem::create_directory(box.dir() / "w");
    // The library now lies in the folder the program starts in, where a search of the current
    // directory would find it.
    std::filesystem::rename(box.brainPath(), box.dir() / "w" / box.brainPath().filename());
    blackbox::RunOptions options;
    options.workDir = "w";
    auto r = box.run("ABOUT\n", options);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
}

} // namespace
