// Runs a fuzz target over files (or every file of directories) once each,
// for builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

// Reads the whole file in binary and runs the target on it once; it returns false only when the
// file cannot be opened, so an empty file still counts as a run.
static bool runFile(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

int main(int argc, char **argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        // The error_code keeps this check from throwing on a missing path; such a path falls
        // through to runFile, which fails and ends the run with status 1.
        if (fs::is_directory(arg, ec)) {
            for (const auto &entry : fs::directory_iterator(arg)) {
                // Only regular files directly inside the directory are run; unreadable ones are
                // skipped without being counted, and subdirectories are not entered.
                if (entry.is_regular_file() && runFile(entry.path()))
                    ++runs;
            }
        } else if (runFile(arg)) {
            ++runs;
        } else {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
    }
    // Exits with 1 when nothing ran, such as with no arguments or only empty directories.
    if (runs == 0) {
        std::fprintf(stderr, "no input\n");
        return 1;
    }
    std::printf("replayed %d inputs\n", runs);
    return 0;
}
