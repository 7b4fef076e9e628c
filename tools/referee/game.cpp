/*
 * Plays one game between two engine processes and returns its result. Both players are started and
 * set up, the opening is placed, and then turns alternate: ask for a move, wait for the reply,
 * check its time and legality, place it, and look for five or a full board. A step that goes wrong
 * comes back as a Fault, which becomes a win for the other side, and a finished game shuts both
 * engines down on its way out. Players are indexed by colour but the configuration and results by
 * side, so the two indexes must not be mixed.
 */
#include "game.h"

#include "reply.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace referee {
namespace {

constexpr long long kUnlimited = 2147483647; // time_left when there is no match time

// What a player did wrong; an empty Outcome means that the step went well.
struct Fault {
    Reason reason;
    std::string detail;
};
using Outcome = std::optional<Fault>;

struct Player {
    int side = 0;
    Stone stone = Stone::Black;
    const char* colour = "black";
    std::unique_ptr<Engine> engine;
    // Set once a reply has come within the limit; until then the first-turn allowance applies.
    bool asked = false;
    Millis used{0};
};

Millis since(Clock::time_point t) {
    return std::chrono::duration_cast<Millis>(Clock::now() - t);
}

// Cut to 60 characters, so that a long line from a brain does not swell the result's detail.
std::string quoted(const std::string& line) {
    std::string text = "\"";
    return text.append(line, 0, 60).append("\"");
}

class Game {
  public:
    Game(const Config& config, const GamePlan& plan)
        : config_(config), board_(config.boardSize), start_(Clock::now()) {
        result_.plan = plan;
        for (int c = 0; c < 2; ++c) {
            Player& p = players_[static_cast<size_t>(c)];
            // With blackSide 1, black is side 1 and white is side 0.
            p.side = c == 0 ? plan.blackSide : 1 - plan.blackSide;
            p.stone = c == 0 ? Stone::Black : Stone::White;
            p.colour = c == 0 ? "black" : "white";
        }
    }

    GameResult play() {
        for (auto& p : players_)
            if (auto fault = startPlayer(p)) return lose(p, *fault);
        for (size_t i = 0; i < result_.plan.opening.size(); ++i)
            place(result_.plan.opening[i], players_[i % 2].stone);
        // Black moves after an even opening and white after an odd one: three stones give 3 % 2 =
        // 1.
        for (size_t turn = result_.plan.opening.size() % 2;; turn ^= 1) {
            Player& p = players_[turn];
            Move move;
            if (auto fault = takeTurn(p, move)) return lose(p, *fault);
            place(move, p.stone);
            // Tested before the full board, so that a five made on the last empty point is a win
            // and not a draw.
            if (board_.fiveThrough(move)) return end(p.side, Reason::Five);
            if (board_.full()) return end(-1, Reason::Full);
        }
    }

  private:
    const SideSetup& setup(const Player& p) const {
        return config_.sides[static_cast<size_t>(p.side)];
    }

    // Board and move list grow together, because later requests to the players are built from the
    // list.
    void place(Move m, Stone s) {
        board_.place(m, s);
        result_.moves.push_back(m);
    }

    void note(const Player& p, const char* direction, std::string_view line) {
        if (config_.logDir.empty()) return;
        std::string when = std::to_string(since(start_).count());
        // Pads the time to eight characters; the min keeps the unsigned subtraction from wrapping
        // once the time is longer than that.
        result_.log += std::string(8 - std::min<size_t>(8, when.size()), ' ') + when + " ms " +
                       p.colour + " " + setup(p).name + " " + direction + " " + std::string(line) +
                       "\n";
    }

    bool send(Player& p, const std::string& line) {
        note(p, ">", line);
        return p.engine->send(line);
    }

    // The next line that answers something: logs and blank lines are passed over.
    Outcome awaitReply(Player& p, Clock::time_point deadline, const std::string& asked,
                       Reply& reply, std::string& line) {
        for (;;) {
            // The deadline stays the same for the whole wait, so log lines gain a brain no extra
            // time.
            auto read = p.engine->readLine(deadline);
            if (read.status == Engine::Status::Closed)
                return Fault{Reason::Crash, "exited or closed its output, waiting on " + asked};
            if (read.status == Engine::Status::Timeout)
                return Fault{Reason::Timeout, "no answer in time to " + asked};
            note(p, "<", read.line);
            reply = parseReply(read.line);
            line = read.line;
            if (reply.kind != ReplyKind::Log && reply.kind != ReplyKind::Blank) return std::nullopt;
        }
    }

    Outcome startPlayer(Player& p) {
        // A failure to create the process throws out of playGame and is not counted as the
        // player's loss; a command that starts and exits shows up later as a fault.
        p.engine = std::make_unique<Engine>(
            Engine::Setup{setup(p).command, config_.lfOnly ? "\n" : "\r\n", setup(p).writeDelay});
        std::string start = "START " + std::to_string(config_.boardSize);
        if (!send(p, start)) return deaf(start);
        Reply reply;
        std::string line;
        if (auto fault = awaitReply(p, Clock::now() + config_.startTimeout, start, reply, line))
            return fault;
        if (reply.kind != ReplyKind::Ok)
            return Fault{Reason::Garbage, "answered " + start + " with " + quoted(line)};
        std::vector<std::string> infos = {
            "timeout_turn " + std::to_string(config_.turnTime.count()),
            "timeout_match " + std::to_string(config_.matchTime.count()),
            "rule 0", // freestyle, which is what the referee judges
        };
        if (config_.maxMemory) infos.push_back("max_memory " + std::to_string(*config_.maxMemory));
        infos.insert(infos.end(), setup(p).infos.begin(), setup(p).infos.end());
        for (const auto& info : infos)
            if (!send(p, "INFO " + info)) return deaf("INFO " + info);
        return std::nullopt;
    }

    long long timeLeft(const Player& p) const {
        if (config_.matchTime.count() == 0) return kUnlimited;
        return (config_.matchTime - p.used).count();
    }

    // What the player gets to see of the game: the whole position on its first turn
    // after an opening, else the opponent's last move.
    bool request(Player& p, std::string& asked) {
        // Without an opening, BEGIN and TURN are enough for a brain to follow the game from its
        // first move. After one, the stones already placed must be sent as a list first.
        bool whole = !p.asked && !result_.plan.opening.empty();
        if (whole)
            asked = "BOARD";
        else
            asked = result_.moves.empty() ? "BEGIN" : "TURN " + moveText(result_.moves.back());
        if (!send(p, "INFO time_left " + std::to_string(timeLeft(p)))) return false;
        if (!whole) return send(p, asked);
        bool ok = send(p, asked);
        for (size_t i = 0; ok && i < result_.moves.size(); ++i) {
            // The mark is relative to the receiver: 1 for its own stones, 2 for the opponent's.
            // Even indexes are black's, since black starts the list.
            bool own = players_[i % 2].stone == p.stone;
            ok = send(p, moveText(result_.moves[i]) + (own ? ",1" : ",2"));
        }
        return ok && send(p, "DONE");
    }

    // The match time caps everything, the first-turn slack included. With 1000 ms a turn, 50 ms
    // tolerance and 200 ms of the match left, the limit is min(1050, 250) = 250 ms.
    Millis budget(const Player& p) const {
        Millis limit = config_.turnTime + config_.tolerance;
        if (!p.asked) limit += setup(p).firstSlack;
        if (config_.matchTime.count() > 0)
            limit = std::min(limit, config_.matchTime - p.used + config_.tolerance);
        return limit;
    }

    // A failed write is judged as a crash, like a closed output.
    static Fault deaf(const std::string& line) {
        return Fault{Reason::Crash, "does not read its input, at " + line};
    }

    Outcome illegal(Move m, const std::string& how) const {
        if (board_.empty(m)) return std::nullopt;
        std::string why = board_.inside(m) ? " on a stone" : " off the board";
        return Fault{Reason::Illegal, how + why};
    }

    // SUGGEST is confirmed with PLAY and the brain's echo; the round trip counts
    // against the same limit as the suggestion.
    Outcome confirm(Player& p, Move m, Millis left, Millis& spent) {
        // Checked before PLAY goes out, so the brain is never told to play a move that the board
        // refuses.
        if (auto fault = illegal(m, "SUGGEST " + moveText(m))) return fault;
        std::string play = "PLAY " + moveText(m), line;
        if (!send(p, play)) return deaf(play);
        Clock::time_point sent = p.engine->lastWrite();
        Reply echo;
        if (auto fault = awaitReply(p, sent + left, play, echo, line)) return fault;
        // The echo must repeat the suggested move; another move here is garbage, not a change of
        // mind.
        if (echo.kind != ReplyKind::Move || !(echo.move == m))
            return Fault{Reason::Garbage, "answered " + play + " with " + quoted(line)};
        spent += since(sent);
        return std::nullopt;
    }

    Outcome takeTurn(Player& p, Move& move) {
        Millis limit = budget(p);
        std::string asked, line;
        if (!request(p, asked)) return deaf(asked);
        // Time runs from the last line sent, which is DONE after a whole position, so the quiet
        // time before it and the lines ahead of it are not charged.
        Clock::time_point sent = p.engine->lastWrite();
        Reply reply;
        if (auto fault = awaitReply(p, sent + limit, asked, reply, line)) return fault;
        Millis spent = since(sent);
        if (reply.kind == ReplyKind::Suggest) {
            // With a limit of 1000 ms and a suggestion after 700, the echo has 300 ms, and its
            // round trip is added to spent.
            if (auto fault = confirm(p, reply.move, limit - spent, spent)) return fault;
        } else if (reply.kind != ReplyKind::Move) {
            return Fault{Reason::Garbage, "answered " + asked + " with " + quoted(line)};
        }
        // Still needed after the deadline: readLine returns a line it has already buffered without
        // looking at the clock, so a late reply can get this far.
        if (spent > limit)
            return Fault{Reason::Timeout, "took " + std::to_string(spent.count()) + " ms"};
        p.asked = true;
        p.used += spent;
        // Kept by side, not by colour.
        auto& longest = result_.longestMove[static_cast<size_t>(p.side)];
        longest = std::max(longest, spent);
        move = reply.move;
        // The move is handed back even when illegal, but the fault makes play end the game before
        // placing it.
        return illegal(move, moveText(move));
    }

    GameResult lose(const Player& p, const Fault& fault) {
        result_.faultSide = p.side;
        result_.detail = std::string(p.colour) + " " + setup(p).name + " " + fault.detail;
        return end(1 - p.side, fault.reason);
    }

    // A winnerSide of -1 means a draw. The result is moved out at the end, so a Game can be played
    // only once.
    GameResult end(int winnerSide, Reason reason) {
        result_.winnerSide = winnerSide;
        result_.reason = reason;
        for (auto& p : players_) {
            // White has no engine yet when black fails to start.
            if (!p.engine) continue;
            if (!config_.closeInput) note(p, ">", "END");
            p.engine->endInput(!config_.closeInput);
        }
        // A second loop, so that both brains have been told to go before the first wait, and the
        // other can exit during it.
        for (auto& p : players_)
            if (p.engine) p.engine->stop(config_.endGrace);
        return std::move(result_);
    }

    // Held by reference, so the configuration must outlive the game.
    const Config& config_;
    Board board_;
    Clock::time_point start_;
    GameResult result_;
    std::array<Player, 2> players_; // black, then white
};

} // namespace

const char* reasonText(Reason r) {
    switch (r) {
    case Reason::Five: return "five";
    case Reason::Full: return "full-board";
    case Reason::Illegal: return "illegal";
    case Reason::Timeout: return "timeout";
    case Reason::Crash: return "crash";
    case Reason::Garbage: return "garbage";
    }
    // Reached only by a value outside the enum. With no default label, a compiler's switch warning
    // can point out a Reason that has no text.
    return "?";
}

GameResult playGame(const Config& config, const GamePlan& plan) {
    return Game(config, plan).play();
}

} // namespace referee
