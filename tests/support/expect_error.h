// Expected errors, checked by kind and by the message the user reads, word for word:
//   EXPECT_ERROR_MSG(list.item(3), Error, "List index out of bounds (3)");
//   EXPECT_IO_ERROR(fs::listFolder(missing), ENOENT, "File not found");
// Both take a trailing << for context, as every EXPECT_ does.
#pragma once

#include "core/error.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace tandrel::test {

inline std::string typeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : type.name();
}

// Whether statement throws a Kind with message and, when code is given, with that code.
template <typename Kind, typename Statement>
::testing::AssertionResult throwsError(Statement&& statement, const char* text, const char* kind,
                                       const std::string& message, std::optional<int> code = std::nullopt)
{
    try {
        statement();
    } catch (const Kind& e) {
        if (e.what() != message)
            return ::testing::AssertionFailure()
                << text << " threw " << kind << " \"" << e.what() << "\", not \"" << message << "\"";
        if constexpr (requires { e.code(); }) {
            if (code && e.code() != *code)
                return ::testing::AssertionFailure()
                    << text << " threw \"" << message << "\" with code " << e.code() << ", not " << *code;
        }
        return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure()
            << text << " threw " << typeName(typeid(e)) << " \"" << e.what() << "\", not " << kind;
    } catch (...) {
        return ::testing::AssertionFailure() << text << " threw something other than " << kind;
    }
    return ::testing::AssertionFailure()
        << text << " threw nothing, not " << kind << " \"" << message << "\"";
}

} // namespace tandrel::test

// The switch keeps a following else from binding to the if, as in GoogleTest's own macros;
// the failure is GoogleTest's own kind, so a trailing << adds a line of context.
#define TANDREL_EXPECT_ERROR_(result)                                                                        \
    switch (0)                                                                                               \
    case 0:                                                                                                  \
    default:                                                                                                 \
        if (const ::testing::AssertionResult tandrel_error_result = (result))                                \
            ;                                                                                                \
        else                                                                                                 \
            GTEST_NONFATAL_FAILURE_(tandrel_error_result.message())

#define EXPECT_ERROR_MSG(statement, kind, message)                                                           \
    TANDREL_EXPECT_ERROR_(::tandrel::test::throwsError<kind>([&] { statement; }, #statement, #kind, message))

#define EXPECT_IO_ERROR(statement, errorCode, message)                                                       \
    TANDREL_EXPECT_ERROR_(::tandrel::test::throwsError<::tandrel::IoError>([&] { statement; }, #statement,   \
                                                                           "IoError", message, errorCode))
