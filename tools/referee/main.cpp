#include "match.h"

#include <csignal>
#include <iostream>
#include <stdexcept>

int main(int argc, char* argv[]) {
    // A brain that has gone shows as a failed write, not as the referee's death.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        auto config = referee::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (!config) {
            std::cout << referee::usageText();
            return 0;
        }
        return referee::runMatch(*config, std::cout);
    } catch (const std::invalid_argument& e) {
        std::cerr << "referee: " << e.what() << "\n" << referee::usageText();
    } catch (const std::exception& e) {
        std::cerr << "referee: " << e.what() << "\n";
    }
    return 2;
}
