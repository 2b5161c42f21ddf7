/*
 * Replaces Qt's message handler for as long as a guard lives: a fatal message prints one line and
 * ends the process, and the rest wait in a file-wide list until the destructor replays them in
 * order.
 */
#include "app/DisplayGuard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tavirel {

namespace {

struct HeldNote {
    QtMsgType type;
    QString text;
};
std::vector<HeldNote> heldNotes;

void guardHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(DisplayGuard::noDisplayLine()));
        std::fflush(stderr);
        // _Exit runs no destructors or atexit handlers, so the notes held so far are dropped.
        std::_Exit(1);
    }
    heldNotes.push_back({type, text});
}

} // namespace

DisplayGuard::DisplayGuard() : previous_(qInstallMessageHandler(guardHandler)) {}

DisplayGuard::~DisplayGuard() {
    // Restored before the replay, so a message raised during it reaches the earlier handler
    // instead of the list.
    qInstallMessageHandler(previous_);
    for (const HeldNote& note : std::exchange(heldNotes, {})) {
        const QMessageLogContext context;
        if (previous_)
            previous_(note.type, context, note.text);
        else
            std::fprintf(stderr, "%s\n",
                         qPrintable(qFormatLogMessage(note.type, context, note.text)));
    }
}

QString DisplayGuard::noDisplayLine() {
    const bool noneNamed =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return QStringLiteral("tavirel: the window needs a display, and ") +
           (noneNamed ? QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY names one")
                      : QStringLiteral("the one named could not be opened")) +
           QStringLiteral("; the commands run without one (tavirel --help)");
}

} // namespace tavirel
