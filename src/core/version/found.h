// A value, or the short reason why there is none.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace tandrel {

template <typename T>
struct Found {
    std::optional<T> value;
    std::string_view reason; // static text, set when there is no value

    Found(T v) : value(std::move(v)) {}
    static Found none(std::string_view why)
    {
        Found f;
        f.reason = why;
        return f;
    }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }

private:
    Found() = default;
};

} // namespace tandrel
