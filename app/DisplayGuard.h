#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace tavirel {

// Qt ends a program whose window system cannot be opened (no display) with several lines of
// its own and abort(). While a DisplayGuard lives, that end is one line saying that the window
// needs a display, and exit status 1, as for any failure the user can mend. Qt's other notes
// of that time are held back and passed on when the guard goes.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The line printed when no display can be opened (without its line end).
    static QString noDisplayLine();

private:
    QtMessageHandler previous_;
};

} // namespace tavirel
