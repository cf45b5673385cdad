// SPDX-License-Identifier: MIT
// extract_snippets README OUT_DIR: writes each ```cpp block of README as a program of its
// own, OUT_DIR/snippet_<n>.cpp, and OUT_DIR/snippets.cmake, a line per program naming what
// it needs beyond the library. A block is shown to readers as statements with their
// #include lines, so its #include lines go to file scope, the rest becomes the body of
// main, and #line directives point compiler messages at the README's own lines. The
// standard headers the blocks use are included for them. Words after "cpp" on the opening
// fence name what a block needs: "fmt" for {fmt}, "json" for nlohmann_json; any other word
// is an error, so that a misspelt one cannot quietly leave a block out.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Line {
    std::size_t number;  // 1-based, in the README
    std::string text;
};

struct Snippet {
    std::size_t opening_line = 0;
    std::string needs;  // empty, "fmt" or "json"
    std::vector<Line> lines;
};

constexpr std::string_view standard_headers[] = {
    "cmath",    "cstddef", "cstdint",     "iostream",      "iterator", "limits",  "numbers",
    "optional", "string",  "string_view", "unordered_set", "utility",  "variant", "vector"};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The blocks of `in`, or an error message.
std::vector<Snippet> read_snippets(std::istream& in, std::string& error) {
    std::vector<Snippet> snippets;
    std::string text;
    bool inside = false;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        if (inside) {
            if (starts_with(text, "```")) {
                inside = false;
            } else {
                snippets.back().lines.push_back({number, text});
            }
            continue;
        }
        if (!starts_with(text, "```cpp")) {
            continue;
        }
        Snippet snippet;
        snippet.opening_line = number;
        std::istringstream words(text.substr(6));
        for (std::string word; words >> word;) {
            if (word != "fmt" && word != "json") {
                error = "line " + std::to_string(number) + ": unknown need '" + word + "'";
                return {};
            }
            snippet.needs = word;
        }
        snippets.push_back(snippet);
        inside = true;
    }
    if (inside) {
        error = "the block opened on line " + std::to_string(snippets.back().opening_line) +
                " is never closed";
        return {};
    }
    return snippets;
}

void write_program(std::ostream& out, const Snippet& snippet, const std::string& readme) {
    out << "// Generated from " << readme << ", the block opened on line " << snippet.opening_line
        << ".\n";
    for (const std::string_view header : standard_headers) {
        out << "#include <" << header << ">\n";
    }
    for (const Line& line : snippet.lines) {
        if (starts_with(line.text, "#include")) {
            out << "#line " << line.number << " \"" << readme << "\"\n" << line.text << '\n';
        }
    }
    out << "int main() {\n";
    std::size_t next = 0;
    for (const Line& line : snippet.lines) {
        if (starts_with(line.text, "#include")) {
            continue;
        }
        if (line.number != next) {
            out << "#line " << line.number << " \"" << readme << "\"\n";
        }
        out << line.text << '\n';
        next = line.number + 1;
    }
    out << "}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: extract_snippets README OUT_DIR\n";
        return 2;
    }
    const std::string readme = argv[1];
    const std::filesystem::path out_dir = argv[2];
    std::ifstream in(readme);
    if (!in) {
        std::cerr << "extract_snippets: cannot read " << readme << '\n';
        return 1;
    }
    std::string error;
    const std::vector<Snippet> snippets = read_snippets(in, error);
    if (!error.empty()) {
        std::cerr << "extract_snippets: " << readme << ": " << error << '\n';
        return 1;
    }
    if (snippets.empty()) {
        std::cerr << "extract_snippets: " << readme << " has no ```cpp block\n";
        return 1;
    }
    std::ofstream list(out_dir / "snippets.cmake");
    for (const Snippet& snippet : snippets) {
        const std::string name = "snippet_" + std::to_string(snippet.opening_line);
        std::ofstream program(out_dir / (name + ".cpp"));
        write_program(program, snippet, readme);
        list << "brindlecot_readme_snippet(" << name << " \"" << snippet.needs << "\")\n";
        if (!program || !list) {
            std::cerr << "extract_snippets: cannot write into " << out_dir.string() << '\n';
            return 1;
        }
    }
    std::cout << snippets.size() << " blocks of " << readme << " written to " << out_dir.string()
              << '\n';
    return 0;
}
