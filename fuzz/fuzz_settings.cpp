// Arbitrary text as the settings file: it is read without failing, directory values end in
// "\", and what is saved reads back the same.
#include "core/Module1.h"
#include "core/Settings.h"
#include "fuzz/FuzzWorld.h"

#include <array>

using namespace tavirel;
using namespace tavirel::fuzz;

// Runs the input through SplitKey alone, then writes it as the ini file and takes it through a
// load, a save and a second load, comparing the two Module1 objects. The world is static and
// outlives a run, so each run overwrites the ini file before its first load.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    FileServices& files = *world.files;
    const fs::path ini = world.root / "prog" / "Tavirel.ini";

    std::string line(reinterpret_cast<const char*>(data), size);
    const std::string original = line;
    const std::string key = SplitKey(line);
    // An empty key passes only if the text came back unchanged or holds a '=': "abc" must stay
    // "abc", while "=x" may be altered.
    require(!key.empty() || line == original || original.find('=') != std::string::npos,
            "SplitKey");

    world.write(ini, data, size);
    Module1 m;
    std::array<std::string, kSlotCount> assignments{};
    LoadData(files, m, assignments);
    for (const std::string* dir : {&m.WindowsDirectory, &m.RecentDirectory})
        require(dir->empty() || dir->back() == '\\', "directory values end in a backslash");
    for (int i = 0; i < 3; ++i)
        require(assignments[static_cast<std::size_t>(i)] == m.BmpFiles[static_cast<std::size_t>(i)],
                "assignments follow the file");

    SaveData(files, m);
    // A fresh object, so nothing compared below is left over from m.
    Module1 back;
    LoadData(files, back, assignments);
    require(back.BmpFiles == m.BmpFiles, "bitmaps read back");
    require(back.WindowsDirectory == m.WindowsDirectory || m.WindowsDirectory.empty(),
            "Windows directory reads back");
    require(back.RecentDirectory == m.RecentDirectory || m.RecentDirectory.empty(),
            "recent directory reads back");
    return 0;
}
