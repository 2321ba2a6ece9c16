// Loosely typed values read from saves: what every kind of stored text reads as.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Checks how engine::Value converts between kinds: texts to numbers, absent or mismatched values
// to empty or zero, and lists and maps through copies and moves. The text cases run from one
// table, and each stored text must also come back unchanged after the numeric reads.
struct LeadingCase {
    const char* text;
    int asInt;
    double asDouble;
};

TEST(Values, StoredTextsReadByTheirLeadingDigits) {
    // Reading stops at the first character that can't continue the number, so "12abc" gives 12. As
    // an int "-7.9" is cut to -7, and 99999999999 is held at INT_MAX while the double keeps the
    // full value.
    const LeadingCase cases[] = {
        {"12abc", 12, 12},       {"-7.9", -7, -7.9}, {"x", 0, 0},       {"", 0, 0},
        {"+5", 5, 5},            {" 42", 42, 42},    {"-", 0, 0},       {"0017", 17, 17},
        {"99999999999", INT_MAX, 99999999999.0},     {"-99999999999", INT_MIN, -99999999999.0},
        {"3.5xyz", 3, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Value v(c.text);
        EXPECT_EQ(v.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble);
        EXPECT_EQ(v.asString(), c.text);
    }
}

TEST(Values, MissingOrMismatchedValuesReadEmptyAndZero) {
    ValueMap map;
    const Value& missing = map["absent"];
    EXPECT_EQ(missing.asString(), "");
    EXPECT_EQ(missing.asInt(), 0);
    EXPECT_EQ(missing.asFloat(), 0.0f);
    EXPECT_FALSE(missing.asBool());
    // Being const, this value can't become a map: the read must hand back an empty one and leave
    // the 5 in place.
    const Value number(5);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_EQ(number.asInt(), 5);
    // Writing into a value as a list makes it one, rather than writing nowhere.
    Value text("a");
    text.asValueVector().push_back(Value(1));
    EXPECT_EQ(text.getType(), Value::Type::Vector);
    EXPECT_EQ(text.asValueVector().size(), 1u);
    EXPECT_EQ(Value(3.9).asInt(), 3);
    EXPECT_EQ(Value(-3.9).asInt(), -3);
    // 1e30 doesn't fit an int and a plain cast would be undefined, so the conversion has to clamp.
    EXPECT_EQ(Value(1e30).asInt(), INT_MAX);
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(7).asString(), "7");
}

TEST(Values, CopiesOfNestedValuesAreIndependent) {
    ValueMap inner{{"k", Value(1)}};
    Value a(ValueVector{Value(inner), Value("x")});
    Value b = a;
    // The write goes two levels down, so a copy that shared its list or inner map would change a
    // as well.
    b.asValueVector()[0].asValueMap()["k"] = Value(2);
    EXPECT_EQ(a.asValueVector()[0].asValueMap().at("k").asInt(), 1);
    EXPECT_EQ(b.asValueVector()[0].asValueMap().at("k").asInt(), 2);
    EXPECT_NE(a, b);
    Value moved = std::move(b);
    EXPECT_EQ(moved.asValueVector().size(), 2u);
}

}  // namespace
