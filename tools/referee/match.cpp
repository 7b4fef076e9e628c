/*
 * Runs the match on a pool of threads and turns finished games into output. Each worker draws the
 * next game number from a shared counter, has it scheduled and played, and hands the result to the
 * one Reporter, whose mutex guards the output stream, the moves file, the stored results and the
 * pair tally. Once the workers are joined, the stored results give the score and the exit code.
 * The schedule depends on the game number alone, so it is the same whatever order parallel games
 * end in.
 */
#include "match.h"

#include "pairs.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace referee {
namespace {

// Pads to at least four digits: 7 gives "0007", and 12345 keeps all five.
std::string padded(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

// The score from black's point of view, whichever command held black: a win by side 1 in a game
// where it played black reads "1-0".
std::string resultText(const GameResult& r) {
    if (r.winnerSide < 0) return "1/2-1/2";
    return r.winnerSide == r.plan.blackSide ? "1-0" : "0-1";
}

void writeLog(const Config& config, const GameResult& r) {
    if (config.logDir.empty()) return;
    std::ofstream out(std::filesystem::path(config.logDir) /
                      ("game-" + padded(r.plan.number) + ".log"));
    out << r.log << "result: " << resultLine(config, r) << "\n";
}

// Writes under the lock, so that parallel games do not mix their lines.
class Reporter {
  public:
    // Keeps references, so config and out must outlive the reporter. An unwritable moves file
    // throws here, before any game has started.
    Reporter(const Config& config, std::ostream& out) : config_(config), out_(out) {
        if (!config.movesFile.empty()) {
            moves_.open(config.movesFile, std::ios::trunc);
            if (!moves_) throw std::runtime_error("cannot write " + config.movesFile);
        }
        if (!config.logDir.empty()) std::filesystem::create_directories(config.logDir);
        if (config.sprt) pairs_.emplace(*config.sprt);
    }
    void report(GameResult result) {
        // Done outside the lock: every game number has a log file of its own, so parallel games do
        // not meet here.
        writeLog(config_, result);
        std::lock_guard lock(mutex_);
        out_ << resultLine(config_, result) << std::endl;
        // An empty line means that the pair's other game is still to come, or that the verdict had
        // already fallen.
        if (pairs_)
            if (std::string line = pairs_->add(result); !line.empty()) out_ << line << std::endl;
        if (moves_.is_open())
            moves_ << "game=" << result.plan.number << " " << resultText(result) << " "
                   << openingText(result.moves) << std::endl;
        // Stored even after an SPRT verdict, so games still running at that moment count in the
        // final score though not in the test.
        results_.push_back(std::move(result));
    }
    std::vector<GameResult> results() {
        std::lock_guard lock(mutex_);
        return results_;
    }
    // With an SPRT, no game need start once it has decided.
    bool done() {
        std::lock_guard lock(mutex_);
        return pairs_ && pairs_->decided();
    }
    // Takes no lock, so call it only when no worker is running any more, as runMatch does after
    // the joins.
    const std::optional<PairTally>& pairs() const { return pairs_; }

  private:
    const Config& config_;
    std::ostream& out_;
    std::ofstream moves_;
    std::mutex mutex_;
    std::vector<GameResult> results_;
    std::optional<PairTally> pairs_;
};

} // namespace

// Example with three openings: games 1 and 2 get index 0, games 5 and 6 index 2, and game 7 gives
// 6 / 2 % 3 = 0, the first opening again.
GamePlan scheduledGame(int number, const std::vector<Opening>& openings) {
    GamePlan plan;
    plan.number = number;
    plan.blackSide = (number - 1) % 2;
    if (!openings.empty()) {
        size_t index = static_cast<size_t>((number - 1) / 2) % openings.size();
        // Counted from 1, because 0 stands for a game without an opening.
        plan.openingNumber = static_cast<int>(index) + 1;
        plan.opening = openings[index];
    }
    return plan;
}

std::string resultLine(const Config& config, const GameResult& r) {
    const auto& black = config.sides[static_cast<size_t>(r.plan.blackSide)];
    const auto& white = config.sides[static_cast<size_t>(1 - r.plan.blackSide)];
    std::string line =
        "game=" + std::to_string(r.plan.number) + " size=" + std::to_string(config.boardSize) +
        " opening=" + std::to_string(r.plan.openingNumber) + " black=" + black.name +
        " white=" + white.name + " result=" + resultText(r) + " winner=" +
        (r.winnerSide < 0 ? "none" : config.sides[static_cast<size_t>(r.winnerSide)].name) +
        " reason=" + reasonText(r.reason) + " moves=" + std::to_string(r.moves.size());
    if (!r.detail.empty()) line += " -- " + r.detail;
    return line;
}

// Sees each game twice, once per side, so a win for one side is a loss for the other. A fault is
// counted on top of the win, draw or loss, not in place of it.
std::array<Score, 2> tally(const std::vector<GameResult>& results) {
    std::array<Score, 2> scores{};
    for (const auto& r : results) {
        for (int side = 0; side < 2; ++side) {
            Score& s = scores[static_cast<size_t>(side)];
            ++s.games;
            if (r.winnerSide < 0)
                ++s.draws;
            else if (r.winnerSide == side)
                ++s.wins;
            else
                ++s.losses;
            if (r.faultSide == side) ++s.faults;
            s.longestMove = std::max(s.longestMove, r.longestMove[static_cast<size_t>(side)]);
        }
    }
    return scores;
}

void printScore(std::ostream& out, const Config& config, const std::vector<GameResult>& results) {
    auto scores = tally(results);
    for (int side = 0; side < 2; ++side) {
        const Score& s = scores[static_cast<size_t>(side)];
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.1f%%", 100.0 * s.ratio());
        out << "score " << config.sides[static_cast<size_t>(side)].name << ": " << ratio
            << " (wins " << s.wins << ", draws " << s.draws << ", losses " << s.losses << " of "
            << s.games << "; lost by fault " << s.faults << "; longest move "
            << s.longestMove.count() << " ms)" << std::endl;
    }
}

int runMatch(const Config& config, std::ostream& out) {
    std::vector<Opening> openings;
    // Loaded before the Reporter exists, so a bad openings file stops the run before the moves
    // file is truncated.
    if (!config.openingsFile.empty())
        openings = loadOpenings(config.openingsFile, config.boardSize);
    Reporter reporter(config, out);
    std::atomic<int> next{1};
    std::mutex errorMutex;
    std::string error;
    auto worker = [&] {
        // The atomic increment gives each number to one worker only. A number drawn after the test
        // has decided is simply dropped.
        for (int n = next++; n <= config.games && !reporter.done(); n = next++) {
            try {
                reporter.report(playGame(config, scheduledGame(n, openings)));
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the process, so its text is kept for the
                // main thread. Moving the counter past the last game stops the other workers after
                // their current game.
                std::lock_guard lock(errorMutex);
                error = e.what();
                next = config.games + 1;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < std::min(config.jobs, config.games); ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    if (!error.empty()) throw std::runtime_error(error);
    auto results = reporter.results();
    printScore(out, config, results);
    if (reporter.pairs()) out << reporter.pairs()->verdictLine() << std::endl;
    // A fault in any game outranks the SPRT's own exit code.
    for (const auto& r : results)
        if (isFault(r.reason)) return 1;
    return reporter.pairs() ? reporter.pairs()->exitCode() : 0;
}

} // namespace referee
