#pragma once

#include "core/FormState.h"

#include <functional>

namespace tavirel {

// What the user can set off in the main window: a handler, or a few that belong together.
enum class UserAction {
    Browse,       // the drive list, the directory list
    Select,       // the file list
    Count,        // the count's scroll bar
    Revert,       // ".."
    Set,          // "Set"
    Test,         // "Test"
    Stop,         // "Stop"
    Assign,       // a screen slot's ">>"
    Apply,        // "設定", Enter
    Quit,         // "終了", Esc
    About,        // "ﾊﾞｰｼﾞｮﾝ情報"
    FormatSwitch, // the hidden switch
    Import,       // a picture dropped or chosen, made a logo
    Menu,         // a right-click menu: the preview's or a screen slot's
    Restore,      // 「元に戻す」, 「Windows の標準に戻す」 of a screen slot's menu
    Simulate,     // 「起動画面を再現」, a double-click on the preview or a slot's
    ChooseDisk,   // 「別の Windows 95 のディスクを選ぶ...」 of the drive list's menu
    Close,        // the window's close box
};

// How an action goes ahead in a phase of the preview.
enum class Admission {
    Run,        // at once
    StopFirst,  // the preview is stopped, as Stop would, then it runs
    AfterBuild, // it waits until the frame build and the handler that started it have ended
};

// The one rule of what the preview holds back; see UserActions.cpp.
Admission admission(UserAction action, PreviewPhase phase);

// Runs a handler that the user set off, as the preview's phase admits it; a failure that
// reaches it is shown, never thrown on. The window is the one gate; its features take it.
class HandlerGate {
public:
    virtual ~HandlerGate() = default;
    virtual void run(UserAction action, std::function<void()> handler) = 0;
};

} // namespace tavirel
