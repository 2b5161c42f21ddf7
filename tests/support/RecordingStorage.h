#pragma once

#include "files/fat/Storage.h"

#include <string>
#include <vector>

namespace tavirel::test {

// Storage that passes everything on to another and records each write (where, what lay there
// before, what was written) and each flush, in order: what a test reads the order of a
// change's writes from.
class RecordingStorage final : public fat::Storage {
public:
    explicit RecordingStorage(fat::Storage& base) : base_(base) {}

    struct Event {
        bool flush = false;
        std::uint64_t offset = 0;
        std::string before, after; // of a write
    };
    std::vector<Event> events;

    std::uint64_t size() const override { return base_.size(); }
    void read(std::uint64_t offset, void* out, std::size_t n) override {
        base_.read(offset, out, n);
    }
    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        Event e;
        e.offset = offset;
        e.before.resize(n);
        base_.read(offset, e.before.data(), n);
        e.after.assign(static_cast<const char*>(data), n);
        base_.write(offset, data, n);
        events.push_back(std::move(e));
    }
    void flush() override {
        base_.flush();
        events.push_back({true, 0, {}, {}});
    }

private:
    fat::Storage& base_;
};

} // namespace tavirel::test
