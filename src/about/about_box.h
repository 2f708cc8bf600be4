// The About box: title, version, copyright and the way to the help file.
#pragma once

namespace tandrel {

// The results it closes with, numbered as the platform numbers them.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;

class TAboutBox;
extern TAboutBox* AboutBox;

// Shows AboutBox and waits until it closes; the result it closed with.
int showAboutBoxModal();

} // namespace tandrel
