#include "ui/UserActions.h"

#include <array>
#include <utility>

namespace tavirel {

namespace {

// During a build the frame builder lets pending events run once: what the user did then
// waits until the build is over, so that no handler runs inside a half-made set of frames.
// While the preview plays the window stays usable; the actions that change what plays stop
// it first, and so does the boot view, which shows the same logo full screen in its place.
// While the boot view is up nothing waits for it: it plays the bytes it read when it opened,
// so nothing the window does changes what it shows, and the window writes nothing for it.
// clang-format off
constexpr std::array kWhilePlaying{
    std::pair{UserAction::Browse,       Admission::Run},  // the lists are disabled meanwhile
    std::pair{UserAction::Select,       Admission::Run},
    std::pair{UserAction::Count,        Admission::Run},  // disabled meanwhile
    std::pair{UserAction::Revert,       Admission::StopFirst},
    std::pair{UserAction::Set,          Admission::Run},  // covered by the Test panel
    std::pair{UserAction::Test,         Admission::Run},  // disabled meanwhile
    std::pair{UserAction::Stop,         Admission::Run},
    std::pair{UserAction::Assign,       Admission::Run},
    std::pair{UserAction::Apply,        Admission::Run},  // ends the program
    std::pair{UserAction::Quit,         Admission::Run},  // ends the program
    std::pair{UserAction::About,        Admission::Run},  // the preview holds while it is up
    std::pair{UserAction::FormatSwitch, Admission::StopFirst},
    std::pair{UserAction::Import,       Admission::StopFirst},
    std::pair{UserAction::Menu,         Admission::Run},  // what it offers runs as its own
    std::pair{UserAction::Restore,      Admission::Run},
    std::pair{UserAction::Simulate,     Admission::StopFirst}, // the boot view plays instead
    std::pair{UserAction::ChooseDisk,   Admission::StopFirst}, // the browser goes to the disk
    std::pair{UserAction::Close,        Admission::Run},  // ends the program at once
};
// clang-format on

} // namespace

Admission admission(UserAction action, PreviewPhase phase) {
    switch (phase) {
    case PreviewPhase::Idle:
        return Admission::Run;
    case PreviewPhase::Building:
        return Admission::AfterBuild;
    case PreviewPhase::Playing:
        for (const auto& [a, admitted] : kWhilePlaying)
            if (a == action) return admitted;
        break;
    }
    return Admission::Run;
}

} // namespace tavirel
