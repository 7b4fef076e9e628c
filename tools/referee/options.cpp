/*
 * Turns the argument list into a Config or an exception with a message for the user. A table maps
 * each option that takes a value to a Setter, which checks the text and stores it; flags, --sprt
 * and the two commands are handled in the parsing loop itself. Options apply from left to right,
 * so a later one overrides an earlier one, except --info, which adds up. Side names and the SPRT's
 * game count are settled after the loop, when everything given is known.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

namespace referee {
namespace {

using Setter = std::function<void(Config&, const std::string&)>;

// The number must fill the whole text, so "", "12x" and " 5" are refused, as is "+5", which
// from_chars does not read. A value too large for long long sets error and gets the same message
// as one outside low to high.
long long number(const std::string& option, const std::string& text, long long low,
                 long long high) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(option + " wants a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// The setters pass an empty option name, since they do not know whether the short or the long form
// was typed; parseArguments puts it in front. The bounds must fit an int, as the value is cast to
// one.
Setter integer(int Config::*field, long long low, long long high) {
    return [=](Config& c, const std::string& v) {
        c.*field = static_cast<int>(number("", v, low, high));
    };
}

Setter millis(Millis Config::*field) {
    return [=](Config& c, const std::string& v) { c.*field = Millis(number("", v, 0, 1 << 30)); };
}

Setter text(std::string Config::*field) {
    return [=](Config& c, const std::string& v) { c.*field = v; };
}

// "--name" sets both sides; "--name-1" and "--name-2" one each.
void perSide(std::map<std::string, Setter>& table, const std::string& name,
             std::function<void(SideSetup&, const std::string&)> set) {
    // The lambdas capture set by value, because the table lives on after this call returns. As the
    // options apply in order, "--name-1 a --name b" leaves both sides named b.
    table[name] = [=](Config& c, const std::string& v) { set(c.sides[0], v), set(c.sides[1], v); };
    table[name + "-1"] = [=](Config& c, const std::string& v) { set(c.sides[0], v); };
    table[name + "-2"] = [=](Config& c, const std::string& v) { set(c.sides[1], v); };
}

std::map<std::string, Setter> valueOptions() {
    std::map<std::string, Setter> t;
    // Both spellings get a copy of the same setter.
    t["--size"] = t["-s"] = integer(&Config::boardSize, 5, 32);
    t["--games"] = t["-n"] = [](Config& c, const std::string& v) {
        // Not a plain integer setter, because checkSprt must know whether the count was given or
        // is still the default.
        c.games = static_cast<int>(number("", v, 1, 1000000));
        c.gamesGiven = true;
    };
    t["--jobs"] = t["-j"] = integer(&Config::jobs, 1, 256);
    t["--turn-ms"] = t["-t"] = millis(&Config::turnTime);
    t["--match-ms"] = millis(&Config::matchTime);
    t["--tolerance-ms"] = millis(&Config::tolerance);
    t["--start-timeout-ms"] = millis(&Config::startTimeout);
    t["--end-grace-ms"] = millis(&Config::endGrace);
    t["--openings"] = t["-o"] = text(&Config::openingsFile);
    t["--log-dir"] = text(&Config::logDir);
    t["--moves"] = text(&Config::movesFile);
    t["--max-memory"] = [](Config& c, const std::string& v) {
        c.maxMemory = number("", v, 0, 2147483647);
    };
    perSide(t, "--name", [](SideSetup& s, const std::string& v) { s.name = v; });
    // Appends where the others assign, which makes the option repeatable. A plain --info reaches
    // both sides, in order with the -1 and -2 forms.
    perSide(t, "--info", [](SideSetup& s, const std::string& v) { s.infos.push_back(v); });
    perSide(t, "--write-delay-ms", [](SideSetup& s, const std::string& v) {
        s.writeDelay = Millis(number("", v, 0, 10000));
    });
    perSide(t, "--first-slack-ms", [](SideSetup& s, const std::string& v) {
        s.firstSlack = Millis(number("", v, 0, 1 << 30));
    });
    return t;
}

// The program's file name, for a side given no name.
std::string defaultName(const std::string& command) {
    // Takes the first word, then what follows its last slash: "/path/vexil --no-suggest" gives
    // "vexil". With no blank or no slash, the text is used as it is.
    std::string first = command.substr(0, command.find(' '));
    size_t slash = first.find_last_of('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

void nameSides(Config& c) {
    for (auto& side : c.sides)
        if (side.name.empty()) side.name = defaultName(side.command);
    // The result lines tell the sides apart by name alone, so equal names get a suffix, even when
    // the user gave them: two sides called "vexil" become "vexil-1" and "vexil-2".
    if (c.sides[0].name == c.sides[1].name) {
        c.sides[0].name += "-1";
        c.sides[1].name += "-2";
    }
}

bool isSprtSetting(const std::string& arg) {
    // rfind from position 0 tests only for a prefix. A word that does not match ends the SPRT
    // settings and is read as an ordinary argument.
    for (const char* key : {"elo0=", "elo1=", "alpha=", "beta="})
        if (arg.rfind(key, 0) == 0) return true;
    return false;
}

double real(const std::string& key, const std::string& text, double low, double high) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both limits are excluded, so an alpha of 0 or 0.5 is refused. The negated comparisons also
    // refuse "nan", which from_chars accepts and for which every comparison is false.
    if (error != std::errc() || end != text.data() + text.size() || !(value > low) ||
        !(value < high)) {
        char range[64];
        std::snprintf(range, sizeof range, " wants a number above %g and below %g", low, high);
        throw std::invalid_argument("--sprt " + key + range + ", not \"" + text + "\"");
    }
    return value;
}

// "--sprt" and the KEY=VALUE words after it.
size_t parseSprt(const std::vector<std::string>& args, size_t i, Config& config) {
    SprtSettings s;
    for (; i + 1 < args.size() && isSprtSetting(args[i + 1]); ++i) {
        const std::string& word = args[i + 1];
        size_t eq = word.find('=');
        std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "alpha" || key == "beta")
            (key == "alpha" ? s.alpha : s.beta) = real(key, value, 0, 0.5);
        else
            (key == "elo0" ? s.elo0 : s.elo1) = real(key, value, -1000, 1000);
    }
    // Checked after the loop, so the two may come in either order, and one given alone is compared
    // with the other's default.
    if (!(s.elo1 > s.elo0)) throw std::invalid_argument("--sprt wants elo1 above elo0");
    config.sprt = s;
    return i;
}

// Must run after the whole line is read, since -n may stand before or after --sprt. An odd count
// is refused because its last game would have no partner and could not count in the test.
void checkSprt(Config& config) {
    if (!config.sprt) return;
    if (!config.gamesGiven) config.games = kSprtGameCap;
    if (config.games % 2)
        throw std::invalid_argument("--sprt plays games in pairs: -n wants an even number");
}

} // namespace

std::optional<Config> parseArguments(const std::vector<std::string>& args) {
    static const auto kValueOptions = valueOptions();
    Config config;
    std::vector<std::string> commands;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over anything after it, but a bad argument before it has already thrown.
        if (arg == "-h" || arg == "--help") return std::nullopt;
        if (arg == "--lf")
            config.lfOnly = true;
        else if (arg == "--close-input")
            config.closeInput = true;
        else if (arg == "--sprt")
            i = parseSprt(args, i, config);
        else if (auto it = kValueOptions.find(arg); it != kValueOptions.end()) {
            // The next argument is taken as the value whatever it looks like, so a value may start
            // with "-".
            if (++i == args.size()) throw std::invalid_argument(arg + " wants a value");
            try {
                it->second(config, args[i]);
            } catch (const std::invalid_argument& e) {
                // The setter's message starts with a blank after its empty option name, so the
                // join reads "--size wants a whole number from 5 to 32, not "x"".
                std::string message = arg;
                throw std::invalid_argument(message.append(e.what()));
            }
        } else if (arg.size() > 1 && arg[0] == '-')
            throw std::invalid_argument("unknown option " + arg);
        else
            commands.push_back(arg);
    }
    if (commands.size() != 2) throw std::invalid_argument("give the two brains' commands");
    config.sides[0].command = commands[0];
    config.sides[1].command = commands[1];
    nameSides(config);
    checkSprt(config);
    return config;
}

// The defaults in brackets are typed by hand; change them together with those in Config.
const char* usageText() {
    return R"(usage: referee [options] COMMAND1 COMMAND2

Plays two brains against each other. Each COMMAND runs through /bin/sh -c, for
example "/path/vexil --no-suggest" or "wine /path/vexil.exe". Colours swap game by
game: odd games have COMMAND1 as black (the first player).

  -s, --size N             board size, 5 to 32 (15)
  -n, --games N            number of games (2)
  -t, --turn-ms MS         time per move, sent as INFO timeout_turn (1000)
      --match-ms MS        time per game and side, INFO timeout_match; 0: none (0)
      --tolerance-ms MS    extra time before a late move loses (100)
      --start-timeout-ms MS  time to answer START (10000)
      --end-grace-ms MS    time to exit after END before a kill (500)
      --max-memory BYTES   sent as INFO max_memory
  -o, --openings FILE      start the games from these openings, each opening
                           played twice with the colours swapped
  -j, --jobs N             games played at the same time (1)
      --log-dir DIR        a log of every line per game, DIR/game-NNNN.log
      --moves FILE         one line per game with its moves
      --lf                 end the lines sent with LF instead of CR LF
      --close-input        end a game by closing the brain's input, not with END
      --sprt [elo0=E0] [elo1=E1] [alpha=A] [beta=B]
                           a sequential test of COMMAND1 against COMMAND2 over
                           pairs of games: stop when H0 (Elo E0, 0) or H1 (Elo
                           E1, 5) is accepted, or after -n games (20000); the
                           error rates A and B are 0.05
Per side: a plain option sets both sides, with -1 or -2 appended only that side.
      --name NAME          name in the results (the program's file name)
      --info "KEY VALUE"   an extra INFO line after the referee's own; repeatable
      --write-delay-ms MS  quiet time after a reply before the next line (0)
      --first-slack-ms MS  extra time for the first move of each game (0)

Exit code: 0 when every game ended with a five or a full board, 1 when a game was
lost by an illegal move, a time-out, a crash or a garbage reply, 2 on bad usage.
With --sprt and no fault: 0 when H1 is accepted (the change passes), 3 when H0 is
accepted, 4 when the games ran out first.
)";
}

} // namespace referee
