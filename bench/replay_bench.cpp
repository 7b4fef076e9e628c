// Replays a file of learned records into a brain that does nothing, against the
// floor of reading the same file sequentially.
#include "dna.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

double timed(auto&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds one byte from each 4096 of a block, so the cost is nearly all in read() and the result
// still depends on the data. The loop ends at end of file or on an error; a failed open thus gives
// 0.
unsigned long readAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    std::vector<char> block(1 << 20);
    unsigned long sum = 0;
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
        for (ssize_t i = 0; i < got; i += 4096) sum += static_cast<unsigned char>(block[size_t(i)]);
    ::close(fd);
    return sum;
}

} // namespace

int main(int argc, char* argv[]) {
    long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string path = (std::filesystem::temp_directory_path() / "vexil-replay-bench.dna").string();
    {
        // The enclosing braces destroy the stream, which flushes and closes it before anything
        // reads the file back.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (long i = 0; i < records; ++i) {
            // Each record gets its own index: i = 2 gives index 2, key 15838 and a fourth number
            // of -2.
            vexil::dna::DNARecord r{static_cast<int32_t>(i), i * 7919, 1, 2, -i, 3};
            auto bytes = vexil::dna::encodeRecord(r);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    readAll(path); // both runs start from a warm cache
    unsigned long sum = 0;
    double floor = timed([&] { sum = readAll(path); });
    double replay = timed([&] { vexil::dna::loadDNA(path); });
    std::filesystem::remove(path);
    // The last ratio is replay over floor: 0.02 s against 0.01 s prints 2.00x. Printing a digit of
    // the sum keeps the summing from being dropped as unused.
    std::printf("%ld records: sequential read %.4f s, replay %.4f s (%.0f records/s, %.2fx the "
                "read) [%lu]\n",
                records, floor, replay, static_cast<double>(records) / replay, replay / floor, sum % 10);
    return 0;
}
