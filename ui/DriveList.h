#pragma once

#include <QComboBox>

namespace tavirel {

class FileServices;
struct DriveInfo;

// A drive as the lists show it: its letter, with the volume label in brackets, as Windows 95
// shows it; a drive without one shows its letter alone, one without a disk says so.
QString driveEntryText(const DriveInfo& drive);

// The drive list: one entry per drive of the drive table, showing its letter and what it
// points at. Choosing an entry, by the user or from code, raises driveChanged at once.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    void fill(FileServices& fs);
    char drive() const;
    // Chooses the drive named by the first letter of `path`; unknown letters change nothing.
    void setDrive(const std::string& path);

signals:
    void driveChanged();
};

} // namespace tavirel
