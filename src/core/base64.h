// The exact bytes of a name or text that JSON cannot carry as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

std::string base64(std::string_view bytes);
// base64's text back to its bytes; nothing when it is not what base64 writes.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace tandrel
