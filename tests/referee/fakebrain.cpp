// A brain whose faults are made to order, for the referee's tests.
//   fakebrain [options] [x,y ...]
// It plays the first empty point of its list, then the first empty point of the
// board. Options:
//   --suggest          answer "SUGGEST x,y" and wait for PLAY
//   --fault KIND       after --after own moves (0): garbage, error, sleep, exit,
//                      taken, off, echo (a wrong echo to PLAY), quiet-start
//   --after N
//   --chatter          MESSAGE, DEBUG and blank lines before each move
//   --slow-first MS    sleep before the first move
//   --deaf-ms MS       drop lines that arrive within MS of a reply, as some brains do
//   --record FILE      append every byte received to FILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<int, int>;
using Clock = std::chrono::steady_clock;

struct Brain {
    bool suggest = false;
    std::string fault;
    int after = 0;
    bool chatter = false;
    int slowFirst = 0;
    int deafMs = 0;
    std::string record;
    std::vector<Point> list;
    std::ofstream recording;
    int size = 0;
    int played = 0;
    std::set<Point> taken;
    Clock::time_point lastReply{};
};

// The next line without its line end, recorded as it came.
bool next(Brain& b, std::string& line) {
    if (!std::getline(std::cin, line)) return false;
    if (b.recording.is_open()) b.recording << line << "\n" << std::flush;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

Point parsePoint(const std::string& text) {
    int x = 0, y = 0;
    std::sscanf(text.c_str(), "%d,%d", &x, &y);
    return {x, y};
}

void say(Brain& b, const std::string& line) {
    std::cout << line << "\n" << std::flush;
    b.lastReply = Clock::now();
}

Point choose(const Brain& b) {
    for (const auto& p : b.list)
        if (!b.taken.count(p)) return p;
    for (int y = 0; y < b.size; ++y)
        for (int x = 0; x < b.size; ++x)
            if (!b.taken.count({x, y})) return {x, y};
    return {0, 0};
}

std::string text(Point p) {
    return std::to_string(p.first) + "," + std::to_string(p.second);
}

// False when the brain is to stop reading.
bool move(Brain& b) {
    if (b.played == 0 && b.slowFirst > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(b.slowFirst));
    if (b.chatter) say(b, "MESSAGE thinking"), say(b, "DEBUG depth 1"), say(b, "");
    Point p = choose(b);
    bool faulty = b.played >= b.after;
    if (faulty && b.fault == "garbage") return say(b, "I resign"), true;
    if (faulty && b.fault == "error") return say(b, "ERROR cannot move"), true;
    if (faulty && b.fault == "exit") std::exit(0);
    if (faulty && b.fault == "sleep") std::this_thread::sleep_for(std::chrono::seconds(30));
    if (faulty && b.fault == "taken" && !b.taken.empty()) p = *b.taken.begin();
    if (faulty && b.fault == "off") p = {b.size, 0};
    ++b.played;
    if (b.suggest) return say(b, "SUGGEST " + text(p)), true;
    b.taken.insert(p);
    say(b, text(p));
    return true;
}

bool handle(Brain& b, const std::string& line) {
    std::string word = line.substr(0, line.find(' '));
    std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
    if (word == "START") {
        b.size = std::atoi(rest.c_str());
        if (b.fault == "quiet-start") return true;
        say(b, "OK");
    } else if (word == "BEGIN") {
        return move(b);
    } else if (word == "TURN") {
        b.taken.insert(parsePoint(rest));
        return move(b);
    } else if (word == "PLAY") {
        b.taken.insert(parsePoint(rest));
        bool wrong = b.fault == "echo" && b.played > b.after;
        say(b, wrong ? "0,0" : rest);
    } else if (word == "BOARD") {
        for (std::string stone; next(b, stone) && stone != "DONE";)
            b.taken.insert(parsePoint(stone));
        return move(b);
    } else if (word == "END") {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    Brain b;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--suggest")
            b.suggest = true;
        else if (a == "--fault")
            b.fault = value();
        else if (a == "--after")
            b.after = std::atoi(value().c_str());
        else if (a == "--chatter")
            b.chatter = true;
        else if (a == "--slow-first")
            b.slowFirst = std::atoi(value().c_str());
        else if (a == "--deaf-ms")
            b.deafMs = std::atoi(value().c_str());
        else if (a == "--record")
            b.record = value();
        else
            b.list.push_back(parsePoint(a));
    }
    if (!b.record.empty()) b.recording.open(b.record, std::ios::binary | std::ios::app);
    for (std::string line; next(b, line);) {
        auto quiet = std::chrono::milliseconds(b.deafMs);
        if (b.deafMs > 0 && Clock::now() - b.lastReply < quiet) continue;
        if (!handle(b, line)) break;
    }
    return 0;
}
