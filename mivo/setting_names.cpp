/*
 * Turns a comma-separated list of name=value items into changes to the search settings and the
 * evaluation scales, either all of them or none. One constant table ties each accepted name to a
 * field and its range, and both the parsing and the listing of names read it. applySettings works
 * on copies and passes each item to set, which finds the row, lets the field's type choose the
 * parser, checks the range and writes to the copy. The first error ends the work and comes back as
 * text, with the caller's structures untouched; an empty string means success.
 */
#include "setting_names.h"

#include "search.h"

#include <charconv>
#include <type_traits>
#include <variant>

namespace mivo {

namespace {

using Field = std::variant<int*, double*, uint64_t*>;

// Holds references, so a write through a field lands in whichever structures it was built on;
// applySettings builds it on its copies.
struct Targets {
    SearchSettings& search;
    eval::Scales& scales;
};

// Each field with the values the search can take without failing: divisors stay
// above zero, depths index no further than their arrays, history products fit an int;
// the evaluation's scales are per cents of the fitted weights.
struct Named {
    const char* name;
    // A plain function pointer, which keeps the table constant: the row stores how to reach the
    // field, and the address is worked out only once a Targets is given.
    Field (*at)(Targets&);
    // Both ends are allowed values. They are doubles whatever the field's kind, so one comparison
    // serves all three.
    double lo;
    double hi;
};

// The lambda captures nothing, as it must to become the function pointer in Named. The member's
// address has to convert to one of Field's pointer types, so a member of another type, such as
// bool, does not compile.
#define MIVO_FIELD(name, member, lo, hi)                                                           \
    Named {                                                                                        \
        name, [](Targets& t) -> Field { return &t.search.member; }, lo, hi                         \
    }

// Reaches into the scales instead of the search settings, with one range shared by all of them.
#define MIVO_SCALE(name, member)                                                                   \
    Named {                                                                                        \
        name, [](Targets& t) -> Field { return &t.scales.member; }, 0, eval::kMaxScale             \
    }

// 1048576, the widest bound for scores and scales that have no tighter limit of their own.
constexpr double kBig = 1 << 20;

// A range has to move with the code that uses the field. For instance futilityDepth stops at 3
// because the margins go up to futility[3], pairHistoryLimit at 32767 because the pair tables hold
// int16_t, and seExtension at kPly - 1, which is 3, so that it stays under a whole ply.
constexpr Named kFields[] = {
    MIVO_FIELD("orderOwn", orderOwn, 0, 1000),
    MIVO_FIELD("orderTheirs", orderTheirs, 0, 1000),
    MIVO_FIELD("policyStage", policyStage, 0, 5),
    MIVO_FIELD("policyPerNat", policyPerNat, 0, 1000),
    MIVO_FIELD("policyOffset", policyOffset, -10000, 10000),
    MIVO_FIELD("historyScale", historyScale, 1, kBig),
    MIVO_FIELD("historyLimit", historyLimit, 1, 1 << 15),
    MIVO_FIELD("historyPerDepth", historyPerDepth, 0, 1 << 10),
    MIVO_FIELD("historyBonusLimit", historyBonusLimit, 0, 1 << 15),
    MIVO_FIELD("killerBonus0", killerBonus[0], 0, kBig),
    MIVO_FIELD("killerBonus1", killerBonus[1], 0, kBig),
    MIVO_FIELD("replies", replies, 0, 1),
    MIVO_FIELD("replyHistoryScale", replyHistoryScale, 1, kBig),
    MIVO_FIELD("pairHistoryLimit", pairHistoryLimit, 1, 32767),
    MIVO_FIELD("pairHistoryPerDepth", pairHistoryPerDepth, 0, 1 << 10),
    MIVO_FIELD("pairHistoryBonusLimit", pairHistoryBonusLimit, 0, 1 << 15),
    MIVO_FIELD("pairAllMoves", pairAllMoves, 0, 1),
    MIVO_FIELD("followUps", followUps, 0, 1),
    MIVO_FIELD("followUpScale", followUpScale, 1, kBig),
    MIVO_FIELD("quiesceFours", quiesceFours, 0, 64),
    MIVO_FIELD("plainFours", plainFours, 0, 64),
    MIVO_FIELD("quiesceWidth", quiesceWidth, 0, 256),
    MIVO_FIELD("futility1", futility[1], 0, kBig),
    MIVO_FIELD("futility2", futility[2], 0, kBig),
    MIVO_FIELD("futility3", futility[3], 0, kBig),
    MIVO_FIELD("futilityDepth", futilityDepth, 0, 3),
    MIVO_FIELD("futilityMoveDepth", futilityMoveDepth, 0, 3),
    MIVO_FIELD("buildFutilityDepth", buildFutilityDepth, 0, 64),
    MIVO_FIELD("buildFutility", buildFutility, -kBig, kBig),
    MIVO_FIELD("futilityDeepDepth", futilityDeepDepth, 0, 64),
    MIVO_FIELD("futilityPerPly", futilityPerPly, 0, kBig),
    MIVO_FIELD("cutFutility", cutFutility, 0, 1000),
    MIVO_FIELD("razorDepth", razorDepth, 0, 3),
    MIVO_FIELD("razorMargin1", razorMargin[1], -kBig, kBig),
    MIVO_FIELD("razorMargin2", razorMargin[2], -kBig, kBig),
    MIVO_FIELD("razorMargin3", razorMargin[3], -kBig, kBig),
    MIVO_FIELD("nullMinDepth", nullMinDepth, 1, 64),
    MIVO_FIELD("nullThreshold", nullThreshold, 0, kBig),
    MIVO_FIELD("nullBase", nullBase, 0, 64),
    MIVO_FIELD("nullDivisor", nullDivisor, 1, 64),
    MIVO_FIELD("nullMargin", nullMargin, 1, kBig),
    MIVO_FIELD("nullMarginPlies", nullMarginPlies, 0, 64),
    MIVO_FIELD("lateMoves1", lateMoves[1], 0, 1024),
    MIVO_FIELD("lateMoves2", lateMoves[2], 0, 1024),
    MIVO_FIELD("lateMoves3", lateMoves[3], 0, 1024),
    MIVO_FIELD("lateMoves4", lateMoves[4], 0, 1024),
    MIVO_FIELD("lateMoveDepth", lateMoveDepth, 0, 4),
    MIVO_FIELD("lateMoveBase", lateMoveBase, 0, 1024),
    MIVO_FIELD("lateMovePerPly", lateMovePerPly, 0, 1024),
    MIVO_FIELD("moveCounts1", moveCounts[1], 1, 1024),
    MIVO_FIELD("moveCounts2", moveCounts[2], 1, 1024),
    MIVO_FIELD("moveCounts3", moveCounts[3], 1, 1024),
    MIVO_FIELD("moveCounts4", moveCounts[4], 1, 1024),
    MIVO_FIELD("moveCountDepth", moveCountDepth, 0, 4),
    MIVO_FIELD("moveCountBase", moveCountBase, 0, 1024),
    MIVO_FIELD("moveCountPerPly", moveCountPerPly, 0, 1024),
    MIVO_FIELD("moveCountWorse", moveCountWorse, 0, 1000),
    MIVO_FIELD("moveCountPairKeep", moveCountPairKeep, -kBig, kBig),
    MIVO_FIELD("pairKeepMaxSize", pairKeepMaxSize, 0, 1024),
    MIVO_FIELD("lmrBase", lmrBase, -10, 10),
    MIVO_FIELD("lmrDivisor", lmrDivisor, 0.5, 100),
    MIVO_FIELD("lmrOffset", lmrOffset, -64, 64),
    MIVO_FIELD("lmrMinDepth", lmrMinDepth, 0, 64),
    MIVO_FIELD("blockReduction", blockReduction, 0, 64),
    MIVO_FIELD("closedBlockQuiet", closedBlockQuiet, 0, 1),
    MIVO_FIELD("formerPvRelief", formerPvRelief, 0, 64),
    MIVO_FIELD("seMinDepth", seMinDepth, 1, 64),
    MIVO_FIELD("seTtDepth", seTtDepth, 0, 64),
    MIVO_FIELD("seMarginPerDepth", seMarginPerDepth, -1000, 1000),
    MIVO_FIELD("seExtension", seExtension, 0, kPly - 1),
    MIVO_FIELD("noHashMoveDepth", noHashMoveDepth, 0, 64),
    MIVO_FIELD("noHashReductionPv", noHashReductionPv, 0, 16),
    MIVO_FIELD("noHashReduction", noHashReduction, 0, 16),
    MIVO_FIELD("pvMoveCount", pvMoveCount, 0, 64),
    MIVO_FIELD("pvMoveCountLarge", pvMoveCountLarge, 0, 64),
    MIVO_FIELD("largeBoard", largeBoard, 0, kMaxSize + 1),
    MIVO_FIELD("horizonDefences", horizonDefences, 0, 256),
    MIVO_FIELD("corrLocal", corrLocal, 0, 1000),
    MIVO_FIELD("corrThreat", corrThreat, 0, 1000),
    MIVO_FIELD("corrDepthDiv", corrDepthDiv, 1, 64),
    MIVO_FIELD("corrQuiesce", corrQuiesce, 0, 1),
    MIVO_FIELD("aspirationDepth", aspirationDepth, 0, 64),
    MIVO_FIELD("aspirationDelta", aspirationDelta, 1, kBig),
    MIVO_FIELD("aspirationWiden", aspirationWiden, 1, 64),
    MIVO_FIELD("solverFours", solverFours, 0, 256),
    MIVO_FIELD("solverThreats", solverThreats, 0, 256),
    MIVO_FIELD("defenceCheckNodes", defenceCheckNodes, 0, 1e12),
    MIVO_FIELD("softTimeNum", softTimeNum, 0, 1000),
    MIVO_FIELD("unstableTimeNum", unstableTimeNum, 0, 1000),
    MIVO_FIELD("wholeTurn", wholeTurn, 0, 1),
    MIVO_FIELD("softTimeDen", softTimeDen, 1, 1000),
    MIVO_FIELD("scoreDrop", scoreDrop, 0, kBig),
    MIVO_SCALE("scaleLineMover", line[eval::MOVER]),
    MIVO_SCALE("scaleLineWaiter", line[eval::WAITER]),
    MIVO_SCALE("scaleThreatMover", threat[eval::MOVER]),
    MIVO_SCALE("scaleThreatWaiter", threat[eval::WAITER]),
    MIVO_SCALE("scalePairMover", pair[eval::MOVER]),
    MIVO_SCALE("scalePairWaiter", pair[eval::WAITER]),
    MIVO_SCALE("scaleInitiative", initiative),
    MIVO_SCALE("scaleTempo", tempo),
};

#undef MIVO_FIELD
#undef MIVO_SCALE

// Strips spaces and tabs only; a line break stays and makes the name or number fail. The result is
// a view into the same text, not a copy.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The match is exact, case included. The pointer leads into the constant table, so it stays valid.
const Named* find(std::string_view name) {
    for (const Named& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

// The whole text as a number of the field's kind, or false.
template <typename T> bool parse(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    // A number too large for T sets ec just as text without a number does, so both are reported as
    // not being a number of that kind.
    auto [stop, ec] = std::from_chars(text.data(), end, out);
    // Without the test on stop, "12x" would pass as 12, and "2.5" as 2 for an integer field.
    return ec == std::errc() && stop == end;
}

std::string describe(double v) {
    // to_string writes six decimals, so 0.5 becomes "0.500000" and is cut to "0.5", while 1000
    // becomes "1000." and then loses its point. The point also shields the zeros of the whole part
    // from the erase.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Checks one name=value and stores it.
std::string set(std::string_view item, Targets& targets) {
    // Splits at the first equals sign, so a second one ends up in the value and fails to parse.
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return "\"" + std::string(item) + "\" is no name=value";
    std::string_view name = trimmed(item.substr(0, eq));
    std::string_view text = trimmed(item.substr(eq + 1));
    const Named* f = find(name);
    if (!f) return "unknown setting \"" + std::string(name) + "\"";
    // The start of both messages below, as in "lmrDivisor=0.1: outside 0.5 to 100".
    std::string bad = std::string(name) + "=" + std::string(text) + ": ";
    // Visiting the pointer gives T the field's own type, so the same text "2.5" is accepted for a
    // double and refused for an int.
    return std::visit(
        [&](auto* field) -> std::string {
            using T = std::remove_pointer_t<decltype(field)>;
            T v{};
            if (!parse(text, v))
                return bad + (std::is_integral_v<T> ? "not an integer" : "not a number");
            // Written as a negated "inside" test so that NaN, which from_chars accepts for a
            // double and which fails every comparison, is refused too.
            if (!(static_cast<double>(v) >= f->lo && static_cast<double>(v) <= f->hi))
                return bad + "outside " + describe(f->lo) + " to " + describe(f->hi);
            *field = v;
            return {};
        },
        f->at(targets));
}

} // namespace

std::string applySettings(std::string_view list, SearchSettings& settings, eval::Scales& scales) {
    // A blank list is valid and changes nothing, whereas a blank item within a list is an error.
    if (trimmed(list).empty()) return {};
    SearchSettings changedSettings = settings;
    eval::Scales changedScales = scales;
    Targets changed{changedSettings, changedScales};
    // Views into the caller's text; remove_prefix below moves only the start of list, so they stay
    // good throughout the loop.
    std::vector<std::string_view> seen;
    for (;;) {
        size_t comma = list.find(',');
        // On the last item comma is npos, and substr then takes all that is left.
        std::string_view item = trimmed(list.substr(0, comma));
        // Also catches a trailing comma: after "replies=1," the rest is empty and the loop comes
        // round once more.
        if (item.empty()) return "an empty item in the list";
        // Without an equals sign the whole item counts as the name, and set then reports the
        // missing value.
        std::string_view name = trimmed(item.substr(0, item.find('=')));
        for (std::string_view s : seen)
            if (s == name) return "\"" + std::string(name) + "\" given twice";
        seen.push_back(name);
        // Runs after the check for repeats, so a repeated name is reported as such even when its
        // value is bad.
        if (std::string error = set(item, changed); !error.empty()) return error;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    // Reached only when every item was accepted, which is what keeps a half-applied list from the
    // caller.
    settings = changedSettings;
    scales = changedScales;
    return {};
}

// In table order. The views point at string literals, so they outlive the returned vector.
std::vector<std::string_view> settingNames() {
    std::vector<std::string_view> names;
    for (const Named& f : kFields) names.emplace_back(f.name);
    return names;
}

} // namespace mivo
