/*
 * Looks up settings in the [Options] section of MSDOS.SYS and warns the user when the logo is
 * switched off. forEachOption does the parsing and hands the entries to a callback; the two
 * lookups differ in what they accept and keep, and end the walk by returning true. The root is put
 * straight in front of the file name, so it must end with a backslash.
 */
#include "core/BootOptions.h"

#include "core/AppInfo.h"
#include "core/MainWindowPort.h"
#include "core/Module1.h"
#include "files/Ascii.h"
#include "files/FileServices.h"
#include "files/Wording.h"

namespace tavirel {

namespace {

std::string trimmed(const std::string& text) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && blank(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// Calls `entry` with the key, the value and the whole line of each entry of [Options], in
// the order of the file, until it returns true.
template <typename Entry>
void forEachOption(FileServices& fs, const std::string& root, Entry&& entry) {
    // Windows 95 keeps MSDOS.SYS hidden, system and read-only; reading it needs none cleared.
    const std::vector<std::string> lines = fs.ReadTextLines(root + "MSDOS.SYS");
    bool inOptions = false;
    for (const std::string& line : lines) {
        // The comment is cut off before trimming, so "Logo=0 ;off" gives the key LOGO and the
        // value 0, and a section name inside a comment is not seen.
        const std::string text = trimmed(line.substr(0, line.find(';')));
        if (text.starts_with('[')) {
            // Another section header ends [Options], and a later [Options] opens it again.
            inOptions = upperAscii(text) == "[OPTIONS]";
            continue;
        }
        const std::size_t eq = text.find('=');
        if (!inOptions || eq == std::string::npos) continue;
        // Only the first equals sign divides the entry, so a value may itself contain more of
        // them.
        if (entry(upperAscii(trimmed(text.substr(0, eq))), trimmed(text.substr(eq + 1)), line))
            return;
    }
}

} // namespace

std::optional<std::string> logoSwitchOffLine(FileServices& fs, const std::string& root) {
    std::optional<std::string> found;
    forEachOption(fs, root,
                  [&](const std::string& key, const std::string& value, const std::string& line) {
                      // The line is kept with its comment, so that the message can quote it as the
                      // user will find it.
                      if (key == "LOGO" && value == "0") found = trimmed(line);
                      return found.has_value();
                  });
    return found;
}

std::optional<std::string> bootOption(FileServices& fs, const std::string& root,
                                      const std::string& key) {
    std::optional<std::string> found;
    const std::string wanted = upperAscii(key);
    forEachOption(fs, root,
                  [&](const std::string& k, const std::string& value, const std::string&) {
                      // An empty value counts as set: "Key=" yields an empty string, not nothing,
                      // and ends the walk.
                      if (k == wanted) found = value;
                      return found.has_value();
                  });
    return found;
}

void warnIfLogoSwitchedOff(FileServices& fs, const Module1& m, MainWindowPort& window) {
    const auto line = logoSwitchOffLine(fs, m.RootDirectory);
    if (!line) return;
    const std::string text = window.translate(TAVIREL_TEXT(
        "core",
        "%1MSDOS.SYS の [Options] に「%2」があるため、起動時と終了時のロゴは表示されません。\n"
        "ロゴを表示するには、この行を「Logo=1」に変えてください。"));
    window.ShowMessage(fillIn(text, {m.RootDirectory, *line}), kAppTitle);
}

} // namespace tavirel
