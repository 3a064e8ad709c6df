// A program for the harness's own test that ends its work and then hangs in
// its exit handlers: the first time it is run with a marker file path (which
// it then creates), or every time without one. A second argument is written
// to standard error first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

namespace {
void HangForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--help") {
        std::puts("usage: tools_hang_at_exit [MARKER [TEXT]]");
        return 0;
    }
    if (argc > 2) std::fprintf(stderr, "%s\n", argv[2]);
    std::puts("work done");
    std::fflush(stdout);
    bool hang = argc < 2;
    if (!hang && !std::ifstream(argv[1])) {
        std::ofstream(argv[1]) << "ran\n";
        hang = true;
    }
    if (hang) std::atexit(HangForever);
    return 0;
}
