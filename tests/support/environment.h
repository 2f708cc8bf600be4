// The test process's environment, changed the same way on every system.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tandrel::test {

// Sets name to value, or removes it for nothing. On Windows an empty value removes it too:
// the C runtime keeps no empty variables.
inline void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    ::_putenv_s(name, value ? value : "");
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

// A variable set for the life of the object; what was there before is put back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        setEnvironment(name, value);
    }
    ~ScopedEnvironment() { setEnvironment(name_.c_str(), saved_ ? saved_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* value) { setEnvironment(name_.c_str(), value); }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

} // namespace tandrel::test
