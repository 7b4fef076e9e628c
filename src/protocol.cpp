/*
 * Turns input bytes into upper-cased lines, finds each line's first word in a fixed table and
 * writes the handler's reply as one piece. serve builds the session, places the learned-data path
 * beside the program and hands over to runCommands, which loops until a handler sets ended or the
 * input runs out. Handlers and loop share the Session: a handler may leave a message line there,
 * and the loop sends it ahead of the reply. A Failure caught in the loop or during setup ends the
 * run with a report and exit code 1.
 */
#include "protocol.h"

#include "dna.h"
#include "failure.h"
#include "platform.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vexil {
namespace {

using Handler = Reply (*)(Session&, std::string_view);

// Matched in this order, by exact comparison of the whole word.
constexpr std::pair<std::string_view, Handler> kCommands[] = {
    {"BOARD", onBoard},     {"INFO", onInfo},   {"START", onStart},
    {"TURN", onTurn},       {"BEGIN", onBegin}, {"PLAY", onPlay},
    {"RESTART", onRestart}, {"END", onEnd},     {"ABOUT", onAbout},
};

Reply dispatch(Session& session, const std::string& line) {
    size_t blank = line.find(' ');
    // Without a blank both views stay the whole line, so a bare "START" reaches its handler with
    // "START" as args, not with an empty string. "TURN 7,7" splits into "TURN" and "7,7".
    std::string_view word = line, args = line;
    if (blank != std::string::npos) {
        word = std::string_view(line).substr(0, blank);
        args = std::string_view(line).substr(blank + 1);
    }
    for (const auto& [name, handler] : kCommands)
        if (word == name) return handler(session, args);
    return "UNKNOWN";
}

} // namespace

void upperCase(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool LineReader::fill() {
    // Once the source has returned 0 it is not asked again; pos_ and len_ are then both 0, so
    // later calls of next also give nothing.
    if (ended_) return false;
    pos_ = 0;
    len_ = source_(buffer_.data(), buffer_.size());
    ended_ = len_ == 0;
    return !ended_;
}

std::optional<std::string> LineReader::next() {
    if (pos_ == len_ && !fill()) return std::nullopt;
    std::string line;
    for (;;) {
        if (pos_ == len_ && !fill()) break; // a last line without LF still counts
        char c = buffer_[pos_++];
        if (c == '\n') break;
        // Characters past the limit are still consumed up to the LF, so the tail of a long line is
        // not taken for the next command.
        if (c != '\r' && line.size() < kShortString) line.push_back(c);
    }
    upperCase(line);
    return line;
}

std::string messageLine(brain::InfoFunction info) {
    if (info == nullptr) return "";
    std::array<char, 512> text{};
    int said = info(text.data(), static_cast<int>(text.size()));
    if (said <= 0) return "";
    // A claimed length of 600 becomes 511; strnlen then stops at the first zero byte, which keeps
    // the padding out of the line.
    size_t length = std::min(static_cast<size_t>(said), text.size() - 1);
    std::string_view saidText(text.data(), ::strnlen(text.data(), length));
    if (saidText.empty()) return "";
    std::string line;
    line.reserve(saidText.size() + 10);
    line.append("MESSAGE ").append(saidText);
    // Done before CR LF is added, so a line break inside the text becomes a blank while the real
    // ending survives.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
    return line.append("\r\n");
}

int runCommands(Session& session, std::string_view module, uint32_t address) {
    try {
        while (!session.ended) {
            auto line = session.input.next();
            if (!line) {
                // The end of input counts as END, so pending learned data is saved here too.
                onEnd(session, "");
                break;
            }
            session.message.clear();
            // One write for both, so that no reader ever sees the reply before its message.
            if (Reply reply = dispatch(session, *line))
                session.write(std::exchange(session.message, {}) + *reply + "\r\n");
        }
        return 0;
    } catch (const Failure& failure) {
        try {
            session.write(failureReport(failure, module, address));
        } catch (const Failure&) {
            // The report had nowhere to go; the exit code still tells.
        }
        return 1;
    }
}

} // namespace vexil

namespace vexil {

std::optional<Options> parseOptions(int argc, const char* const argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        if (option == "--no-suggest")
            options.suggest = false;
        else if (option == "--messages")
            options.messages = true;
        else
            return std::nullopt;
    }
    return options;
}

int reportUsage() {
    std::string_view usage = "usage: vexil [--no-suggest] [--messages]\r\n";
    try {
        platform::writeOutput(usage.data(), usage.size());
    } catch (const Failure&) {
    }
    return 1;
}

int serve(const Options& options) {
    LineReader input(platform::readInput);
    Session session{options, "", 0, input,
                    [](std::string_view text) { platform::writeOutput(text.data(), text.size()); }};
    if (options.messages)
        session.info =
            reinterpret_cast<brain::InfoFunction>(platform::brainExport(brain::kInfoExport));
    // Stands in for the file name in the report if executablePath fails.
    std::string module = "vexil";
    try {
        std::string self = platform::executablePath();
        size_t cut = self.find_last_of(platform::pathSeparators());
        module = self.substr(cut == std::string::npos ? 0 : cut + 1);
        session.dnaPath = dna::dnaPathBeside(self, platform::pathSeparators());
    } catch (const Failure& failure) {
        session.write(failureReport(failure, module, platform::codeAddress()));
        return 1;
    }
    return runCommands(session, module, platform::codeAddress());
}

} // namespace vexil
