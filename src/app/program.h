// The program's three windows, made in their order and living until the message loop ends.
#pragma once

#include <functional>

namespace tandrel {

class TandrelApplication;
class TForm1;

// What the program's windows need before the first is made: their pictures and the program's
// icon. Tests that make a window call it too.
void setUpWindows(TandrelApplication& app);

// Makes Form1, AboutBox and info, shows the main window and runs the message loop;
// beforeShow, if given, gets the main window first. Returns the loop's result.
int runProgram(TandrelApplication& app, const std::function<void(TForm1&)>& beforeShow = {});

// The program as its main() starts it: the help, the version or a usage error printed without
// a display; otherwise the application made from the toolkit's options, the main window
// started in the folder the command line names, if any. beforeShow, if given, gets the main
// window after that.
int runFromCommandLine(int argc, char** argv, const std::function<void(TForm1&)>& beforeShow = {});

} // namespace tandrel
