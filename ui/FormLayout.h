#pragma once

#include <span>

class QWidget;

namespace tavirel {

struct FormControls;

// One row of the main window's form: what kind of control, where (in twips, within its
// container), its text and its initial state.
enum class ControlKind {
    Button,
    Label,
    Image,
    ImageStack,
    Picture,
    Panel,
    ScrollBar,
    List,
    Drives,
    Dirs,
    Progress
};

namespace ControlFlag {
inline constexpr unsigned Hidden = 0x01;
inline constexpr unsigned Disabled = 0x02;
inline constexpr unsigned Border = 0x04;
inline constexpr unsigned Centred = 0x08;
inline constexpr unsigned White = 0x10;
inline constexpr unsigned Wraps = 0x20;
} // namespace ControlFlag

// Puts a control the form made into its typed member of FormControls.
using BindControl = void (*)(FormControls& controls, QWidget* control);

struct ControlRow {
    const char* name; // object name; array members carry "_<index>"
    BindControl bind; // where the window keeps it; nullptr for the preview images
    ControlKind kind;
    QWidget* FormControls::*container; // nullptr: the window itself
    int left, top, width, height;
    const char* text; // the Japanese text, marked for translation in the context "frmMAIN"
    unsigned flags;
    int tab; // place in the focus order; -1 for controls that never take the focus
    // The tool tip, marked as the text is; nullptr for none.
    const char* tip;
};

// The rows in stacking order, lowest first: each control covers the ones before it.
std::span<const ControlRow> mainFormLayout();

inline constexpr int kMainClientWidth = 6192; // twips
inline constexpr int kMainClientHeight = 3912;

} // namespace tavirel
