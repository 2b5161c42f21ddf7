/*
 * Holds the main window's form as one constant table, with the small functions that file each
 * finished control in its typed member of FormControls. A builder reads the rows through
 * mainFormLayout, makes each control and hands it to the row's bind, which checks its type before
 * storing it. Row order is the stacking order, and a container's row also comes before the rows
 * placed in it, as picPALET does before cmdTEST and cmdSTOP, since its member is null until it is
 * bound. The focus order is kept apart in the tab column, where 0 to 27 each occur once and the
 * four image rows have -1.
 */
#include "ui/FormLayout.h"

#include "ui/CountScrollBar.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/FormControls.h"
#include "ui/ImageControl.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtGlobal>
#include <array>
#include <stdexcept>
#include <type_traits>

namespace tavirel {

namespace {
using K = ControlKind;
using F = FormControls;
using namespace ControlFlag;

// The control as the type of the member that keeps it; a row whose kind makes another type
// is a fault of this table, found the first time the window is made.
template <typename Member> Member as(QWidget* control) {
    // qobject_cast goes by the class the object really has, so a subclass of the member's type
    // passes, while an unrelated class gives null, as a null control does. For picPALET the member
    // is a plain QWidget*, so every widget passes there. The cast needs complete classes, which is
    // why the control headers are included although FormControls.h only declares them.
    auto* typed = qobject_cast<Member>(control);
    // Stops before anything is stored: a QPushButton bound to label9, which is a QLabel*, throws
    // here, and the member keeps its nullptr instead of a pointer of the wrong type.
    if (!typed) throw std::logic_error("a form row makes another kind of control");
    return typed;
}
// The member is a template argument, so each instantiation is an ordinary function with the
// signature of BindControl, and its address can stand in a constexpr table. Members that hold a
// single pointer use this form, as in to<&F::label9>; imgBMP is not a widget pointer and has no
// bind.
template <auto member> void to(FormControls& controls, QWidget* control) {
    auto& kept = controls.*member;
    // kept is a reference, so decltype(kept) is QLabel*& for label9; the reference is stripped
    // because the cast needs the pointer type itself. Assigning through kept writes into controls,
    // not into a copy.
    kept = as<std::remove_reference_t<decltype(kept)>>(control);
}
// The form for array members: to<&F::lblCLRIMP, 1> fills the second of the two labels. The index
// must stay below the array's size, which is 2 for lblCLRIMP and 3 for the other arrays. It need
// not follow the row order: lblCLRIMP_1 comes before lblCLRIMP_0.
template <auto member, std::size_t index> void to(FormControls& controls, QWidget* control) {
    auto& kept = (controls.*member)[index];
    kept = as<std::remove_reference_t<decltype(kept)>>(control);
}

// clang-format off
constexpr std::array kLayout{
    //         name           bind                  kind           in            left   top  width  height  text                                                        flags                     tab  tip
    ControlRow{"imgBMP",      nullptr,              K::ImageStack, nullptr,        60,   60,  3204,   2004, "",                                                         0,                         -1, nullptr},
    ControlRow{"imgCRT_0",    to<&F::imgCRT, 0>,    K::Image,      nullptr,      5160,  120,   960,    600, "",                                                         0,                         -1, nullptr},
    ControlRow{"Label1_0",    to<&F::Label1, 0>,    K::Label,      nullptr,      3900,  120,  1152,    192, QT_TRANSLATE_NOOP("frmMAIN", "起動時の画面"),               0,                          1, nullptr},
    ControlRow{"imgCRT_1",    to<&F::imgCRT, 1>,    K::Image,      nullptr,      5160,  840,   960,    600, "",                                                         0,                         -1, nullptr},
    ControlRow{"Label1_1",    to<&F::Label1, 1>,    K::Label,      nullptr,      3900,  780,  1128,    360, QT_TRANSLATE_NOOP("frmMAIN", "しばらくお待ち下さい"),       Wraps,                      3, nullptr},
    ControlRow{"imgCRT_2",    to<&F::imgCRT, 2>,    K::Image,      nullptr,      5160, 1560,   960,    600, "",                                                         0,                         -1, nullptr},
    ControlRow{"Label1_2",    to<&F::Label1, 2>,    K::Label,      nullptr,      3900, 1560,  1212,    372, QT_TRANSLATE_NOOP("frmMAIN", "電源を切る準備ができました"), Wraps,                      5, nullptr},
    ControlRow{"lblBMP_0",    to<&F::lblBMP, 0>,    K::Label,      nullptr,      4500, 4980,   672,    132, "",                                                         Hidden,                    12, nullptr},
    ControlRow{"lblBMP_1",    to<&F::lblBMP, 1>,    K::Label,      nullptr,      4500, 4680,   672,    132, "",                                                         Hidden,                    13, nullptr},
    ControlRow{"lblBMP_2",    to<&F::lblBMP, 2>,    K::Label,      nullptr,      4500, 5220,   672,    132, "",                                                         Hidden,                    14, nullptr},
    ControlRow{"lblCLRIMP_1", to<&F::lblCLRIMP, 1>, K::Label,      nullptr,      1080, 2160,   912,    180, QT_TRANSLATE_NOOP("frmMAIN", "ｶﾗｰﾊﾟﾚｯﾄ数"),                 0,                         16, nullptr},
    ControlRow{"lblCLRIMP_0", to<&F::lblCLRIMP, 0>, K::Label,      nullptr,      2040, 2136,   360,    228, "",                                                         White | Border | Centred,  17, nullptr},
    ControlRow{"label9",      to<&F::label9>,       K::Label,      nullptr,        60, 2160,   660,    180, QT_TRANSLATE_NOOP("frmMAIN", "ｱﾆﾒ設定"),                    0,                         18, nullptr},
    ControlRow{"lblANIME",    to<&F::lblANIME>,     K::Label,      nullptr,       720, 2136,   288,    228, QT_TRANSLATE_NOOP("frmMAIN", "無"),                         Border | Centred,          19, nullptr},
    ControlRow{"cmdSET_0",    to<&F::cmdSET, 0>,    K::Button,     nullptr,      3360,  120,   432,    312, ">>",                                                       0,                          0, nullptr},
    ControlRow{"cmdSET_1",    to<&F::cmdSET, 1>,    K::Button,     nullptr,      3360,  780,   432,    312, ">>",                                                       0,                          2, nullptr},
    ControlRow{"cmdSET_2",    to<&F::cmdSET, 2>,    K::Button,     nullptr,      3360, 1500,   432,    312, ">>",                                                       0,                          4, nullptr},
    ControlRow{"drvPATH",     to<&F::drvPATH>,      K::Drives,     nullptr,        60, 2460,  1992,    276, "",                                                         0,                          6, nullptr},
    ControlRow{"dirDRIVE",    to<&F::dirDRIVE>,     K::Dirs,       nullptr,        60, 2820,  1992,    888, "",                                                         0,                          7, nullptr},
    ControlRow{"lstFILE",     to<&F::lstFILE>,      K::List,       nullptr,      2160, 2460,  1992,   1308, "",                                                         White,                      8, nullptr},
    ControlRow{"cmdOK",       to<&F::cmdOK>,        K::Button,     nullptr,      4320, 2280,  1752,    432, QT_TRANSLATE_NOOP("frmMAIN", "設定"),                       0,                          9, nullptr},
    ControlRow{"cmdESC",      to<&F::cmdESC>,       K::Button,     nullptr,      4320, 2820,  1752,    432, QT_TRANSLATE_NOOP("frmMAIN", "終了"),                       0,                         10, nullptr},
    ControlRow{"picDMY",      to<&F::picDMY>,       K::Picture,    nullptr,      1320, 4440,  1152,    972, "",                                                         Hidden,                    11, nullptr},
    ControlRow{"cmdABOUTS",   to<&F::cmdABOUTS>,    K::Button,     nullptr,      4320, 3360,  1752,    432, QT_TRANSLATE_NOOP("frmMAIN", "ﾊﾞｰｼﾞｮﾝ情報"),                0,                         15, nullptr},
    ControlRow{"hsbPALET",    to<&F::hsbPALET>,     K::ScrollBar,  nullptr,      2400, 2130,   312,    252, "",                                                         Disabled,                  23, nullptr},
    ControlRow{"cmdWRITE",    to<&F::cmdWRITE>,     K::Button,     nullptr,      2940, 2130,   552,    252, QT_TRANSLATE_NOOP("frmMAIN", "Set"),                        Disabled,                  24, nullptr},
    ControlRow{"picPALET",    to<&F::picPALET>,     K::Panel,      nullptr,      2940, 2100,  1212,    312, "",                                                         Hidden,                    20, nullptr},
    ControlRow{"cmdTEST",     to<&F::cmdTEST>,      K::Button,     &F::picPALET,    0,   30,   552,    252, QT_TRANSLATE_NOOP("frmMAIN", "Test"),                       0,                         22, nullptr},
    ControlRow{"cmdSTOP",     to<&F::cmdSTOP>,      K::Button,     &F::picPALET,  600,   30,   552,    252, QT_TRANSLATE_NOOP("frmMAIN", "Stop"),                       Disabled,                  21, nullptr},
    ControlRow{"cmdBACK",     to<&F::cmdBACK>,      K::Button,     nullptr,      2700, 2130,   192,    252, "..",                                                       Disabled,                  25, QT_TRANSLATE_NOOP("frmMAIN", "設定を戻す")},
    ControlRow{"cmdURA",      to<&F::cmdURA>,       K::Button,     nullptr,         0,    0,    96,     96, "",                                                         0,                         26, QT_TRANSLATE_NOOP("frmMAIN", "裏技")},
    ControlRow{"pbrPALCHG",   to<&F::pbrPALCHG>,    K::Progress,   nullptr,        60, 1860,  3192,    192, "",                                                         Hidden,                    27, nullptr},
};
// clang-format on
} // namespace

// Positions count from the container's corner: cmdTEST at 0, 30 inside picPALET at 2940, 2100 lies
// at 2940, 2130 in the window, exactly over cmdWRITE, so the panel covers that button once it is
// shown. Its row must stay after cmdWRITE for this. The lblBMP labels and picDMY start hidden with
// tops from 4440 to 5220, below the client height of 3912.
std::span<const ControlRow> mainFormLayout() {
    // The span is only a view, valid for the whole run because kLayout has static storage. Its
    // length follows the array, whose size is deduced from the rows, so adding or removing a row
    // needs no count changed.
    return kLayout;
}

} // namespace tavirel
