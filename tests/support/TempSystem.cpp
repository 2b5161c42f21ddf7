/*
 * Builds a temporary folder tree for a test, gives folders in it DOS drive letters and opens the
 * program's file services over them. Windows gets real drive letters, Wine gets links in its
 * dosdevices folder, and other systems get links in the program's "drives" folder. The letters
 * made are kept in letters_, which the destructor uses to take them away before it deletes the
 * tree. Link the drives before the first call of files(), which settles the Windows folder from
 * the first letter.
 */
#include "tests/support/TempSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include "tests/support/WineHost.h"

#include <windows.h>
#else
#include <sys/xattr.h>
#endif

namespace tavirel::test {

namespace {

// The cast matters because tolower is undefined for negative values other than EOF, which a plain
// char can hold.
char lower(char letter) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

#ifdef _WIN32
bool rootReachable(char letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    return ::GetFileAttributesA(root) != INVALID_FILE_ATTRIBUTES;
}

// Waits up to five seconds for drive `letter` to come (or go).
void waitForDrive(char letter, bool present) {
    for (int i = 0; i < 500 && rootReachable(letter) != present; ++i) ::Sleep(10);
    if (rootReachable(letter) != present)
        throw std::runtime_error(std::string("drive ") + letter +
                                 (present ? " never came" : " never went"));
}

// Where Wine keeps its drive letters: one link per drive, named "d:".
std::string dosDevice(char letter) {
    // Without WINEPREFIX, Wine's default folder .wine in the home folder is used.
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    const std::string base = prefix ? prefix : std::string(home ? home : "") + "/.wine";
    return base + "/dosdevices/" + lower(letter) + ":";
}

// DefineDosDevice accepts no trailing backslash, so this is "D:" and not "D:\".
std::string deviceName(char letter) {
    return {letter, ':'};
}
#endif

fs::path makeUniqueDirectory(const fs::path& parent) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "tavirel-test-%08llx",
                      static_cast<unsigned long long>(random() & 0xffffffffu));
        // create_directory returns false when the name is already taken, which leads to another
        // random name; a folder is therefore never shared with an earlier run.
        if (fs::create_directory(parent / name)) return parent / name;
    }
    throw std::runtime_error("no temporary folder in " + parent.string());
}

} // namespace

TempSystem::TempSystem(const fs::path& parent) : root_(makeUniqueDirectory(parent)) {
    fs::create_directories(program() / "drives");
}

TempSystem::~TempSystem() {
    // The file services go first, before the drives and folders they work on disappear.
    files_.reset();
    for (const char letter : letters_) {
        // A destructor must not throw, and one drive that fails must not stop the others from
        // being unlinked.
        try {
            unlink(letter);
        } catch (const std::exception&) {
        }
    }
    std::error_code ec;
    // Read-only files and folders must not keep the world from being removed.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Setting permissions through a link would change its target, so links are left alone.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

#ifdef _WIN32

char TempSystem::freeLetter(char from) const {
    // Bit 0 stands for A, so D is tested at bit 3. Letters of this object are excluded separately,
    // whatever the mask says of them.
    const DWORD present = ::GetLogicalDrives();
    for (char letter = from; letter <= 'Y'; ++letter) {
        const bool mine = std::find(letters_.begin(), letters_.end(), letter) != letters_.end();
        if (!mine && !((present >> (letter - 'A')) & 1u)) return letter;
    }
    throw std::runtime_error("no free drive letter");
}

void TempSystem::link(char letter, const fs::path& target) {
    // While the drive is made its folder exists, so that its coming can be seen.
    const bool missing = !fs::exists(target);
    if (missing) fs::create_directories(target);
    if (underWine()) {
        // Wine has no DefineDosDevice; its drives are the links in dosdevices/.
        startHost({"/bin/ln", "-s", unixName(target), dosDevice(letter)});
        waitForDrive(letter, true);
    } else if (!::DefineDosDeviceW(0, fs::path(deviceName(letter)).wstring().c_str(),
                                   target.wstring().c_str())) {
        throw std::runtime_error("cannot define drive " + deviceName(letter));
    }
    // Once the letter is defined the folder can go again, which leaves a drive that leads nowhere.
    if (missing) fs::remove(target);
    // Recorded only after success, so that the destructor unlinks no letter that was not made
    // here.
    letters_.push_back(letter);
    targets_[letter] = target;
}

void TempSystem::unlink(char letter) {
    if (!underWine()) {
        ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, fs::path(deviceName(letter)).wstring().c_str(),
                           nullptr);
        return;
    }
    // A dangling drive gets its folder back for a moment. Otherwise the drive would look gone
    // already, and the second wait could not tell that the link's removal had taken effect.
    const fs::path target = targets_[letter];
    const bool missing = !fs::exists(target);
    if (missing) fs::create_directories(target);
    waitForDrive(letter, true);
    startHost({"/bin/rm", "-f", dosDevice(letter)});
    waitForDrive(letter, false);
    if (missing) fs::remove(target);
}

bool TempSystem::missingFolderIsNotReady() {
    return !underWine();
}

unsigned TempSystem::attributesAlwaysSet() {
    return underWine() ? Attr::Archive : 0u;
}

bool TempSystem::setDosAttrib(const fs::path& path, unsigned bits) {
    // Read-only stays as it is, as it does where these bits live beside the file's mode.
    const DWORD now = ::GetFileAttributesW(path.wstring().c_str());
    // SetFileAttributes replaces the whole set, so the old read-only bit is added back: bits 0x22
    // on a read-only file become 0x23.
    const DWORD readOnly = now == INVALID_FILE_ATTRIBUTES ? 0 : now & FILE_ATTRIBUTE_READONLY;
    return ::SetFileAttributesW(path.wstring().c_str(), bits | readOnly) != 0;
}

#else

char TempSystem::freeLetter(char from) const {
    for (char letter = from; letter < 'Z'; ++letter) {
        const fs::path entry = program() / "drives" / std::string(1, lower(letter));
        // symlink_status looks at the link itself, so the letter of a dangling drive counts as
        // taken.
        if (!fs::exists(fs::symlink_status(entry))) return letter;
    }
    throw std::runtime_error("no free drive letter");
}

void TempSystem::link(char letter, const fs::path& target) {
    const fs::path entry = program() / "drives" / std::string(1, lower(letter));
    if (!fs::exists(fs::symlink_status(entry))) fs::create_directory_symlink(target, entry);
    letters_.push_back(letter);
}

void TempSystem::unlink(char letter) {
    // This removes the link alone; the folder it points to keeps its files.
    fs::remove(program() / "drives" / std::string(1, lower(letter)));
}

bool TempSystem::missingFolderIsNotReady() {
    return true;
}

unsigned TempSystem::attributesAlwaysSet() {
    return 0;
}

bool TempSystem::setDosAttrib(const fs::path& path, unsigned bits) {
    char value[16];
    // The bits are stored as text, 0x21 as the four characters "0x21", without the closing zero.
    const int n = std::snprintf(value, sizeof value, "0x%x", bits);
    return ::setxattr(path.c_str(), "user.DOSATTRIB", value, static_cast<std::size_t>(n), 0) == 0;
}

#endif

fs::path TempSystem::drive(char letter) {
    const fs::path target = root_ / (std::string("drive_") + letter);
    fs::create_directories(target);
    // A second call for the same letter returns the same folder and makes no second link.
    if (std::find(letters_.begin(), letters_.end(), letter) == letters_.end()) link(letter, target);
    return target;
}

void TempSystem::danglingDrive(char letter) {
    link(letter, root_ / (std::string("nowhere_") + letter));
}

void TempSystem::unplug(char letter) {
    unlink(letter);
    // link appends the letter again, so the old record must go first. The letter has to be linked
    // already, as erase needs a valid position. It ends up last: C, D becomes D, C after
    // unplugging C.
    letters_.erase(std::find(letters_.begin(), letters_.end(), letter));
    danglingDrive(letter);
}

fs::path TempSystem::writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // This also catches a file that could not be opened, since the stream is then still in its
    // failed state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path;
}

fs::path TempSystem::writeText(const fs::path& path, const std::string& text) {
    return writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

fs::path TempSystem::bitmap(const fs::path& path, const IndexedBitmap& picture) {
    return writeBytes(path, encodeBitmap(picture));
}

std::vector<std::uint8_t> TempSystem::readBytes(const fs::path& path, std::size_t most) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // When the size cannot be read, ec is set and the result is empty instead of an exception. The
    // later resize drops bytes that were not actually read.
    const std::size_t size = std::min<std::size_t>(fs::file_size(path, ec), most);
    std::vector<std::uint8_t> bytes(ec ? 0 : size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string TempSystem::readText(const fs::path& path) {
    const auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

void TempSystem::setReadOnly(const fs::path& path, bool readOnly) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

SystemFileServices& TempSystem::files() {
    if (!files_) {
        // The choice is made once: with D linked first the folder is "D:\WINDOWS", and drives
        // added later do not change it.
        const char first = letters_.empty() ? 'C' : letters_.front();
        files_ =
            std::make_unique<SystemFileServices>(program().string(), dosPath(first, "WINDOWS"));
    }
    return *files_;
}

std::string TempSystem::readThrough(const std::string& dosPath) {
    // Reading through the file services tests the DOS path as the program resolves it, unlike
    // readBytes, which takes a host path.
    const auto file = files().OpenForRead(dosPath);
    std::string bytes(static_cast<std::size_t>(file->size()), '\0');
    file->readAt(0, bytes.data(), bytes.size());
    return bytes;
}

std::string dosPath(char drive, std::string_view rest) {
    return std::string{drive, ':', '\\'} + std::string(rest);
}

std::string onDriveOf(char drive, std::string text) {
    for (std::size_t at = text.find("C:\\"); at != std::string::npos; at = text.find("C:\\", at))
        text[at++] = drive;
    return text;
}

IndexedBitmap logoBitmap(std::int32_t width, std::int32_t clrImportant) {
    IndexedBitmap picture;
    picture.width = width;
    // Width 640 gives 4 bits and 16 colours, any other width 8 bits and 256. Colour 2, for
    // example, is 0x02FD0E.
    picture.bitCount = width == 640 ? 4 : 8;
    picture.clrImportant = clrImportant;
    const int entries = 1 << picture.bitCount;
    for (int i = 0; i < entries; ++i)
        picture.colours.push_back(
            static_cast<std::uint32_t>((i << 16) | ((255 - i) << 8) | (i * 7 % 256)));
    // The picture is made of 8 by 8 squares: the pixel at (20, 9) has index 2 + 1 = 3. The count
    // is captured by value because the function outlives this call.
    picture.pixel = [entries](int x, int y) {
        return static_cast<std::uint8_t>((x / 8 + y / 8) % entries);
    };
    return picture;
}

IndexedBitmap marked(std::uint32_t mark) {
    IndexedBitmap picture = logoBitmap(320);
    // Two pictures with different marks differ in this one palette entry, which the pixel at (8,
    // 0) uses, so their pixel indexes stay equal.
    picture.colours[1] = mark;
    return picture;
}

} // namespace tavirel::test
