// A program for the harness's own test that ends its work and then hangs in
// its exit handlers. An argument is written to standard error first.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {
void HangForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--help") {
        std::puts("usage: tools_hang_at_exit [TEXT]");
        return 0;
    }
    if (argc > 1) std::fprintf(stderr, "%s\n", argv[1]);
    std::puts("work done");
    std::fflush(stdout);
    std::atexit(HangForever);
    return 0;
}
