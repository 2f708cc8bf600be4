// Where the system calls Tandrel's code on Windows: what a handler throws is reported there.
#pragma once

namespace tandrel {

// Reports the exception being handled in the error box; only for use inside a catch block.
void reportCurrentError() noexcept;

} // namespace tandrel
