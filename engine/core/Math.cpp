/*
 * Builds, blends and decomposes rotations, and converts colours to and from text. Euler angles
 * become a product of three axis rotations, and the reverse conversion reads them back from
 * elements of the matching matrix. Colour names are looked up in a table of hex forms and go
 * through the same digit parser as hex text, so both share one conversion to channels between 0
 * and 1.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    Vector3 n = axis.Normalized();
    // A unit quaternion holds the sine and cosine of half the angle: 90 degrees about y gives
    // roughly (0, 0.707, 0, 0.707).
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z)
{
    // The rightmost factor acts on a vector first, which gives the order z, x, y.
    return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, {0, 0, 1});
}

Quaternion Quaternion::Normalized() const
{
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) {
        return Identity();
    }
    return {x / l, y / l, z / l, w / l};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.Normalized();
    // A zero direction normalises to zero and defines no rotation.
    if (f.SqrLength() < 1e-12f) {
        return Identity();
    }
    Vector3 r = Vector3::Cross(up, -f);
    // The cross product vanishes when up is zero or parallel to the direction. World up replaces
    // it, or the x axis when the direction is itself nearly vertical, so the new pair cannot be
    // parallel.
    if (r.SqrLength() < 1e-12f) {
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::Up() : Vector3::Right(), -f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(-f, r);
    // Columns of the rotation matrix: x = r, y = u, z = -f.
    float m00 = r.x, m01 = u.x, m02 = -f.x;
    float m10 = r.y, m11 = u.y, m12 = -f.y;
    float m20 = r.z, m21 = u.z, m22 = -f.z;
    Quaternion q;
    float trace = m00 + m11 + m22;
    // Each branch divides by four times one quaternion component, chosen to be well away from
    // zero. A half turn about y has diagonal (-1, 1, -1) and trace -1, so w is 0; the y branch
    // gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    float d = Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations the sine below approaches zero, so a straight blend, normalised
    // again, stands in for the arc.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // The absolute value treats q and -q as equal, so the result lies between 0 and 180 degrees.
    // The cap at 1 keeps rounding from pushing acos out of its domain.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Vector3 Quaternion::EulerAngles() const
{
    // Inverse of Ry * Rx * Rz: the matrix element m12 = -sin(x).
    Quaternion q = Normalized();
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    // Rounding may push the element just past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sx);
    // Holds up to a pitch of about 89.2 degrees either way; beyond that the cosine of x, a factor
    // in all four elements below, is too small to separate yaw from roll.
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    // Maps an angle to [0, 360): fmod keeps the sign, so -30 becomes 330. A tiny negative angle
    // can round up to exactly 360 when shifted, which the last line turns into 0.
    auto wrap = [](float rad) {
        float d = std::fmod(rad * kRad2Deg, 360.0f);
        if (d < 0) {
            d += 360.0f;
        }
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

namespace {
int HexDigit(char c)
{
    return (c >= '0' && c <= '9')   ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}

// The colour names of rich text, by their hex form.
constexpr std::pair<std::string_view, std::string_view> kColourNames[] = {
    {"red", "#FF0000"},       {"cyan", "#00FFFF"},   {"blue", "#0000FF"},    {"darkblue", "#0000A0"},
    {"lightblue", "#ADD8E6"}, {"purple", "#800080"}, {"yellow", "#FFFF00"},  {"lime", "#00FF00"},
    {"fuchsia", "#FF00FF"},   {"white", "#FFFFFF"},  {"silver", "#C0C0C0"},  {"grey", "#808080"},
    {"gray", "#808080"},      {"black", "#000000"},  {"orange", "#FFA500"},  {"brown", "#A52A2A"},
    {"maroon", "#800000"},    {"green", "#008000"},  {"olive", "#808000"},   {"navy", "#000080"},
    {"teal", "#008080"},      {"aqua", "#00FFFF"},   {"magenta", "#FF00FF"},
};

// Hex digits after the '#': 3 or 4 (one per channel, doubled), 6 or 8 (two per channel).
bool ParseHexDigits(std::string_view digits, Color& out)
{
    bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8) {
        return false;
    }
    size_t width = shortForm ? 1 : 2;
    // Alpha starts opaque for the forms with three channels.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < digits.size() / width; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < width; ++k) {
            int d = HexDigit(digits[i * width + k]);
            if (d < 0) {
                return false;
            }
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and F becomes 255.
        v[i] = shortForm ? byte * 17 : byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}
} // namespace

Result<Color> Color::Parse(std::string_view text)
{
    Color c;
    // Text starting with '#' is never tried as a name; if its digits are bad it goes straight to
    // the error.
    if (!text.empty() && text[0] == '#') {
        if (ParseHexDigits(text.substr(1), c)) {
            return c;
        }
    } else {
        std::string lower(text);
        // The unsigned char parameter matters, as tolower is undefined for negative values other
        // than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        for (const auto& [name, hex] : kColourNames) {
            if (lower == name && ParseHexDigits(hex.substr(1), c)) {
                return c;
            }
        }
    }
    return Error{"", "\"" + Printable(text) + "\" is not a colour (#RGB, #RGBA, #RRGGBB, #RRGGBBAA or a colour name)"};
}

Color Color::Hex(std::string_view text)
{
    Result<Color> c = Parse(text);
    if (!c) {
        Log::Error(c.Message());
        return BadColour();
    }
    return *c;
}

std::string Color::ToHex() const
{
    // Out-of-range channels are clamped and the rest rounded, so 0.5 gives 127.5, then 128,
    // written as 80. Alpha is dropped.
    auto c = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c(r), c(g), c(b));
    return buf;
}

} // namespace engine
