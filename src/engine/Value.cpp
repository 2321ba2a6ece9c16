/*
 * Implements a tagged value: type_ tells which member counts, and arrays and maps live on the
 * heap, owned by the one Value that points to them. Copies are deep, while moves hand the pointers
 * over and leave the source as None. The as... readers convert between types and fall back to an
 * empty or zero result instead of failing. The non-const container accessors can change the
 * value's type.
 */
#include "engine/Value.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// The const container readers return references, so they need empty objects that outlive the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

Value::Value(ValueVector v) : type_(Type::Vector), vector_(new ValueVector(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(new ValueMap(std::move(v))) {}
Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept
    : type_(o.type_), bool_(o.bool_), int_(o.int_), double_(o.double_),
      string_(std::move(o.string_)), vector_(o.vector_), map_(o.map_) {
    // The source must let go of the containers, or both destructors would delete them.
    o.vector_ = nullptr;
    o.map_ = nullptr;
    o.type_ = Type::None;
}
Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copying before anything is released keeps the source intact when it lies inside this
        // value, as in assigning an array's own element to the array.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}
Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        reset();
        type_ = o.type_;
        bool_ = o.bool_;
        int_ = o.int_;
        double_ = o.double_;
        string_ = std::move(o.string_);
        vector_ = o.vector_;
        map_ = o.map_;
        o.vector_ = nullptr;
        o.map_ = nullptr;
        o.type_ = Type::None;
    }
    return *this;
}
Value::~Value() { reset(); }

void Value::reset() {
    delete vector_;
    delete map_;
    vector_ = nullptr;
    map_ = nullptr;
    // Scalars and text are left as they were; with type_ at None the readers ignore them.
    type_ = Type::None;
}

// Overwrites the pointers without freeing them, so it may only run on a value that owns no
// container, as in the copy constructor. Nested containers are copied in turn through their
// elements.
void Value::copyFrom(const Value& o) {
    type_ = o.type_;
    bool_ = o.bool_;
    int_ = o.int_;
    double_ = o.double_;
    string_ = o.string_;
    vector_ = o.vector_ ? new ValueVector(*o.vector_) : nullptr;
    map_ = o.map_ ? new ValueMap(*o.map_) : nullptr;
}

int parseLeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps long digit strings from overflowing and still leaves room
        // for INT_MIN. "-99999999999" is capped at 2147483648 and negated to INT_MIN; without the
        // minus sign the cap is lowered to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
        ++i;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

double parseLeadingDouble(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    // end stays at begin when no number was found. Texts such as "inf" or "1e999" parse but are
    // not finite, so they give 0 as well.
    if (end == begin || !std::isfinite(v)) return 0.0;
    return v;
}

std::string Value::asString() const {
    switch (type_) {
        case Type::String: return string_;
        case Type::Integer: return std::to_string(int_);
        case Type::Float: {
            char buf[64];
            // Seven significant digits hide float noise: 0.1f held as a double prints as 0.1.
            // Larger numbers lose digits, so 12345678 prints as 1.234568e+07.
            std::snprintf(buf, sizeof buf, "%.7g", double_);
            return buf;
        }
        case Type::Bool: return bool_ ? "true" : "false";
        default: return "";
    }
}

int Value::asInt() const {
    switch (type_) {
        case Type::Integer: return int_;
        case Type::Float: {
            // Casting NaN or an out-of-range double to int is undefined, so those cases are
            // settled before the cast, which drops the fraction: -7.9 gives -7.
            if (!std::isfinite(double_)) return 0;
            if (double_ >= static_cast<double>(INT_MAX)) return INT_MAX;
            if (double_ <= static_cast<double>(INT_MIN)) return INT_MIN;
            return static_cast<int>(double_);
        }
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::String: return parseLeadingInt(string_);
        default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Integer: return int_;
        case Type::Float: return double_;
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        case Type::String: return parseLeadingDouble(string_);
        default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Integer: return int_ != 0;
        case Type::Float: return double_ != 0.0;
        // The words must match exactly, so "TRUE" is false. Other text counts by its leading
        // integer: "1" is true, while "0.5" is false although the Float 0.5 is true.
        case Type::String: return string_ == "true" || string_ == "yes" || parseLeadingInt(string_) != 0;
        default: return false;
    }
}

const ValueVector& Value::asValueVector() const { return vector_ ? *vector_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }
ValueVector& Value::asValueVector() {
    // The old content is lost here if the value held another type.
    if (!vector_) *this = Value(ValueVector());
    return *vector_;
}
ValueMap& Value::asValueMap() {
    if (!map_) *this = Value(ValueMap());
    return *map_;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: Integer 1 and Float 1.0 are unequal.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::None: return true;
        case Type::Bool: return bool_ == o.bool_;
        case Type::Integer: return int_ == o.int_;
        case Type::Float: return double_ == o.double_;
        case Type::String: return string_ == o.string_;
        // Safe to dereference, since a value of type Vector or Map has its pointer set and a
        // moved-from one is None.
        case Type::Vector: return *vector_ == *o.vector_;
        case Type::Map: return *map_ == *o.map_;
    }
    return false;
}

}  // namespace engine
