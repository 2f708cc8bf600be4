// The program's three windows, made in their order and living until the message loop ends.
#pragma once

#include <functional>

namespace tandrel {

class TandrelApplication;
class TForm1;

// Makes Form1, AboutBox and info, shows the main window and runs the message loop;
// beforeShow, if given, gets the main window first. Returns the loop's result.
int runProgram(TandrelApplication& app, const std::function<void(TForm1&)>& beforeShow = {});

} // namespace tandrel
