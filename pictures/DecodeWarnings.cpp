#include "pictures/DecodeWarnings.h"

#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace tavirel {

namespace {

// What the readers say when pixels are missing or invented: libjpeg when the file or a
// segment ends early or the coded data is broken, libpng when its data runs out.
constexpr std::array kDamage = {
    "premature end",            // libjpeg: the file or a data segment ended early
    "bad huffman code",         // libjpeg: the coded data is broken from here on
    "bad arithmetic code",      //
    "instead of rst",           // libjpeg: a restart marker missing, rows lost
    "inconsistent progression", // libjpeg: a progressive scan missing
    "not enough image data",    // libpng: the compressed rows end early
    "read error",               // libpng: the file ended early
    "crc error",                // libpng: a damaged chunk
};

thread_local DecodeWarnings* current = nullptr;
std::atomic<QtMessageHandler> previous{nullptr};

bool fromImageReader(const QMessageLogContext& context) {
    return context.category && std::strncmp(context.category, "qt.gui.imageio", 14) == 0;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Puts the handler in front of whatever is installed now; the command line installs its own
// quiet one after start, and it stays the next in line.
void installHandler() {
    const QtMessageHandler before = qInstallMessageHandler(handler);
    if (before != handler) previous.store(before);
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (current && type == QtWarningMsg && fromImageReader(context)) {
        current->keep(message);
        return;
    }
    if (const QtMessageHandler next = previous.load())
        next(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void DecodeWarnings::keep(const QString& message) {
    messages_.append(message);
    if (meansDamage(message)) damaged_ = true;
}

DecodeWarnings::DecodeWarnings() : outer_(current) {
    installHandler();
    current = this;
}

DecodeWarnings::~DecodeWarnings() {
    current = outer_;
}

bool DecodeWarnings::meansDamage(const QString& message) {
    for (const char* phrase : kDamage)
        if (message.contains(QLatin1String(phrase), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace tavirel
