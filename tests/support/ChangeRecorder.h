#pragma once

#include "tests/support/ForwardingFiles.h"

#include <string>
#include <vector>

namespace tavirel::test {

// File services that pass every call on to real ones and note each write (its full path) and
// whether a change the user asked for (beginChange .. endChange) was open around it.
class ChangeRecorder final : public ForwardingFiles {
public:
    explicit ChangeRecorder(FileServices& real) : ForwardingFiles(real) {}

    struct Write {
        std::string path;
        bool inChange;
    };
    std::vector<Write> writes;
    int depth = 0;   // changes open now
    int changes = 0; // outermost changes begun

    void FileCopy(const std::string& source, const std::string& target,
                  CopyMode mode = CopyMode::Replace) override {
        note(target);
        real_.FileCopy(source, target, mode);
    }
    void Kill(const std::string& path) override {
        note(path);
        real_.Kill(path);
    }
    void SetAttrNormal(const std::string& path) override {
        note(path);
        real_.SetAttrNormal(path);
    }
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path) override {
        note(path);
        return real_.OpenForWrite(path);
    }
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) override {
        note(path);
        real_.WriteTextLines(path, lines);
    }
    void writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
        note(path);
        real_.writeWholeFile(path, bytes);
    }
    void beginChange() override {
        if (depth++ == 0) ++changes;
        real_.beginChange();
    }
    void endChange() override {
        --depth;
        real_.endChange();
    }

private:
    void note(const std::string& path) { writes.push_back({real_.FullPath(path), depth > 0}); }
};

} // namespace tavirel::test
