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

namespace {

// Seconds for the whole run; negative when the replies were not as they should be.
double measure(const std::string& input, long commands, bool messages) {
    blackbox::Sandbox box(NULL_BRAIN);
    blackbox::RunOptions options;
    if (messages) options.args = {"--messages"};
    auto start = std::chrono::steady_clock::now();
    auto r = box.run(input, options);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

void report(const char* name, long commands, double seconds) {
    std::printf("%-12s %ld commands in %.3f s: %.0f commands/s\n", name, commands, seconds,
                static_cast<double>(commands) / seconds);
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
    double plain = 1e9, messages = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double p = measure(input, commands, false), m = measure(input, commands, true);
        if (p < 0 || m < 0) return 1;
        plain = std::min(plain, p);
        messages = std::min(messages, m);
    }
    report("plain", commands, plain);
    report("--messages", commands, messages);
    // Half the commands are TURN, each answered with the brain's move.
    std::printf("a MESSAGE line costs %.2f us a move, the pipe's reading of it included\n",
                (messages - plain) * 1e6 / static_cast<double>(commands / 2));
    return 0;
}
