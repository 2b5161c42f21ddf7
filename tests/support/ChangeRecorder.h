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

    void copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) override {
        note(target);
        ForwardingFiles::copyWithin(source, target, mode);
    }
    void writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                   const std::optional<fat::DosTime>& written = std::nullopt) override {
        note(path);
        ForwardingFiles::writeFile(path, data, mode, written);
    }
    void kill(const DosPath& path) override {
        note(path);
        ForwardingFiles::kill(path);
    }
    void setAttrNormal(const DosPath& path) override {
        note(path);
        ForwardingFiles::setAttrNormal(path);
    }
    std::unique_ptr<BinaryFile> openForWrite(const DosPath& path) override {
        note(path);
        return ForwardingFiles::openForWrite(path);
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
    void note(const DosPath& path) { writes.push_back({path.text(), depth > 0}); }
};

} // namespace tavirel::test
