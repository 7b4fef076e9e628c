// Lessons through the real program and the real brain: whatever a manager sends
// when a game is over, each lost game leaves one record in vexil.dna, and a full
// table keeps learning without writing junk.
#include "dna.h"
#include "sandbox.h"

#include <gtest/gtest.h>

using blackbox::RunOptions;
using blackbox::Sandbox;

namespace {

Sandbox sandbox() {
    return Sandbox(blackbox::shippedBrain());
}

constexpr uint8_t kLessonFlags = 0xC0 | 15; // lost, folded over the symmetries, 15x15

// The opponent (2) has an open four on row 7; we block one end, it plays the other.
void playLostGame(blackbox::Process& p) {
    p.send("BOARD\n5,7,2\n5,8,1\n6,7,2\n6,8,1\n7,7,2\n7,8,1\n8,7,2\nDONE\n");
    std::string block = p.readLine();
    ASSERT_TRUE(block == "SUGGEST 4,7\r\n" || block == "SUGGEST 9,7\r\n") << block;
    std::string at = block.substr(8, 3);
    p.send("PLAY " + at + "\n");
    ASSERT_EQ(p.readLine(), at + "\r\n");
    p.send(at == "4,7" ? "TURN 9,7\n" : "TURN 4,7\n");
    ASSERT_EQ(p.readLine().rfind("SUGGEST ", 0), 0u);
}

std::vector<vexil::dna::DNARecord> records(const std::string& file) {
    std::vector<vexil::dna::DNARecord> out;
    for (size_t at = 0; at + vexil::dna::kRecordSize <= file.size(); at += vexil::dna::kRecordSize)
        out.push_back(vexil::dna::decodeRecord(file.data() + at));
    return out;
}

// The second loss of the same game is the same lesson, learned twice.
void expectTheSameLessonTwice(const std::vector<vexil::dna::DNARecord>& r, size_t first) {
    ASSERT_EQ(r.size(), first + 2);
    for (size_t i = first; i < r.size(); ++i) {
        EXPECT_EQ(r[i].fg, kLessonFlags) << i;
        EXPECT_NE(r[i].key, 0) << i;
        EXPECT_EQ(r[i].hod, i - first + 1) << i;
    }
    EXPECT_EQ(r[first].index, r[first + 1].index);
    EXPECT_EQ(r[first].key, r[first + 1].key);
    EXPECT_EQ(r[first].kam, r[first + 1].kam);
}

struct Flow {
    const char* name;
    bool oneProcess;     // both games in one run of the program
    const char* between; // sent between the games of one run
    const char* last;    // sent after a run's last game; "" closes the input
};

const Flow kFlows[] = {
    {"start_for_every_game_end_at_the_end", true, "START 15\n", "END\n"},
    {"restart_between_games", true, "RESTART\n", "END\n"},
    {"end_after_each_game", false, "", "END\n"},
    {"input_closed_without_end", false, "", ""},
};

class ManagerFlow : public ::testing::TestWithParam<Flow> {};

TEST_P(ManagerFlow, EveryLostGameLeavesOneRecord) {
    const Flow& f = GetParam();
    Sandbox box = sandbox();
    for (int run = 0; run < (f.oneProcess ? 1 : 2); ++run) {
        auto p = box.start();
        p.send("START 15\n");
        ASSERT_EQ(p.readLine(), "OK\r\n");
        for (int game = 0; game < (f.oneProcess ? 2 : 1); ++game) {
            if (game > 0) {
                p.send(f.between);
                ASSERT_EQ(p.readLine(), "OK\r\n");
            }
            playLostGame(p);
        }
        p.send(f.last);
        EXPECT_EQ(p.finish().exitCode, 0);
    }
    expectTheSameLessonTwice(records(box.dna()), 0);
}

INSTANTIATE_TEST_SUITE_P(Flows, ManagerFlow, ::testing::ValuesIn(kFlows),
                         [](const auto& flow) { return std::string(flow.param.name); });

// Our open three on row 8; we make an open four, the opponent blocks one end, we
// play five at the other.
void playWonGame(blackbox::Process& p) {
    p.send("BOARD\n1,1,2\n5,8,1\n13,1,2\n6,8,1\n1,13,2\n7,8,1\n13,13,2\nDONE\n");
    std::string four = p.readLine();
    ASSERT_TRUE(four == "SUGGEST 4,8\r\n" || four == "SUGGEST 8,8\r\n") << four;
    bool left = four == "SUGGEST 4,8\r\n";
    p.send(left ? "PLAY 4,8\n" : "PLAY 8,8\n");
    p.readLine();
    p.send(left ? "TURN 3,8\n" : "TURN 9,8\n");
    std::string five = p.readLine();
    ASSERT_EQ(five, left ? "SUGGEST 8,8\r\n" : "SUGGEST 4,8\r\n");
    p.send("PLAY " + five.substr(8, 3) + "\n");
    p.readLine();
}

// A won game leaves one record too: the first move of the line not yet fixed. The
// same win again has nothing more to fix.
TEST(WonGame, FixesTheNextMoveOfItsLine) {
    Sandbox box = sandbox();
    for (int run = 0; run < 2; ++run) {
        auto p = box.start();
        p.send("START 15\n");
        ASSERT_EQ(p.readLine(), "OK\r\n");
        playWonGame(p);
        p.send("END\n");
        EXPECT_EQ(p.finish().exitCode, 0);
        auto r = records(box.dna());
        ASSERT_EQ(r.size(), 1u) << run;
        EXPECT_EQ(r[0].fg, 0x60 | 15); // won, folded over the symmetries, 15x15
        EXPECT_EQ(r[0].hod, 1);
    }
}

// A file past the table's cap: the new lesson is a real entry, and it is still
// there after the next load, where the oldest records give way.
TEST(FullTable, NewestLessonIsKeptAndNothingJunkIsWritten) {
    constexpr int32_t kStored = 200010;
    Sandbox box = sandbox();
    std::string file;
    for (int32_t i = 0; i < kStored; ++i) {
        vexil::dna::DNARecord r{1000000 + i, 0x5EED0000 + i, 1, 0, 0, kLessonFlags};
        auto bytes = vexil::dna::encodeRecord(r);
        file.append(bytes.data(), bytes.size());
    }
    box.writeDna(file);
    for (int run = 0; run < 2; ++run) {
        auto p = box.start();
        p.send("START 15\n");
        ASSERT_EQ(p.readLine(), "OK\r\n");
        playLostGame(p);
        p.send("END\n");
        EXPECT_EQ(p.finish().exitCode, 0);
    }
    std::string now = box.dna();
    ASSERT_EQ(now.substr(0, file.size()), file);
    expectTheSameLessonTwice(records(now), kStored);
}

} // namespace
