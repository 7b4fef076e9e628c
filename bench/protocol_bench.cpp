// Pipes TURN and PLAY pairs through the real program beside a brain that does
// nothing, and reports commands per second: as the classic protocol has it, then
// with a MESSAGE line before every move of the brain (--messages). Arguments: the
// number of commands (200000) and of rounds (7), the best of which is reported.
#include "sandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// Seconds for the whole run; negative when the replies were not as they should be.
// To /dev/null the program's own work is measured without that of reading its
// output, and the replies go unchecked.
double measure(const std::string& input, long commands, bool messages, bool toNull) {
    blackbox::Sandbox box(NULL_BRAIN);
    blackbox::RunOptions options;
    if (messages) options.args = {"--messages"};
    if (toNull) options.stdoutPath = "/dev/null";
    auto start = std::chrono::steady_clock::now();
    auto r = box.run(input, options);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (toNull) return r.exitCode == 0 ? seconds : -1;
    long replies = 0, notes = 0;
    std::string_view out = r.out;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        if (end == std::string_view::npos) break;
        (out.substr(at, 8) == "MESSAGE " ? notes : replies) += 1;
        at = end + 1;
    }
    long wantedNotes = messages ? commands / 2 : 0;
    if (r.exitCode != 0 || replies != commands + 1 || notes != wantedNotes) {
        std::printf("failed: exit %d, %ld replies, %ld messages\n", r.exitCode, replies, notes);
        return -1;
    }
    return seconds;
}

struct Best {
    double plain = 1e9, messages = 1e9;
};

void report(const char* sink, long commands, const Best& best) {
    for (auto [name, seconds] : {std::pair{"plain", best.plain}, {"--messages", best.messages}})
        std::printf("%-13s %-11s %ld commands in %.3f s: %.0f commands/s\n", sink, name, commands,
                    seconds, static_cast<double>(commands) / seconds);
    // Half the commands are TURN, each answered with the brain's move.
    std::printf("%-13s a MESSAGE line costs %.2f us a move\n", sink,
                (best.messages - best.plain) * 1e6 / static_cast<double>(commands / 2));
}

} // namespace

int main(int argc, char* argv[]) {
    long commands = argc > 1 ? std::atol(argv[1]) : 200000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    std::string input = "START 20\n";
    for (long i = 0; i < commands / 2; ++i) {
        std::string move = std::to_string(i % 20) + "," + std::to_string(i / 20 % 20);
        input += "TURN " + move + "\nPLAY " + move + "\n";
    }
    input += "END\n";
    // The best of the rounds, taken in turns, so that a busy moment of the machine
    // does not weigh on one side only.
    Best pipe, null;
    for (int round = 0; round < rounds; ++round) {
        for (bool toNull : {false, true}) {
            Best& best = toNull ? null : pipe;
            double p = measure(input, commands, false, toNull);
            double m = measure(input, commands, true, toNull);
            if (p < 0 || m < 0) return 1;
            best.plain = std::min(best.plain, p);
            best.messages = std::min(best.messages, m);
        }
    }
    report("to a pipe", commands, pipe);
    report("to /dev/null", commands, null);
    return 0;
}
