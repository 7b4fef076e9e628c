/*
 * Prepares the standard streams, then serves the parsed options or reports usage.
 */
#include "platform.h"
#include "protocol.h"

int main(int argc, char* argv[]) {
    vexil::platform::prepareStdio();
    auto options = vexil::parseOptions(argc, argv);
    if (!options) return vexil::reportUsage();
    return vexil::serve(*options);
}
