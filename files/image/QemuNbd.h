#pragma once

#include <string>
#include <sys/types.h>

namespace tavirel {

// qemu-nbd serving one image to this program alone, for one use or one change. It is started
// with a listening socket handed over as systemd's socket activation does (qemu-nbd takes it
// as its own); the socket is bound in a private folder of its own (mode 0700), and the
// program's end is connected before qemu-nbd starts, after which the socket's name and its
// folder are removed again. So qemu-nbd always has its one client (--shared=1) and, without
// --persistent, ends as soon as that client goes: when the program closes the connection, and
// also when the program is killed, even before it has spoken to the server. A parent-death
// signal (SIGTERM, on which qemu-nbd flushes and ends) covers the same once more.
class QemuNbd {
public:
    // The qemu-nbd on the PATH (Debian's qemu-utils); empty where there is none.
    static std::string find();

    // Starts `program` on the image that QEMU's options `imageOptions` describe (the format
    // named, never probed), read-only where `readOnly` says so. `client` receives the
    // connected socket, which the caller then owns. Throws FileError where the system refuses.
    QemuNbd(const std::string& program, const std::string& imageOptions, bool readOnly,
            int& client);
    // Waits for qemu-nbd to end (see finish), ending it where it does not.
    ~QemuNbd();
    QemuNbd(const QemuNbd&) = delete;
    QemuNbd& operator=(const QemuNbd&) = delete;

    // Waits until qemu-nbd has ended, after the caller closed the connection; what qemu-nbd
    // wrote (its reason, where it failed). One that does not end is sent SIGTERM, then
    // SIGKILL.
    std::string finish();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1; // an unlinked file that holds qemu-nbd's stdout and stderr
    bool ended_ = false;
    std::string said_;
};

// `value` as one value in QEMU's options (key=value,key=value): commas doubled.
std::string qemuOptionValue(const std::string& value);

} // namespace tavirel
