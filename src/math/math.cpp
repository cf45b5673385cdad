#include <brindlecot/math.hpp>

#include "text/number_text.hpp"

#include <ostream>

namespace brindlecot::math {

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    os.width(0);  // consumed like any inserter's, never applied
    os.write("Vector3 { x: ", 13);
    text::write_shortest(os, v.x).write(", y: ", 5);
    text::write_shortest(os, v.y).write(", z: ", 5);
    return text::write_shortest(os, v.z).write(" }", 2);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    os.width(0);
    os.write("Quaternion { w: ", 16);
    text::write_shortest(os, q.w).write(", x: ", 5);
    text::write_shortest(os, q.x).write(", y: ", 5);
    text::write_shortest(os, q.y).write(", z: ", 5);
    return text::write_shortest(os, q.z).write(" }", 2);
}

std::ostream& operator<<(std::ostream& os, const Triangle& t) {
    os.width(0);
    os.write("Triangle { a: ", 14);
    os << t.a;
    os.write(", b: ", 5);
    os << t.b;
    os.write(", c: ", 5);
    os << t.c;
    return os.write(" }", 2);
}

std::ostream& operator<<(std::ostream& os, const Plane& plane) {
    os.width(0);
    os.write("Plane { normal: ", 16);
    os << plane.normal;
    os.write(", d: ", 5);
    return text::write_shortest(os, plane.d).write(" }", 2);
}

}  // namespace brindlecot::math
