// The C exports: field numbers of the bordered board in, checked, and passed to the
// engine as points. Nothing here throws: every failure inside becomes "no move".
#include "brain.h"
#include "engine.h"
#include "info.h"
#ifdef MIVO_TUNING
#include "tuning.h"
#endif

#include <cstring>
#include <new>
#include <optional>

namespace {

mivo::Engine& engine() {
    static mivo::Engine e;
#ifdef MIVO_TUNING
    [[maybe_unused]] static const bool tuned = (mivo::applyTuningSettings(e), true);
#endif
    return e;
}

#ifdef MIVO_TUNING
// A bad settings list ends the program as it loads the brain, before any game.
[[maybe_unused]] const bool loaded = (engine(), true);
#endif

int dimension = 0;

// What dejinfo tells about: the last move chosen in this game.
std::optional<mivo::Choice> lastChoice;

// A field of the board inside its border; false for the border and beyond.
bool toPoint(uint16_t field, int& x, int& y) {
    if (dimension == 0 || field >= dimension * dimension) return false;
    x = field % dimension - 1;
    y = field / dimension - 1;
    return x >= 0 && y >= 0 && x < dimension - 2 && y < dimension - 2;
}

uint16_t toField(const mivo::Choice& c) {
    return c.x < 0 ? 0 : static_cast<uint16_t>((c.y + 1) * dimension + c.x + 1);
}

// The line cut after a whole word, so that a short buffer gets a shorter line.
std::string fitted(std::string line, size_t room) {
    if (line.size() <= room) return line;
    size_t cut = line.rfind(' ', room);
    line.resize(cut == std::string::npos ? 0 : cut);
    while (!line.empty() && (line.back() == ' ' || line.back() == '|')) line.pop_back();
    return line;
}

void place(uint16_t field, bool own) {
    int x, y;
    if (toPoint(field, x, y)) engine().place(x, y, own);
}

} // namespace

extern "C" {

void bersr(uint16_t d) {
    dimension = d >= mivo::kMinSize + 2 && d <= mivo::kMaxSize + 2 ? d : 0;
    engine().setDimension(dimension);
    if (dimension) engine().prepare();
    lastChoice.reset();
}
void deska() {
    engine().clear();
    lastChoice.reset();
}
void restart() {
    engine().clear();
    lastChoice.reset();
}
void hrejX(uint16_t field) {
    place(field, false);
}
void hrejO(uint16_t field) {
    place(field, true);
}

// A search that runs out of memory still answers with a legal point.
uint16_t dejtah() {
    try {
        lastChoice = engine().choose();
    } catch (...) {
        lastChoice = engine().anyEmpty();
    }
    return toField(*lastChoice);
}

int dejinfo(char* text, int size) {
    if (text == nullptr || size <= 0) return 0;
    text[0] = '\0';
    if (!lastChoice || lastChoice->x < 0) return 0;
    try {
        std::string line = fitted(mivo::searchInfo(*lastChoice), static_cast<size_t>(size - 1));
        std::memcpy(text, line.c_str(), line.size() + 1);
        return static_cast<int>(line.size());
    } catch (...) {
        return 0;
    }
}

void bermaxpam(int32_t bytes) {
    engine().setMemoryLimit(bytes);
    engine().prepare();
}
void bercashra(int32_t ms) {
    engine().time().matchMs = ms;
}
void bercastah(int32_t ms) {
    engine().time().turnMs = ms;
}
void bercaszby(int32_t ms) {
    engine().time().leftMs = ms;
}

uint8_t dejOFF() {
    return engine().learnedLoaded ? 0 : 1;
}
void berOFF(uint8_t flag) {
    engine().learnedLoaded = flag == 0;
}
// The one call at the end of a game: the game is judged here, once. A judgement
// that meets a full memory teaches nothing.
int32_t dejhidx0() {
    try {
        engine().judgeGame();
    } catch (...) {
    }
    return engine().pending();
}
void berhidx0(int32_t index) {
    engine().setPending(index);
}
void clearDNA() {
    engine().beginLoad();
}

int64_t dejkey(int32_t index) {
    return engine().learned().get(index).key;
}
uint16_t dejhod(int32_t index) {
    return engine().learned().get(index).hod;
}
uint16_t dejkam(int32_t index) {
    return engine().learned().get(index).kam;
}
int64_t dejw(int32_t index) {
    return engine().learned().get(index).w;
}
uint8_t dejfg(int32_t index) {
    return engine().learned().get(index).fg;
}

// A setter may meet a full memory; the entry is then simply not learned.
void berkey(int32_t index, int64_t key) {
    try {
        engine().learned().at(index).key = key;
    } catch (...) {
    }
}
void berhod(int32_t index, uint16_t hod) {
    try {
        engine().learned().at(index).hod = hod;
    } catch (...) {
    }
}
void berkam(int32_t index, uint16_t kam) {
    try {
        engine().learned().at(index).kam = kam;
    } catch (...) {
    }
}
void berw(int32_t index, int64_t w) {
    try {
        engine().learned().at(index).w = w;
    } catch (...) {
    }
}
void berfg(int32_t index, uint8_t fg) {
    try {
        engine().learned().at(index).fg = fg;
    } catch (...) {
    }
}
}
