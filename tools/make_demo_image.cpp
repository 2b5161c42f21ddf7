// Fills a FAT disk image (made by mkfs.vfat) with the files of a folder, through the program's
// own FAT engine: the demo image needs no other program.
#include "files/DosPath.h"
#include "files/DriveRouter.h"
#include "files/FileError.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Mounts the image as drive C of a router and walks the folder, recreating its folders and regular
// files in the image under the same relative paths. It returns 2 for a wrong argument count and 1
// when a FileError ends the copy.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER IMAGE\n", argv[0]);
        return 2;
    }
    try {
        tavirel::SystemFileServices host;
        tavirel::DriveRouter files(host);
        files.mapDrive('C', argv[2]);
        tavirel::ImageDrive* image = files.imageDrive('C');
        // Declared after the router, so it ends before the router and host do, on a throw as well.
        tavirel::ChangeScope change(files);
        const fs::path from = argv[1];
        // The walk yields a folder before its contents, so makeFolder has run for a parent before
        // anything goes into it.
        for (auto it = fs::recursive_directory_iterator(from);
             it != fs::recursive_directory_iterator(); ++it) {
            std::string dos = "C:";
            // With FOLDER "demo", the entry demo/LOGOS/a.bmp becomes C:\LOGOS\a.bmp.
            for (const fs::path& part : fs::relative(it->path(), from)) dos += "\\" + part.string();
            const tavirel::DosPath path =
                tavirel::parseDosPath(dos, 'C', [](char) { return std::vector<std::string>{}; });
            if (it->is_directory()) {
                image->makeFolder(path);
            } else if (it->is_regular_file()) {
                std::string bytes(static_cast<std::size_t>(fs::file_size(it->path())), '\0');
                std::ifstream(it->path(), std::ios::binary)
                    .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                image->replace(path, bytes);
            }
        }
    } catch (const tavirel::FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
