// The deep-attack suite (bench/attacks/attacks-15.txt): positions from our own lost
// games, searched at a fixed time each, judged as the suite's header says, and the
// share solved.
//
//   attack_bench [--suite FILE] [--time MS] [--nodes N]
//
// --time gives each position MS milliseconds (1000); --nodes a node budget
// instead, for results that repeat exactly.
#include "engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Position {
    int line = 0;
    bool attack = false;
    int size = 15;
    std::vector<std::string> stones; // in the order played, black first
    std::set<std::string> moves;     // attack: the winning line; defence: the losing moves
    std::set<std::string> keeps;     // attack: other moves that keep the win; defence: the holds
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '|')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// "x,y" on the board, and nothing else.
bool point(const std::string& text, int size, int& x, int& y) {
    int used = 0;
    if (std::sscanf(text.c_str(), "%d,%d%n", &x, &y, &used) != 2) return false;
    return static_cast<size_t>(used) == text.size() && x >= 0 && y >= 0 && x < size && y < size;
}

// What makes a line unusable, or nullptr: a bench run on a mistyped line would
// judge the engine on a position that never was.
const char* fault(const Position& p) {
    if (p.size < 5 || p.size > 20) return "a board size from 5 to 20";
    std::set<std::string> taken;
    int x = 0, y = 0;
    for (const auto& s : p.stones) {
        if (!point(s, p.size, x, y)) return "stones x,y on the board";
        if (!taken.insert(s).second) return "no point taken twice";
    }
    for (const auto* list : {&p.moves, &p.keeps})
        for (const auto& m : *list)
            if (!point(m, p.size, x, y) || taken.count(m)) return "moves on empty points";
    for (const auto& m : p.moves)
        if (p.keeps.count(m)) return "no move in both MOVES and KEEPS";
    if (p.attack ? p.moves.empty() : p.keeps.empty()) return "a move to find";
    return nullptr;
}

// KIND | SIZE | STONES | MOVES | KEEPS | SOURCE; '#' starts a comment.
std::vector<Position> readSuite(const char* path) {
    std::ifstream in(path);
    if (!in) std::fprintf(stderr, "attack_bench: cannot read %s\n", path), std::exit(2);
    std::vector<Position> out;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        text = text.substr(0, text.find('#'));
        if (words(text).empty()) continue;
        auto f = fields(text);
        auto kind = f.size() == 6 ? words(f[0]) : std::vector<std::string>{};
        if (kind.size() != 1 || (kind[0] != "attack" && kind[0] != "defence"))
            std::fprintf(stderr, "attack_bench: %s:%d: not a suite line\n", path, number),
                std::exit(2);
        Position p{number, kind[0] == "attack", std::atoi(f[1].c_str()), words(f[2]), {}, {}};
        for (const auto& m : words(f[3])) p.moves.insert(m);
        for (const auto& m : words(f[4])) p.keeps.insert(m);
        if (const char* want = fault(p))
            std::fprintf(stderr, "attack_bench: %s:%d: want %s\n", path, number, want),
                std::exit(2);
        out.push_back(std::move(p));
    }
    return out;
}

// The engine plays the side to move: the stones of that side are its own.
mivo::Choice solve(const Position& p, const mivo::Limits& limits) {
    mivo::Engine engine;
    engine.setDimension(p.size + 2);
    bool ownFirst = p.stones.size() % 2 == 0;
    for (size_t i = 0; i < p.stones.size(); ++i) {
        int x = -1, y = -1;
        std::sscanf(p.stones[i].c_str(), "%d,%d", &x, &y);
        engine.place(x, y, (i % 2 == 0) == ownFirst);
    }
    return engine.choose(limits);
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

const char* text(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

enum class Verdict { Solved, Missed, Claim };

// As the suite's header says: an attack is solved by a move of the winning line,
// or by a proven win with a move that keeps it; a defence by a move that holds.
Verdict judge(const Position& p, const std::string& move, bool provenWin) {
    if (!p.attack) return p.keeps.count(move) ? Verdict::Solved : Verdict::Missed;
    if (p.moves.count(move) || (provenWin && p.keeps.count(move))) return Verdict::Solved;
    return provenWin ? Verdict::Claim : Verdict::Missed;
}

} // namespace

int main(int argc, char** argv) {
    auto suite = readSuite(text(argc, argv, "--suite", ATTACK_SUITE));
    mivo::Limits limits;
    limits.maxNodes = static_cast<uint64_t>(argument(argc, argv, "--nodes", 0));
    limits.timeMs = limits.maxNodes ? -1 : argument(argc, argv, "--time", 1000);
    int solved[2] = {0, 0}, total[2] = {0, 0}, claims = 0, proven = 0;
    for (const Position& p : suite) {
        mivo::Choice c = solve(p, limits);
        std::string move = std::to_string(c.x) + "," + std::to_string(c.y);
        Verdict v = judge(p, move, c.score >= mivo::kMate);
        solved[p.attack] += v == Verdict::Solved;
        ++total[p.attack];
        claims += v == Verdict::Claim;
        proven += p.attack && v == Verdict::Solved && c.score >= mivo::kMate;
        const char* word = v == Verdict::Solved  ? "solved"
                           : v == Verdict::Claim ? "claim"
                                                 : "missed";
        std::printf("line %3d  %-7s  %-6s  move %-5s  %-8s depth %2d  score %6d  %5lld ms%s\n",
                    p.line, p.attack ? "attack" : "defence", word, move.c_str(),
                    mivo::howName(c.how), c.depth, c.score, static_cast<long long>(c.ms),
                    v == Verdict::Claim ? "  (a proven win not on the list: check it)" : "");
    }
    int all = solved[0] + solved[1], count = total[0] + total[1];
    // "proven": attacks solved with the win seen, not just the right move.
    std::printf(
        "attack %d/%d (proven %d)  defence %d/%d  all %d/%d (%.1f%%)  unchecked claims %d\n",
        solved[1], total[1], proven, solved[0], total[0], all, count,
        count ? 100.0 * all / count : 0.0, claims);
    return 0;
}
