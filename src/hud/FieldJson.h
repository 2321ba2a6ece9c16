#pragma once
// One field of the game's plain data to JSON and back, for the dump and the
// driver's `set`. Cells and pixel positions are [x, y]; fixed arrays are JSON
// arrays of their length.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "catalogue/GridTypes.h"

namespace dump {

template <class T>
nlohmann::json fieldJson(const T& v) {
    if constexpr (std::is_same_v<T, TilePos> || std::is_same_v<T, PixelPos> || std::is_same_v<T, engine::Vec2>) {
        return nlohmann::json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<T, engine::Rect>) {
        return nlohmann::json::array({v.origin.x, v.origin.y, v.size.width, v.size.height});
    } else if constexpr (std::is_array_v<T>) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(e);
        return out;
    } else {
        return v;
    }
}

// False with `error` set when the value does not fit the field.
template <class T>
bool assignField(T& field, const nlohmann::json& v, std::string& error) {
    using nlohmann::json;
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) {
            field = v.get<bool>();
            return true;
        }
        if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 1)) {
            field = v.get<long long>() != 0;
            return true;
        }
        error = "expected true, false, 0 or 1, not " + v.dump();
        return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_integer()) {
            const long long n = v.get<long long>();
            if (n >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                n <= static_cast<long long>(std::numeric_limits<T>::max())) {
                field = static_cast<T>(n);
                return true;
            }
        }
        error = "expected a whole number that fits the field, not " + v.dump();
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number() && std::isfinite(v.get<double>())) {
            field = static_cast<T>(v.get<double>());
            return true;
        }
        error = "expected a number, not " + v.dump();
        return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) {
            field = v.get<std::string>();
            return true;
        }
        error = "expected a string, not " + v.dump();
        return false;
    } else if constexpr (std::is_same_v<T, TilePos> || std::is_same_v<T, PixelPos> ||
                         std::is_same_v<T, engine::Vec2>) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
            field = T(v[0].get<float>(), v[1].get<float>());
            return true;
        }
        error = "expected [x, y], not " + v.dump();
        return false;
    } else if constexpr (std::is_array_v<T>) {
        T copy{};
        if (!v.is_array() || v.size() != std::extent_v<T>) {
            error = "expected an array of " + std::to_string(std::extent_v<T>) + ", not " + v.dump();
            return false;
        }
        for (size_t i = 0; i < std::extent_v<T>; ++i)
            if (!assignField(copy[i], v[i], error)) return false;
        for (size_t i = 0; i < std::extent_v<T>; ++i) field[i] = copy[i];
        return true;
    } else {
        error = "this field cannot be set";
        return false;
    }
}

// A visitor over named fields that sets the one called `name`.
struct FieldSetter {
    const std::string& name;
    const nlohmann::json& value;
    std::string& error;
    bool found = false;
    bool ok = false;

    template <class T>
    void operator()(const char* field, T& target) {
        if (found || name != field) return;
        found = true;
        ok = assignField(target, value, error);
    }
};

// A visitor that reads the one field called `name`; `value` stays null when
// there is none.
struct FieldReader {
    const std::string& name;
    nlohmann::json value;
    bool found = false;

    template <class T>
    void operator()(const char* field, const T& v) {
        if (found || name != field) return;
        found = true;
        value = fieldJson(v);
    }
};

// A visitor that writes every named field into a JSON object.
struct FieldWriter {
    nlohmann::json& out;
    template <class T>
    void operator()(const char* field, const T& v) {
        out[field] = fieldJson(v);
    }
};

}  // namespace dump
