// The description window that accompanies the version-list dialogs: a caption and one line,
// shown beside either dialog.
#pragma once

#include <string>

namespace tandrel {

class Tinfo;
extern Tinfo* info;

// Readies the window for the next dialog: its caption, and whether the line can be typed in.
void setDescriptionWindow(const std::string& caption, bool typedIn);
// The line as it stands, as UTF-8.
std::string descriptionLine();

} // namespace tandrel
