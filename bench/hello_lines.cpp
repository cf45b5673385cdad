// SPDX-License-Identifier: MIT
// Prints "hello, world" on as many lines as its argument says: the smallest C++ program
// that does the self-check program's visible work.

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    for (long i = 0; i < lines; ++i) {
        std::cout << "hello, world\n";
    }
    return 0;
}
