#pragma once

#include "ui/Dialogs.h"

#include <cstdio>

namespace tavirel::bench {

// Benchmarks answer no question; a message would mean the run went wrong, so it is printed.
class SilentDialogs : public Dialogs {
public:
    void showMessage(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

} // namespace tavirel::bench
