#pragma once
// Loosely typed values of property lists. Reads never fail: a missing or
// mismatched value reads as "", 0, 0.0 or false.

#include <map>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered so that files written from a map are byte-for-byte repeatable.
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { None, Bool, Integer, Float, String, Vector, Map };

    Value() = default;
    Value(bool v) : type_(Type::Bool), bool_(v) {}                                 // NOLINT
    Value(int v) : type_(Type::Integer), int_(v) {}                                // NOLINT
    Value(float v) : type_(Type::Float), double_(v) {}                             // NOLINT
    Value(double v) : type_(Type::Float), double_(v) {}                            // NOLINT
    Value(const char* v) : type_(Type::String), string_(v ? v : "") {}             // NOLINT
    Value(std::string v) : type_(Type::String), string_(std::move(v)) {}           // NOLINT
    Value(ValueVector v);                                                          // NOLINT
    Value(ValueMap v);                                                             // NOLINT
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }

    // Text of the value: strings as they are, numbers in decimal, booleans "true"/"false".
    std::string asString() const;
    // The text itself, uncopied, when the value is a string; nullptr otherwise.
    const std::string* stringIfString() const { return type_ == Type::String ? &string_ : nullptr; }
    // Strings read by the leading-digits rule: an optional sign, then the digits
    // up to the first non-digit; no digits give 0.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    // Empty when the value is not of that type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // For writing: a value of another type becomes an empty array or dictionary.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void reset();
    void copyFrom(const Value& o);

    Type type_ = Type::None;
    bool bool_ = false;
    int int_ = 0;
    double double_ = 0.0;
    std::string string_;
    ValueVector* vector_ = nullptr;
    ValueMap* map_ = nullptr;
};

// The leading-digits rule on a text: "12abc" is 12, "-7.9" is -7, "x" is 0.
// Values beyond the int range saturate.
int parseLeadingInt(const std::string& text);
// A decimal number at the start of a text ("3.5xyz" is 3.5); no number gives 0.
double parseLeadingDouble(const std::string& text);

}  // namespace engine
