// The brain libraries against the one list of exports in brain.h: the shipped brain
// and the recording brain export every name on it, and the shipped brain's version
// script lets out exactly those.
#include "brain.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> listed() {
    return {std::begin(brain::kExportNames), std::end(brain::kExportNames)};
}

// The names after "global:" and before "local:".
std::set<std::string> versionScriptNames() {
    std::ifstream in(EXPORTS_MAP);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), "");
    auto global = script.find("global:"), local = script.find("local:");
    EXPECT_NE(global, std::string::npos);
    EXPECT_NE(local, std::string::npos);
    std::string names = script.substr(global + 7, local - global - 7);
    std::set<std::string> found;
    std::regex word(R"([A-Za-z_][A-Za-z0-9_]*)");
    for (std::sregex_iterator it(names.begin(), names.end(), word), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

struct Library {
    explicit Library(const char* path) : handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(handle, nullptr) << ::dlerror();
    }
    ~Library() {
        if (handle) ::dlclose(handle);
    }
    bool exports(const std::string& name) const {
        return handle && ::dlsym(handle, name.c_str()) != nullptr;
    }
    void* handle;
};

TEST(BrainExports, VersionScriptLetsOutTheListAndTheSearchLine) {
    std::set<std::string> wanted = listed();
    wanted.insert(brain::kInfoExport);
    EXPECT_EQ(versionScriptNames(), wanted);
}

TEST(BrainExports, EveryBrainExportsTheList) {
    for (const char* path : {MIVO_LIBRARY, RECBRAIN_LIBRARY}) {
        Library library(path);
        for (const std::string& name : listed())
            EXPECT_TRUE(library.exports(name)) << path << ": " << name;
    }
}

TEST(BrainExports, OnlyTheShippedBrainTellsAboutItsSearch) {
    EXPECT_TRUE(Library(MIVO_LIBRARY).exports(brain::kInfoExport));
    EXPECT_FALSE(Library(RECBRAIN_LIBRARY).exports(brain::kInfoExport));
}

} // namespace
