/*
 * Pairs system codes with their user wording and punctuates messages.
 */
#include "core/error.h"

namespace tandrel {

IoError IoError::fromErrno(int err, const std::string& path)
{
    return {err, userMessage(err, path)};
}

std::string reportText(const std::string& message)
{
    // Unsigned, so a closing UTF-8 byte counts as above '.' and gains the stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace tandrel
