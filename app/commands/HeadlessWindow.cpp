/*
 * Serves the calls a main window would get without a display: texts go through the English table
 * loaded in the constructor, slot paths live in an array, and picture widths are read through the
 * FileServices reference, which must outlive the object.
 */
#include "app/commands/HeadlessWindow.h"

#include "bitmap/BmpFile.h"
#include "ui/Language.h"

#include <cstdio>

namespace tavirel {

HeadlessWindow::HeadlessWindow(FileServices& fs) : fs_(fs) {
    // The command line speaks English, whatever the locale says.
    loadTranslation(english_, Language::English);
}

std::int32_t HeadlessWindow::MeasurePictureWidth(const std::string& path) {
    BmpHeader header;
    GetBmpInfo(fs_, path, header);
    return header.biWidth;
}

void HeadlessWindow::SetAssignment(int slot, const std::string& path) {
    if (slot >= 0 && slot < kSlotCount) assignments_[static_cast<std::size_t>(slot)] = path;
}

std::string HeadlessWindow::Assignment(int slot) const {
    // A slot out of range reads as empty, just like one not assigned; SetAssignment ignores such a
    // slot.
    if (slot < 0 || slot >= kSlotCount) return {};
    return assignments_[static_cast<std::size_t>(slot)];
}

std::string HeadlessWindow::translate(const char* japanese) const {
    const QString english = english_.translate("core", japanese);
    // A text without a translation comes back empty and is then shown in Japanese.
    return english.isEmpty() ? std::string(japanese) : english.toStdString();
}

void HeadlessWindow::ShowMessage(const std::string& text, const std::string& /*title*/) {
    std::fprintf(stderr, "tavirel: %s\n", text.c_str());
}

} // namespace tavirel
