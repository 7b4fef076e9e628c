// Pipes TURN and PLAY pairs through the real program beside a brain that does
// nothing, and reports commands per second.
#include "sandbox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    long commands = argc > 1 ? std::atol(argv[1]) : 200000;
    std::string input = "START 20\n";
    for (long i = 0; i < commands / 2; ++i) {
        std::string move = std::to_string(i % 20) + "," + std::to_string(i / 20 % 20);
        input += "TURN " + move + "\nPLAY " + move + "\n";
    }
    input += "END\n";
    blackbox::Sandbox box(NULL_BRAIN);
    auto start = std::chrono::steady_clock::now();
    auto r = box.run(input);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long replies = 0;
    for (char c : r.out) replies += c == '\n';
    if (r.exitCode != 0 || replies != commands + 1) {
        std::printf("failed: exit %d, %ld replies\n", r.exitCode, replies);
        return 1;
    }
    std::printf("%ld commands in %.3f s: %.0f commands/s\n", commands, seconds,
                static_cast<double>(commands) / seconds);
    return 0;
}
