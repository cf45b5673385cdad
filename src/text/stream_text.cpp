// SPDX-License-Identifier: MIT
// operator<< of every value type: its text (brindlecot/text.hpp) written unformatted.

#include <brindlecot/text.hpp>

#include <ostream>
#include <string_view>

namespace brindlecot {
namespace text {
namespace {

struct StreamSink {
    std::ostream& os;
    void write(std::string_view text) {
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
};

// The stream's width is consumed like any inserter's, never applied; its fill,
// precision, flags and locale play no part in the text.
template <class T>
std::ostream& write_to_stream(std::ostream& os, const T& value) {
    os.width(0);
    StreamSink sink{os};
    write_text(sink, value);
    return os;
}

}  // namespace
}  // namespace text

namespace math {

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return text::write_to_stream(os, v);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return text::write_to_stream(os, q);
}

std::ostream& operator<<(std::ostream& os, const Triangle& t) {
    return text::write_to_stream(os, t);
}

std::ostream& operator<<(std::ostream& os, const Plane& plane) {
    return text::write_to_stream(os, plane);
}

std::ostream& operator<<(std::ostream& os, const MeshHit& hit) {
    return text::write_to_stream(os, hit);
}

std::ostream& operator<<(std::ostream& os, const SurfaceHit& hit) {
    return text::write_to_stream(os, hit);
}

std::ostream& operator<<(std::ostream& os, const SegmentHit& hit) {
    return text::write_to_stream(os, hit);
}

}  // namespace math

namespace position {

std::ostream& operator<<(std::ostream& os, const GlobalXY& xy) {
    return text::write_to_stream(os, xy);
}

std::ostream& operator<<(std::ostream& os, const WorldPosition& p) {
    return text::write_to_stream(os, p);
}

std::ostream& operator<<(std::ostream& os, const WorldCoordinates& coordinates) {
    return text::write_to_stream(os, coordinates);
}

std::ostream& operator<<(std::ostream& os, const IndoorCoordinates& indoor) {
    return text::write_to_stream(os, indoor);
}

std::ostream& operator<<(std::ostream& os, const OutdoorCoordinates& outdoor) {
    return text::write_to_stream(os, outdoor);
}

std::ostream& operator<<(std::ostream& os, const CoordinateFrame& frame) {
    return text::write_to_stream(os, frame);
}

}  // namespace position

namespace guid {

std::ostream& operator<<(std::ostream& os, Guid guid) {
    return text::write_to_stream(os, guid);
}

}  // namespace guid
}  // namespace brindlecot
