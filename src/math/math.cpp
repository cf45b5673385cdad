// SPDX-License-Identifier: MIT
#include <brindlecot/math.hpp>

#include "text/stream_text.hpp"

namespace brindlecot::math {

// Lets vectors, quaternions, triangles and planes be written with <<: each operator hands the
// stream and value to text::write_to_stream and returns its result, so that insertions can be
// chained.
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

}  // namespace brindlecot::math
