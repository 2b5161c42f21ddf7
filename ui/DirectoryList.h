#pragma once

#include <QIcon>
#include <QListWidget>
#include <string>

namespace tavirel {
class FileError;
}

namespace tavirel {

class FileServices;

// A classic directory list box: the drive's root, each parent, the open directory, then its
// subdirectories, indented, with folder icons. Its value is the open directory's path
// ("C:\LOGOS", the root "C:\"); setting it from code or opening an entry raises pathChanged.
class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);
    void setFileServices(FileServices& fs) { fs_ = &fs; }
    const std::string& path() const { return path_; }
    // Opens `path`; fails with the file services' code when it cannot be read, and then
    // keeps the directory it showed.
    void setPath(const std::string& path);

signals:
    void pathChanged();
    // Opening an entry failed so; the list is as it was.
    void openFailed(const tavirel::FileError& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QListWidgetItem* item);

    FileServices* fs_ = nullptr;
    std::string path_;
    QIcon open_, closed_;
};

} // namespace tavirel
