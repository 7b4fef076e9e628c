// What a brain's line means to the referee.
#pragma once

#include "board.h"

#include <optional>
#include <string_view>

namespace referee {

enum class ReplyKind {
    Move,    // "x,y": a plain reply, the move itself
    Suggest, // "SUGGEST x,y": the move once PLAY has been echoed
    Ok,      // "OK", the answer to START
    Log,     // MESSAGE or DEBUG: shown, never an answer
    Refusal, // ERROR or UNKNOWN
    Blank,   // nothing but blanks: not an answer
    Garbage, // anything else
};

struct Reply {
    ReplyKind kind = ReplyKind::Garbage;
    Move move;
};

// Any case; blanks around the parts are allowed. Negative numbers are read, so that
// a move off the board counts as illegal rather than as garbage.
std::optional<Move> parseMove(std::string_view text);
// One line without its line end.
Reply parseReply(std::string_view line);

} // namespace referee
