#pragma once

#include <string>
#include <sys/stat.h>

// The DOS attributes of host files, each asked of a descriptor the caller opened beneath its
// drive (O_PATH is enough), so that no name is resolved again on the way.
namespace tavirel::posix {

// Where a folder's files keep their DOS attributes: a mounted FAT disk behind the FAT
// driver's ioctl, an NTFS disk (ntfs-3g, a FUSE file system) in its own extended attribute,
// and any other file system in Samba's and Wine's user.DOSATTRIB.
enum class AttributeKeeper { Fat, Fuse, Xattr };
AttributeKeeper keeperOf(int fd);

// The hidden, system and archive bits of the file `fd` holds, where the file system keeps them.
unsigned storedDosAttributes(int fd, const struct stat& st, AttributeKeeper keeper);

// What a directory search leaves out: a name that starts with "." or a hidden or system file.
bool isHiddenOrSystem(int fd, const struct stat& st, const std::string& name,
                      AttributeKeeper keeper);

// All the DOS attributes of a host file named `name`: read-only is the owner's missing write
// permission, a leading "." is hidden, and a directory is a directory.
unsigned dosAttributes(int fd, const std::string& name, const struct stat& st);

// Clears read-only, hidden, system and archive, wherever they are kept.
void clearDosAttributes(int fd, const struct stat& st, const std::string& dos);

} // namespace tavirel::posix
