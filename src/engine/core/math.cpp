/*
 * Carries out the vector, quaternion, matrix and colour operations that the header only declares.
 * Rotations start as an axis and angle, combine through the quaternion product, where the right
 * operand acts first, and become matrices by rotating the three scaled axes. Matrices multiply
 * column vectors, so a parent's matrix goes on the left of its child's. Nothing here keeps state
 * between calls.
 */
#include "engine/core/math.h"

namespace engine {

namespace {
// Vectors less than about 1e-5 apart compare equal, so equality is not transitive and cannot back
// a hash.
constexpr float kVectorEpsilonSq = 9.9999994e-11f;
}

bool Vec2::operator==(Vec2 o) const { return (*this - o).SqrMagnitude() < kVectorEpsilonSq; }
bool Vec3::operator==(Vec3 o) const { return (*this - o).SqrMagnitude() < kVectorEpsilonSq; }

Vec2 Vec2::Normalized() const {
  float len = Magnitude();
  return len > 1e-5f ? *this / len : Vec2{};
}

Vec3 Vec3::Normalized() const {
  float len = Magnitude();
  return len > 1e-5f ? *this / len : Vec3{};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Rotation order z, then x, then y: q = qy * qx * qz.
  Quat qx = AngleAxis(xDeg, {1, 0, 0});
  Quat qy = AngleAxis(yDeg, {0, 1, 0});
  Quat qz = AngleAxis(zDeg, {0, 0, 1});
  return qy * qx * qz;
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized();
  Vec3 b = to.Normalized();
  float d = Vec3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite directions: any axis perpendicular to `a` works; prefer z so 2D turns stay in the plane.
    Vec3 axis = Vec3::Cross(a, {0, 0, 1});
    // When `a` lies along z the first cross product vanishes, so x supplies the axis.
    if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(a, {1, 0, 0});
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  // The cross product has length sin θ and w is 1 + cos θ, so normalising gives the half-angle
  // form without trigonometry: x to y gives (0, 0, 1, 1), a 90 degree turn about z.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 q{x, y, z};
  // Shortcut for q * v * inverse(q), valid only for a unit quaternion.
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

bool Quat::operator==(Quat o) const {
  float d = x * o.x + y * o.y + z * o.z + w * o.w;
  return std::fabs(d) > 1.0f - 1e-6f;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // Rounding noise such as -0.00001 would otherwise read as almost 360.
    if (deg >= 360.0f - 1e-4f) deg = 0;
    return deg;
  };
  float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // Near x = ±90, y and z turn about the same axis, so y takes the whole turn: Euler(90, 30, 10)
  // reads back as (90, 20, 0). This also keeps asin within its domain.
  if (std::fabs(sinX) >= 0.99999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * kRadToDeg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Vec3 cx = r * Vec3{s.x, 0, 0};
  Vec3 cy = r * Vec3{0, s.y, 0};
  Vec3 cz = r * Vec3{0, 0, s.z};
  Mat4 out;
  float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  for (int i = 0; i < 16; ++i) out.m[i] = v[i];
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      // Element (row, column) is at column * 4 + row.
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + r] * o.m[c * 4 + k];
      out.m[c * 4 + r] = sum;
    }
  return out;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column, so directions turn and scale but do not move.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Color Color::Hex(uint32_t v, bool withAlpha) {
  // Makes room for an opaque alpha byte: 0xFF8000 becomes 0xFF8000FF.
  if (!withAlpha) v = (v << 8) | 0xFF;
  return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
          (v & 0xFF) / 255.0f};
}

}  // namespace engine
