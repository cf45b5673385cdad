#include "runner/runner.hpp"

#include <cstdio>
#include <exception>
#include <string>

namespace brindlecot::runner {

int run(std::span<const CheckEntry> table, int /*argc*/, const char* const* /*argv*/) {
    int failed = 0;
    for (const CheckEntry& entry : table) {
        std::string error;
        try {
            entry.function();
        } catch (const Failure& f) {
            error = f.message();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown exception";
        }
        std::printf("test %.*s ... %s\n", static_cast<int>(entry.name.size()), entry.name.data(),
                    error.empty() ? "ok" : "FAILED");
        if (!error.empty()) {
            ++failed;
            std::printf("%s\n", error.c_str());
        }
    }
    return failed == 0 ? exit_passed : exit_failed;
}

}  // namespace brindlecot::runner
