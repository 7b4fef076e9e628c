// The learned data survives a program killed at any moment. Each round starts the
// program with a batch of RESTARTs, each of which saves one record, and kills it
// with SIGKILL at a random moment. After every kill the file must hold all the
// whole records it held before, then every record whose save was answered, in
// order and byte for byte, and at most the one record whose answer the kill cut
// off, whole or torn. At the end the whole file replays without a failure.
#include "records.h"
#include "sandbox.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

using blackbox::Sandbox;

namespace {

constexpr int kSavesPerRound = 30;
// VEXIL_CRASH_SAVES asks for a longer soak.
long savesInAll() {
    const char* asked = std::getenv("VEXIL_CRASH_SAVES");
    long n = asked ? std::atol(asked) : 0;
    return n > 0 ? n : 3000;
}
constexpr size_t kRecordSize = 25;

// The record of the k-th save (from 1) of a round: unique in the file, and every
// byte of it depends on both.
struct Saved {
    int32_t round;
    int k;
    int64_t key() const { return int64_t{round} << 32 | k; }
    uint16_t hod() const { return static_cast<uint16_t>(k * 977); }
    uint16_t kam() const { return static_cast<uint16_t>(round); }
    int64_t w() const { return -key() * 31; }
    uint8_t fg() const { return static_cast<uint8_t>(round + k); }
    std::string bytes() const {
        return blackbox::recordBytes(round, key(), hod(), kam(), w(), fg());
    }
};

// Answers that make the k-th save of the round store Saved{round, k}, the one at
// the end of input included.
std::string roundScript(int32_t round) {
    std::ostringstream key, hod, kam, w, fg;
    key << "dejkey", hod << "dejhod", kam << "dejkam", w << "dejw", fg << "dejfg";
    for (int k = 1; k <= kSavesPerRound + 1; ++k) {
        Saved s{round, k};
        key << ' ' << s.key(), hod << ' ' << s.hod(), kam << ' ' << s.kam();
        w << ' ' << s.w(), fg << ' ' << int{s.fg()};
    }
    return "dejhidx0 " + std::to_string(round) + "\n" + key.str() + "\n" + hod.str() + "\n" +
           kam.str() + "\n" + w.str() + "\n" + fg.str() + "\n";
}

std::string restarts() {
    std::string lines;
    for (int k = 0; k < kSavesPerRound; ++k) lines += "RESTART\r\n";
    return lines;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// What the file may hold after a round: the old whole records, the answered saves,
// and perhaps one more. A kill inside the write of a record that crosses a page
// of the file can leave the front of that record, never answered: loads skip
// such a tail and the next save cuts it, so it may also be the old tail, kept when
// nothing was saved. Gives the number of records the round added.
int checkRound(const std::string& before, const std::string& after, int32_t round, int answered) {
    std::string kept = before.substr(0, before.size() - before.size() % kRecordSize);
    size_t tail = after.size() % kRecordSize;
    size_t whole = after.size() - tail;
    EXPECT_EQ(after.substr(0, kept.size()), kept) << "round " << round;
    int added = static_cast<int>((whole - std::min(whole, kept.size())) / kRecordSize);
    EXPECT_TRUE(added == answered || added == answered + 1)
        << "round " << round << ": " << answered << " answered, " << added << " saved";
    for (int k = 1; k <= added; ++k)
        EXPECT_EQ(after.substr(kept.size() + static_cast<size_t>(k - 1) * kRecordSize, kRecordSize),
                  (Saved{round, k}.bytes()))
            << "round " << round << ", save " << k;
    if (tail != 0 && after != before) {
        EXPECT_EQ(added, answered) << "round " << round << ": an answered save is torn";
        EXPECT_EQ(after.substr(whole), (Saved{round, added + 1}.bytes().substr(0, tail)))
            << "round " << round << ": a torn tail that is no record's front";
    }
    return added;
}

// A start that ran none of the program: under an emulator it ended by itself
// before any brain call, with nothing on standard output and the file as it was.
// Wine now and then fails so, when it cannot map its shared data at the fixed
// address, and exits 1. Such a start is said and made once more; a second in a
// row, or more than a few in all, is taken for the program's own failure.
class FailedStarts {
  public:
    // True when the start is to be made again.
    bool again(const Sandbox& box, const blackbox::Result& r, const std::string& dnaBefore,
               const std::string& where) {
        bool neverRan = blackbox::emulated() && r.exitCode != 0 && r.exitCode != 128 + SIGKILL &&
                        !r.timedOut && r.out.empty() && box.calls().empty() &&
                        box.dna() == dnaBefore;
        if (!neverRan) return false;
        ++seen_;
        std::string said = r.err.substr(0, r.err.find_last_not_of('\n') + 1);
        std::cout << where << ": the emulator did not start the program (exit code " << r.exitCode
                  << ", stderr \"" << said << "\"); it starts again\n";
        EXPECT_LE(seen_, kAllowed) << "the program did not start " << seen_ << " times";
        return true;
    }
    int seen() const { return seen_; }

  private:
    static constexpr int kAllowed = 3;
    int seen_ = 0;
};

// A round's process, killed after the given number of answers and then the delay.
struct Killed {
    blackbox::Result result;
    int answered = 0;
    std::string missing; // the line read in place of an answer, when one did not come
    bool cutShort = false;
};

Killed killAfter(Sandbox& box, int answers, std::chrono::microseconds delay) {
    Killed k;
    auto p = box.start();
    p.send(restarts());
    while (k.answered < answers && !k.cutShort) {
        std::string line = p.readLine();
        k.cutShort = line != "OK\r\n";
        if (k.cutShort)
            k.missing = line;
        else
            ++k.answered;
    }
    if (!k.cutShort) std::this_thread::sleep_for(delay);
    ::kill(p.pid(), SIGKILL);
    k.result = p.finish();
    if (!k.cutShort) k.answered += static_cast<int>(count(k.result.out, "OK\r\n"));
    return k;
}

TEST(LearnedDataCrash, KilledWhileSavingLosesNoAnsweredRecord) {
    Sandbox box;
    std::random_device seeder;
    unsigned seed = seeder();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    FailedStarts starts;

    // A round left to run to its end tells how long a save takes here, at most.
    box.script(roundScript(0));
    auto started = std::chrono::steady_clock::now();
    auto full = box.run(restarts());
    if (starts.again(box, full, "", "round 0")) {
        started = std::chrono::steady_clock::now();
        full = box.run(restarts());
    }
    auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - started) /
                   kSavesPerRound;
    ASSERT_EQ(full.exitCode, 0);
    ASSERT_EQ(checkRound("", box.dna(), 0, kSavesPerRound), kSavesPerRound + 1);

    // Each kill comes after a random number of answers and then a random part of
    // a save's time, so it lands anywhere in a save, or before the first.
    std::uniform_int_distribution<int> waitFor(0, kSavesPerRound - 1);
    std::uniform_int_distribution<long> delay(0, 2 * perSave.count());
    auto killAtRandom = [&] {
        box.clearCalls();
        int answers = waitFor(random);
        return killAfter(box, answers, std::chrono::microseconds(delay(random)));
    };
    const long wanted = savesInAll();
    long saves = kSavesPerRound + 1, answeredInAll = kSavesPerRound;
    int round = 1;
    for (; saves < wanted && round < wanted && !HasFailure(); ++round) {
        box.script(roundScript(round));
        std::string before = box.dna();
        Killed k = killAtRandom();
        if (starts.again(box, k.result, before, "round " + std::to_string(round)))
            k = killAtRandom();
        const auto& r = k.result;
        // What the program said on its way out tells a failed save from a lost process.
        ASSERT_FALSE(k.cutShort) << "round " << round << ", answer " << k.answered + 1 << ": \""
                                 << k.missing << "\", exit code " << r.exitCode << ", stdout \""
                                 << r.out << "\", stderr \"" << r.err << "\"";
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitCode, 128 + SIGKILL);
        saves += checkRound(before, box.dna(), round, k.answered);
        answeredInAll += k.answered;
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_GE(saves, wanted) << "too few saves in " << round << " rounds";
    RecordProperty("rounds", round);
    RecordProperty("saves", static_cast<int>(saves));
    RecordProperty("answered", static_cast<int>(answeredInAll));

    // The whole file replays, every record in order.
    std::string file = box.dna();
    box.script("dejOFF 1\ndejtah 24\n");
    box.clearCalls();
    auto replay = box.run("START 15\nBEGIN\n");
    if (starts.again(box, replay, file, "the replay")) replay = box.run("START 15\nBEGIN\n");
    RecordProperty("failed_starts", starts.seen());
    EXPECT_EQ(replay.exitCode, 0);
    EXPECT_EQ(replay.out, "OK\r\nSUGGEST 6,0\r\n");
    std::vector<std::string> keys;
    for (const auto& call : box.calls())
        if (call.rfind("berkey ", 0) == 0) keys.push_back(call);
    ASSERT_EQ(keys.size(), file.size() / kRecordSize);
    for (size_t i = 0; i < keys.size(); ++i) {
        int32_t index;
        int64_t key;
        std::memcpy(&index, file.data() + i * kRecordSize, sizeof index);
        std::memcpy(&key, file.data() + i * kRecordSize + 4, sizeof key);
        ASSERT_EQ(keys[i], "berkey " + std::to_string(index) + " " + std::to_string(key)) << i;
    }
}

} // namespace
