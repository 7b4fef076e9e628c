// Runs the referee program as a user would and reads back its result lines.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace refereetest {

// For /bin/sh: the text as one word.
inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Game {
    std::map<std::string, std::string> fields; // key=value before " -- "
    std::string detail;                        // what a fault was, after " -- "
};

struct Run {
    std::vector<Game> games;
    std::vector<std::string> scores;
    std::vector<std::string> sprt; // with --sprt: a line a pair, then the verdict
    int exitCode = -1;
    double seconds = 0;
};

inline Game parseGame(const std::string& line) {
    Game g;
    size_t cut = line.find(" -- ");
    if (cut != std::string::npos) g.detail = line.substr(cut + 4);
    std::istringstream words(line.substr(0, cut));
    for (std::string w; words >> w;) {
        size_t eq = w.find('=');
        if (eq != std::string::npos) g.fields[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return g;
}

inline Run runReferee(const std::vector<std::string>& args) {
    std::string command = quote(REFEREE);
    for (const auto& a : args) command += " " + quote(a);
    auto start = std::chrono::steady_clock::now();
    Run run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("game=", 0) == 0) run.games.push_back(parseGame(line));
        if (line.rfind("score ", 0) == 0) run.scores.push_back(line);
        if (line.rfind("sprt ", 0) == 0) run.sprt.push_back(line);
    }
    return run;
}

// A fresh folder below the system's temporary one; empty when none can be made.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace refereetest
