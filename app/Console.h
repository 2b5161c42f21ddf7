#pragma once

namespace tavirel {

// Where a command's text goes on Windows, for as long as it lives. The program writes UTF-8;
// a console is switched to UTF-8 output meanwhile and given back its own code page after.
// tavirelc.exe, the console program, has the console's handles from the start. tavirel.exe,
// the window program, has none of its own when started from a console without a redirection:
// it then writes to the console it was started from, as far as that goes (the console does
// not wait for a window program, so its prompt may come first). Elsewhere it does nothing.
class CommandConsole {
public:
    CommandConsole();
    ~CommandConsole();
    CommandConsole(const CommandConsole&) = delete;
    CommandConsole& operator=(const CommandConsole&) = delete;

private:
    unsigned previousCodePage_ = 0; // the console's output code page, where it was changed
};

} // namespace tavirel
