#pragma once

#include "ui/UserActions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

class QListWidget;
class QPoint;

namespace tavirel {

class Browser;
class Dialogs;
class FileServices;
class Session;
struct WindowState;

// Logos from pictures: a picture dropped on the file list or the preview, or chosen from the
// file list's menu 「画像から作成...」, goes through the convert dialog into the listed folder,
// and the logo it saved is selected. A build without the converter offers neither.
class PictureImporter : public QObject {
    Q_OBJECT
public:
    // What it may touch.
    struct Controls {
        QListWidget* lstFILE; // its menu, and drops on it
        QWidget* preview;     // drops on it
        QWidget* window;      // the dialog's parent
    };
    PictureImporter(Session& session, Dialogs& dialogs, WindowState& state, Browser& browser,
                    HandlerGate& gate, Controls controls);

    // Pictures the program was opened with (from a file manager: "Open with Tavirel"): each
    // goes through the convert dialog in turn, as a dropped one would, once the window runs.
    void openPictures(const QStringList& hostPaths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lstFILE_ContextMenu(const QPoint& pos);
    void openConvertDialog(const QString& hostPath);
    std::string chooserFolder();

    Session& session_;
    FileServices& fs_;
    Dialogs& dialogs_;
    WindowState& state_;
    Browser& browser_;
    HandlerGate& gate_;
    Controls c_;
};

} // namespace tavirel
