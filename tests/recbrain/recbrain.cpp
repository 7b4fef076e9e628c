// A brain for the black-box tests. Every call is appended, with its arguments, as one
// line of recbrain.log in the working directory. The answers come from
// recbrain.script there: lines "name value value ...", given out call by call, the
// last one repeating; a name without a line answers 0, and dejhidx0 -1.
#include "brain.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Answers {
    std::vector<long long> values;
    size_t next = 0;
};

std::map<std::string, Answers>& script() {
    static std::map<std::string, Answers> answers = [] {
        std::map<std::string, Answers> loaded;
        std::ifstream in("recbrain.script");
        std::string line, name;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            if (!(words >> name)) continue;
            long long v;
            while (words >> v) loaded[name].values.push_back(v);
        }
        return loaded;
    }();
    return answers;
}

long long answer(const char* name, long long fallback) {
    auto it = script().find(name);
    if (it == script().end() || it->second.values.empty()) return fallback;
    Answers& a = it->second;
    long long v = a.values[a.next < a.values.size() ? a.next : a.values.size() - 1];
    ++a.next;
    return v;
}

void record(const std::string& line) {
    // Opened per call, so the log is complete whenever the process stops.
    if (std::FILE* log = std::fopen("recbrain.log", "ab")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

template <typename... Args> void record(const char* name, Args... args) {
    std::string line = name;
    ((line.append(" ").append(std::to_string(args))), ...);
    record(line);
}

} // namespace

extern "C" {

void bersr(uint16_t d) {
    record("bersr", d);
}
void deska() {
    record("deska");
}
void hrejX(uint16_t f) {
    record("hrejX", f);
}
void hrejO(uint16_t f) {
    record("hrejO", f);
}
uint16_t dejtah() {
    record("dejtah");
    return static_cast<uint16_t>(answer("dejtah", 0));
}
void restart() {
    record("restart");
}
void bermaxpam(int32_t v) {
    record("bermaxpam", v);
}
void bercashra(int32_t v) {
    record("bercashra", v);
}
void bercastah(int32_t v) {
    record("bercastah", v);
}
void bercaszby(int32_t v) {
    record("bercaszby", v);
}

uint8_t dejOFF() {
    record("dejOFF");
    return static_cast<uint8_t>(answer("dejOFF", 0));
}
void berOFF(uint8_t f) {
    record("berOFF", f);
}
int32_t dejhidx0() {
    record("dejhidx0");
    return static_cast<int32_t>(answer("dejhidx0", -1));
}
void berhidx0(int32_t i) {
    record("berhidx0", i);
}
void clearDNA() {
    record("clearDNA");
}

int64_t dejkey(int32_t i) {
    record("dejkey", i);
    return static_cast<int64_t>(answer("dejkey", 0));
}
void berkey(int32_t i, int64_t v) {
    record("berkey", i, v);
}
uint16_t dejhod(int32_t i) {
    record("dejhod", i);
    return static_cast<uint16_t>(answer("dejhod", 0));
}
void berhod(int32_t i, uint16_t v) {
    record("berhod", i, v);
}
uint16_t dejkam(int32_t i) {
    record("dejkam", i);
    return static_cast<uint16_t>(answer("dejkam", 0));
}
void berkam(int32_t i, uint16_t v) {
    record("berkam", i, v);
}
int64_t dejw(int32_t i) {
    record("dejw", i);
    return static_cast<int64_t>(answer("dejw", 0));
}
void berw(int32_t i, int64_t v) {
    record("berw", i, v);
}
uint8_t dejfg(int32_t i) {
    record("dejfg", i);
    return static_cast<uint8_t>(answer("dejfg", 0));
}
void berfg(int32_t i, uint8_t v) {
    record("berfg", i, v);
}
}
