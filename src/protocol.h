// The command loop: lines in from the manager, one reply line out for each command
// that has one, until END or the end of input.
#pragma once

#include "brain.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexil {

// Every line, word and reply is a short string: the first 50 characters count.
inline constexpr size_t kShortString = 50;

// Lines end at LF; a CR is dropped wherever it stands.
class LineReader {
  public:
    using Source = std::function<size_t(char*, size_t)>; // 0 at the end of input
    explicit LineReader(Source source) : source_(std::move(source)) {}
    // Upper-cased and cut to a short string; nothing once the input has ended.
    std::optional<std::string> next();

  private:
    bool fill();
    Source source_;
    std::array<char, 65536> buffer_{};
    size_t pos_ = 0;
    size_t len_ = 0;
    bool ended_ = false;
};

struct Options {
    // Answer a move request with "SUGGEST x,y" and wait for PLAY, or place the
    // brain's stone at once and answer "x,y".
    bool suggest = true;
    // Precede each of the brain's own moves with a MESSAGE line about its search.
    bool messages = false;
};

struct Session {
    Options options;
    std::string dnaPath;
    uint16_t boardDim = 0;
    LineReader& input;
    std::function<void(std::string_view)> write; // one piece per call
    // Stones placed since the last START or RESTART: a game whose lesson a new
    // START must not drop.
    bool gameInProgress = false;
    bool ended = false;
    brain::InfoFunction info = nullptr; // the brain's line about its search, when asked for
    std::string message = {};           // goes out with the next reply, in the same piece
};

void upperCase(std::string& text);

// "MESSAGE", a blank and the brain's line about its last search, ended by CR LF; empty
// when the brain has nothing to say. The line is kept to one line of printable text.
std::string messageLine(brain::InfoFunction info);

// Command-line options; nothing for an unknown one.
std::optional<Options> parseOptions(int argc, const char* const argv[]);
int reportUsage();
// Plays the protocol over standard input and output; returns the exit code.
int serve(const Options& options);

// Runs commands until END or the end of input; returns the exit code. A failure
// is reported through session.write.
int runCommands(Session& session, std::string_view module, uint32_t address);

// Command handlers; the reply, if the command has one.
using Reply = std::optional<std::string>;
Reply onBoard(Session& s, std::string_view args);
Reply onInfo(Session& s, std::string_view args);
Reply onStart(Session& s, std::string_view args);
Reply onTurn(Session& s, std::string_view args);
Reply onBegin(Session& s, std::string_view args);
Reply onPlay(Session& s, std::string_view args);
Reply onRestart(Session& s, std::string_view args);
Reply onEnd(Session& s, std::string_view args);
Reply onAbout(Session& s, std::string_view args);

} // namespace vexil
