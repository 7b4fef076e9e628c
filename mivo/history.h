// Move-ordering statistics. Each update pulls a value toward +limit or -limit by a
// share of the distance left, so old lessons fade as new ones come and no value
// ever passes the limit, however long the game.
#pragma once

#include <cstdlib>

namespace mivo {

// A bonus (or, negative, a malus) of at most limit in size.
inline void gravity(int& value, int bonus, int limit) {
    value += bonus - value * std::abs(bonus) / limit;
}

} // namespace mivo
