// How long a test waits for what it expects before it fails. Only a failing test waits this
// long: a passing one goes on as soon as the condition holds, so the figure is set for a
// loaded machine running a sanitizer build, many times slower than a developer's.
#pragma once

namespace tandrel::test {

inline constexpr int patienceMs = 60000;

} // namespace tandrel::test
