/*
 * Carries out the protocol commands on the brain's functions: hrejO places our stones, hrejX the
 * other side's, and dejtah picks the field that suggest turns into reply text. Commands that place
 * stones or ask for a move need an accepted START first, which is what makes boardDim non-zero.
 * Learned data is loaded on TURN or BEGIN when dejOFF says so, and saved on END, RESTART or a
 * START that follows a game when dejhidx0 is not -1.
 */
#include "brain.h"
#include "dna.h"
#include "failure.h"
#include "geometry.h"
#include "protocol.h"

#include <vector>

namespace vexil {
namespace {

using geometry::Move;

constexpr std::string_view kAbout = "Vexil 2026, the Vexil team, Prague, CZ";
// The last byte but five is 0x9E, a z with caron in Windows-1250.
constexpr std::string_view kSizeRefused = "ERROR plocha neni 5x5 a\x9E 20x20";
constexpr std::string_view kNoBoard = "ERROR no board yet, START comes first";
constexpr std::string_view kOffBoard = "ERROR move outside the board";
constexpr std::string_view kStoneOffBoard = "ERROR stone outside the board";
constexpr std::string_view kTooManyStones = "ERROR too many stones in the block";
// Far more lines than a 400-point board has points; past it a block is kept from
// growing without end, and is refused whole.
constexpr size_t kMaxBlockStones = 65536;

bool hasBoard(const Session& s) {
    return s.boardDim != 0;
}

void loadIfDue(Session& s) {
    if (dejOFF() == 0) return;
    dna::loadDNA(s.dnaPath);
    // Reset only after loadDNA has returned, so a load that throws does not reach it.
    berOFF(0);
}

void saveIfPending(Session& s) {
    if (dejhidx0() != -1) dna::saveDNA(s.dnaPath);
}

std::string suggest(Session& s) {
    uint16_t field = dejtah();
    // Fetched right after dejtah, before the stone is placed, so that it tells of this search.
    s.message = messageLine(s.info);
    std::string move = geometry::moveText(geometry::fieldPoint(field, s.boardDim));
    // Nothing is placed in this mode; the stone comes with PLAY, which may name another field.
    if (s.options.suggest) return "SUGGEST " + move;
    hrejO(field);
    s.gameInProgress = true;
    return move;
}

struct Block {
    std::vector<geometry::Stone> stones;
    bool overflow = false;
};

// Lines up to DONE, each a stone; nothing when the input ends inside the block.
std::optional<Block> readBoardBlock(Session& s) {
    Block block;
    for (;;) {
        auto line = s.input.next();
        if (!line) return std::nullopt;
        if (*line == "DONE") return block;
        // Past the limit lines are still read up to DONE, or the remaining stones would be taken
        // for commands.
        if (block.stones.size() == kMaxBlockStones)
            block.overflow = true;
        else
            block.stones.push_back(geometry::readStone(*line));
    }
}

} // namespace

Reply onBoard(Session& s, std::string_view) {
    // The block is read before any check, so a refused BOARD has still used up its own lines.
    auto block = readBoardBlock(s);
    if (!block) return onEnd(s, "");
    if (!hasBoard(s)) return std::string(kNoBoard);
    if (block->overflow) return std::string(kTooManyStones);
    // All stones are checked before the first is placed; one bad stone leaves the board as it was.
    for (const auto& stone : block->stones)
        if (!geometry::onBoard(stone.move, s.boardDim)) return std::string(kStoneOffBoard);
    for (const auto& stone : block->stones) {
        uint16_t field = geometry::fieldIndex(stone.move, s.boardDim);
        stone.who == 1 ? hrejO(field) : hrejX(field);
        s.gameInProgress = true;
    }
    return suggest(s);
}

Reply onInfo(Session&, std::string_view args) {
    using Setter = void (*)(int32_t);
    static constexpr std::pair<std::string_view, Setter> kKeys[] = {
        {"MAX_MEMORY", bermaxpam},
        {"TIMEOUT_MATCH", bercashra},
        {"TIMEOUT_TURN", bercastah},
        {"TIME_LEFT", bercaszby},
    };
    size_t blank = args.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::string_view key = args.substr(0, blank), value = args.substr(blank + 1);
    for (const auto& [name, setter] : kKeys) {
        if (key != name) continue;
        // Only a known key has its value read, so unknown keys pass silently. failConvert must not
        // return, since the setter would then read an empty optional.
        auto number = geometry::readStrict(value);
        if (!number) failConvert(value);
        setter(*number);
    }
    return std::nullopt;
}

Reply onStart(Session& s, std::string_view args) {
    auto size = static_cast<uint16_t>(geometry::readLenient(args));
    // A refused size returns before anything is changed, so the current board and game stay in
    // use.
    if (!geometry::sizeAccepted(size)) return std::string(kSizeRefused);
    // Managers that run many games in one process send START for each, and END
    // only after the last: the game before must be saved as RESTART would.
    if (s.gameInProgress) saveIfPending(s);
    s.gameInProgress = false;
    s.boardDim = geometry::boardDimFor(size);
    bersr(s.boardDim);
    deska();
    return "OK";
}

Reply onTurn(Session& s, std::string_view args) {
    if (!hasBoard(s)) return std::string(kNoBoard);
    Move move = geometry::readMove(args);
    if (!geometry::onBoard(move, s.boardDim)) return std::string(kOffBoard);
    hrejX(geometry::fieldIndex(move, s.boardDim));
    s.gameInProgress = true;
    loadIfDue(s);
    return suggest(s);
}

Reply onBegin(Session& s, std::string_view) {
    if (!hasBoard(s)) return std::string(kNoBoard);
    loadIfDue(s);
    return suggest(s);
}

Reply onPlay(Session& s, std::string_view args) {
    if (!hasBoard(s)) return std::string(kNoBoard);
    Move move = geometry::readMove(args);
    if (!geometry::onBoard(move, s.boardDim)) return std::string(kOffBoard);
    hrejO(geometry::fieldIndex(move, s.boardDim));
    s.gameInProgress = true;
    // The answer repeats the argument text as it was read, not a move formatted anew.
    return std::string(args);
}

Reply onRestart(Session& s, std::string_view) {
    // The save comes before restart(), while the finished game is still the brain's current one.
    saveIfPending(s);
    restart();
    s.gameInProgress = false;
    return "OK";
}

Reply onEnd(Session& s, std::string_view) {
    saveIfPending(s);
    s.ended = true;
    return std::nullopt;
}

Reply onAbout(Session&, std::string_view) {
    return std::string(kAbout);
}

} // namespace vexil
