/*
 * Helpers that write points as text, build a board from one row of text, and decide by brute force
 * whether a move wins by fours. The solver keeps its own character grid: winsByFours lays the
 * stones and the first move, then afterFour makes the forced block and attack tries every next
 * four, each calling the other. They share one grid by reference, so both take back their trial
 * stones before returning.
 */
#include "support.h"

namespace brain_test {

std::string text(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

mivo::Board rowBoard(const char* row) {
    mivo::Board b(15);
    // Text shorter than 15 leaves the rest of the row empty; any character but '.' and 'O' becomes
    // a black stone.
    for (int x = 0; x < 15 && row[x] != '\0'; ++x)
        if (row[x] != '.')
            b.place(mivo::pointIndex(x, 7), row[x] == 'O' ? mivo::WHITE : mivo::BLACK);
    return b;
}

namespace {

class Grid {
  public:
    explicit Grid(int size) : n_(size), cells_(static_cast<size_t>(size * size), '.') {}
    char& at(int x, int y) { return cells_[static_cast<size_t>(y * n_ + x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < n_ && y < n_; }
    int size() const { return n_; }

    // Tells what a stone of c at an empty point would make, without placing it. With c at 5, 6, 8
    // and 9 of a row, the point 7 counts 1 + 2 + 2 = 5; longer runs count too.
    bool makesFive(int x, int y, char c) {
        if (at(x, y) != '.') return false;
        static const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : dirs) {
            int run = 1;
            for (int s = -1; s <= 1; s += 2)
                for (int k = 1; inside(x + s * k * d[0], y + s * k * d[1]) &&
                                at(x + s * k * d[0], y + s * k * d[1]) == c;
                     ++k)
                    ++run;
            if (run >= 5) return true;
        }
        return false;
    }
    std::vector<Point> fivePoints(char c) {
        std::vector<Point> points;
        for (int y = 0; y < n_; ++y)
            for (int x = 0; x < n_; ++x)
                if (makesFive(x, y, c)) points.push_back({x, y});
        return points;
    }

  private:
    int n_;
    std::vector<char> cells_;
};

bool attack(Grid& g, int fours);

// The attacker has just played m; true when it wins from here by fours.
bool afterFour(Grid& g, int fours) {
    auto mine = g.fivePoints('O');
    // The defender is to move: with no five threatened nothing forces its reply, and with a five
    // of its own to take it wins first.
    if (mine.empty() || !g.fivePoints('X').empty()) return false;
    if (mine.size() >= 2) return true;
    g.at(mine[0].x, mine[0].y) = 'X';
    bool win = attack(g, fours - 1);
    g.at(mine[0].x, mine[0].y) = '.';
    return win;
}

bool attack(Grid& g, int fours) {
    // Completing a five uses up none of `fours`, so it is tested before the count can end the
    // search.
    if (!g.fivePoints('O').empty()) return true;
    if (fours <= 0) return false;
    auto theirs = g.fivePoints('X');
    for (int y = 0; y < g.size(); ++y)
        for (int x = 0; x < g.size(); ++x) {
            if (g.at(x, y) != '.') continue;
            // A five threatened by the defender must be met: if it has one such point only that
            // may be played, and if it has two no move will do.
            if (!theirs.empty() && !(theirs.size() == 1 && theirs[0] == Point{x, y})) continue;
            g.at(x, y) = 'O';
            bool win = afterFour(g, fours);
            g.at(x, y) = '.';
            if (win) return true;
        }
    return false;
}

} // namespace

bool winsByFours(int size, const std::string& stones, Point m, int fours) {
    Grid g(size);
    Stones s = parseStones(stones);
    for (Point p : s.own) g.at(p.x, p.y) = 'O';
    for (Point p : s.opponent) g.at(p.x, p.y) = 'X';
    if (g.at(m.x, m.y) != '.') return false;
    // A five at once is tested before afterFour, which looks only for fives still to come.
    if (g.makesFive(m.x, m.y, 'O')) return true;
    g.at(m.x, m.y) = 'O';
    return afterFour(g, fours);
}

} // namespace brain_test
