// What a screen reader is told of the window's combo boxes and its read-only status box,
// where Qt's own accounts fall short on Linux: a combo box there is named after its text,
// and a read-only line edit says it is editable too.
#pragma once

namespace tandrel {

// Once per program, before the controls are first asked about.
void installNamedAccessibles();

} // namespace tandrel
