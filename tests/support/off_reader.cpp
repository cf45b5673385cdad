// SPDX-License-Identifier: MIT
#include "off_reader.hpp"

#include <charconv>
#include <cstddef>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace brindlecot::test_support {
namespace {

// The words of an OFF text, one after another across lines, with the line each stands
// on; a '#' starts a comment to the end of its line.
class Words {
public:
    // Both the stream and the name are kept by reference and must outlive this object. The classic
    // locale makes "1.5" parse with a point whatever the global locale is.
    Words(std::istream& in, const std::string& name) : in_(in), name_(name) {
        floats_.imbue(std::locale::classic());
    }

    // The next word; throws when the text ends first.
    std::string_view next(std::string_view what) {
        // Each pass either returns a word of the current line or moves on to the next line, so
        // blank lines and comment lines are passed over.
        while (true) {
            while (at_ < line_.size() && is_space(line_[at_])) {
                ++at_;
            }
            // A '#' counts as a comment only where a word would begin; inside a word it is an
            // ordinary character.
            if (at_ < line_.size() && line_[at_] != '#') {
                const std::size_t first = at_;
                while (at_ < line_.size() && !is_space(line_[at_])) {
                    ++at_;
                }
                // The view points into line_ and holds only until a later call reads another line.
                return std::string_view(line_).substr(first, at_ - first);
            }
            // The line number grows only after a successful read, so this error carries the number
            // of the last line there was.
            if (!std::getline(in_, line_)) {
                fail("the text ends before " + std::string(what));
            }
            ++line_number_;
            at_ = 0;
        }
    }

    // Leaves the rest of the current line unread.
    void skip_line() noexcept { at_ = line_.size(); }

    // The whole word must be the number: as a count, "3.5" fails because parsing stops at the
    // point, and "-1" fails because the type is unsigned. A value out of the type's range fails as
    // well.
    template <class T>
    T number(std::string_view what) {
        const std::string_view word = next(what);
        T value{};
        bool read = false;
        if constexpr (std::is_floating_point_v<T>) {
            // Not from_chars: some standard libraries have none for floats.
            floats_.clear();
            // str() replaces the text but not the stream's state; without the clear() above, the
            // end-of-file state left by the previous word would make this read fail.
            floats_.str(std::string(word));
            // The peek refuses trailing characters, such as the x of "1.5x".
            read = static_cast<bool>(floats_ >> value) &&
                   floats_.peek() == std::istringstream::traits_type::eof();
        } else {
            const auto [end, error] =
                std::from_chars(word.data(), word.data() + word.size(), value);
            read = error == std::errc{} && end == word.data() + word.size();
        }
        if (!read) {
            fail(std::string(what) + " is \"" + std::string(word) + "\", not a number");
        }
        return value;
    }

    [[noreturn]] void fail(const std::string& message) const {
        throw std::runtime_error(name_ + ":" + std::to_string(line_number_) + ": " + message);
    }

private:
    static bool is_space(char c) noexcept {
        // Counting '\r' as space keeps the line ends of CRLF files out of the words.
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

    std::istream& in_;
    const std::string& name_;
    std::string line_;
    std::size_t at_ = 0;
    // Zero until the first line is read, then 1-based.
    std::size_t line_number_ = 0;
    std::istringstream floats_;  // reads a word's float, whatever the global locale
};

}  // namespace

std::vector<math::Triangle> read_off(std::istream& in, const std::string& name) {
    Words words(in, name);
    if (words.next("the header") != "OFF") {
        words.fail("the header is not \"OFF\"");
    }
    const auto vertex_count = words.number<std::size_t>("the vertex count");
    const auto face_count = words.number<std::size_t>("the face count");
    // The edge count must be present and parse, but its value is not used.
    static_cast<void>(words.number<std::size_t>("the edge count"));
    std::vector<math::Vector3> vertices;
    vertices.reserve(vertex_count);
    for (std::size_t i = 0; i < vertex_count; ++i) {
        const auto x = words.number<float>("a vertex coordinate");
        const auto y = words.number<float>("a vertex coordinate");
        const auto z = words.number<float>("a vertex coordinate");
        vertices.push_back({x, y, z});
    }
    std::vector<math::Triangle> triangles;
    triangles.reserve(face_count);
    std::vector<std::size_t> face;
    for (std::size_t f = 0; f < face_count; ++f) {
        const auto corners = words.number<std::size_t>("a face's vertex count");
        if (corners < 3) {
            words.fail("face " + std::to_string(f) + " has " + std::to_string(corners) +
                       " vertices, fewer than three");
        }
        face.clear();
        for (std::size_t k = 0; k < corners; ++k) {
            const auto index = words.number<std::size_t>("a face's vertex index");
            // This check keeps the vertex lookups of the fan below in range.
            if (index >= vertices.size()) {
                words.fail("face " + std::to_string(f) + " names vertex " + std::to_string(index) +
                           " of " + std::to_string(vertices.size()));
            }
            face.push_back(index);
        }
        // Anything after the indices on the face's line (a colour) is not read: the next
        // face's count is looked for on the next line.
        words.skip_line();
        // A face of n corners gives n - 2 triangles: five corners give (0, 1, 2), (0, 2, 3) and
        // (0, 3, 4). This keeps the winding of the face.
        for (std::size_t k = 1; k + 1 < corners; ++k) {
            triangles.push_back({vertices[face[0]], vertices[face[k]], vertices[face[k + 1]]});
        }
    }
    return triangles;
}

std::vector<math::Triangle> read_off(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(file.string() + ": cannot be opened");
    }
    // The temporary name lives until this call returns, which is as long as the reader refers to
    // it.
    return read_off(in, file.string());
}

}  // namespace brindlecot::test_support
