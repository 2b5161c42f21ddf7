#pragma once

#include <string>
#include <sys/stat.h>

namespace tavirel::posix {

// Where a folder's files keep their DOS attributes: a mounted FAT disk behind the FAT
// driver's ioctl, an NTFS disk (ntfs-3g, a FUSE file system) in its own extended attribute,
// and any other file system in Samba's and Wine's user.DOSATTRIB.
enum class AttributeKeeper { Fat, Fuse, Xattr };
AttributeKeeper keeperOf(const std::string& host);

// The hidden, system and archive bits where the file system keeps them.
unsigned storedDosAttributes(const std::string& host, AttributeKeeper keeper);

// What a directory search leaves out: a name that starts with "." or a hidden or system file.
bool isHiddenOrSystem(const std::string& host, const std::string& name, AttributeKeeper keeper);

// All the DOS attributes of a host file: read-only is the owner's missing write permission,
// a leading "." is hidden, and a directory is a directory.
unsigned dosAttributes(const std::string& host, const struct stat& st);

// Clears read-only, hidden, system and archive, wherever they are kept.
void clearDosAttributes(const std::string& host, const struct stat& st, const std::string& dos);

} // namespace tavirel::posix
