#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavirel::fat {

// Bytes at offsets: a disk image file, or a bounded part of one. Every failure is a FileError
// (57 for a read or write that does not complete).
class Storage {
public:
    virtual ~Storage() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly n bytes; a range that does not lie inside size() fails, nothing is read.
    virtual void read(std::uint64_t offset, void* out, std::size_t n) = 0;
    // Writes exactly n bytes; a range that does not lie inside size() fails, nothing is written.
    virtual void write(std::uint64_t offset, const void* data, std::size_t n) = 0;
    // Everything written so far is on the disk when this returns.
    virtual void flush() = 0;
};

// The part of `base` from `offset` on, `length` bytes long: the volume inside its container.
// Nothing outside it can be read or written through the window, whatever a boot sector says.
class Window final : public Storage {
public:
    Window(Storage& base, std::uint64_t offset, std::uint64_t length, std::string name);
    std::uint64_t size() const override { return length_; }
    void read(std::uint64_t offset, void* out, std::size_t n) override;
    void write(std::uint64_t offset, const void* data, std::size_t n) override;
    void flush() override { base_.flush(); }

private:
    void check(std::uint64_t offset, std::size_t n) const;

    Storage& base_;
    std::uint64_t offset_;
    std::uint64_t length_;
    std::string name_;
};

} // namespace tavirel::fat
