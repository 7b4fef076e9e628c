// A brain for the fuzz targets: the 25 exports of the list over a little state that a target
// sets up and reads back, so a run stays in one process and costs no file but
// the learned data.
#pragma once

#include "dna.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fakebrain {

struct State {
    uint16_t dimension = 0;
    uint16_t nextMove = 0; // what dejtah answers; it then steps on
    uint16_t moveStep = 1;
    uint8_t off = 1;
    int32_t pending = -1;
    vexil::dna::DNARecord entry; // what the getters give for the pending entry
    // What the setters received, one record per berfg; clearDNA empties it.
    std::vector<vexil::dna::DNARecord> replayed;
    vexil::dna::DNARecord partial;
    bool indexChanged = false; // a setter of one record was given another index
    unsigned clears = 0;
    unsigned stones = 0;
    std::string info;   // what dejinfo writes, as far as the buffer goes
    int infoLength = 0; // and the length it claims
};

State& state();
void reset();

// Every export of the list, so that a fuzz target linking this brain finds each one.
extern const void* const kExports[];

} // namespace fakebrain
