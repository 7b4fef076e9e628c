/*
 * Reads opening lines into move lists and refuses those a game could not start from. Each line is
 * first split into moves, then replayed on an empty board of the match's size, which finds stray
 * points, repeats and finished games. Errors travel as text until parseOpenings adds the line
 * number and loadOpenings the path.
 */
#include "openings.h"
#include "reply.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace referee {
namespace {

Stone colourOf(size_t index) {
    return index % 2 == 0 ? Stone::Black : Stone::White;
}

// The reason the opening cannot be played, or empty.
std::string fault(const Opening& opening, int boardSize) {
    // Replays the moves in order. The board test comes first, so place is only asked about points
    // inside. Looking for a five through the newest stone is enough, since a five can only appear
    // with the stone that completes it.
    Board board(boardSize);
    for (size_t i = 0; i < opening.size(); ++i) {
        Move m = opening[i];
        if (!board.inside(m)) return moveText(m) + " is off the board";
        if (!board.place(m, colourOf(i))) return moveText(m) + " is taken twice";
        if (board.fiveThrough(m)) return "it already has five in a row";
    }
    if (board.full()) return "it fills the board";
    return "";
}

Opening parseLine(const std::string& line, std::string& error) {
    // Without a "#", find gives npos and the whole line is kept. Splitting at white space also
    // drops the CR of a CR LF file, and it means a move holds no blanks: "3, 4" fails at the word
    // "3,".
    std::istringstream words(line.substr(0, line.find('#')));
    Opening opening;
    for (std::string word; words >> word;) {
        auto move = parseMove(word);
        if (!move) {
            error = "\"" + word + "\" is not a move x,y";
            return {};
        }
        opening.push_back(*move);
    }
    return opening;
}

} // namespace

std::vector<Opening> parseOpenings(std::string_view text, int boardSize) {
    std::vector<Opening> openings;
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts skipped lines too, so the number matches what an editor shows.
        ++number;
        std::string error;
        Opening opening = parseLine(line, error);
        if (error.empty()) error = fault(opening, boardSize);
        if (!error.empty())
            throw std::runtime_error("line " + std::to_string(number) + ": " + error);
        if (!opening.empty()) openings.push_back(std::move(opening));
    }
    return openings;
}

std::vector<Opening> loadOpenings(const std::string& path, int boardSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the openings file " + path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        auto openings = parseOpenings(text.str(), boardSize);
        // Thrown inside the try, so that this message gets the path in front as well.
        if (openings.empty()) throw std::runtime_error("it holds no opening");
        return openings;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("openings file " + path + ", " + e.what());
    }
}

std::string openingText(const Opening& opening) {
    std::string text;
    for (const auto& m : opening) {
        if (!text.empty()) text += ' ';
        text += moveText(m);
    }
    return text;
}

} // namespace referee
