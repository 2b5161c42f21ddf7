#include "ui/FormLayout.h"

#include <array>

namespace tavirel {

namespace {
using K = ControlKind;
using namespace ControlFlag;

// clang-format off
constexpr std::array kLayout{
    //          name           kind          in          left   top  width height text                          flags                 tab  tip
    ControlRow{"imgBMP",      K::ImageStack, nullptr,     60,    60, 3204, 2004, "",                            0,                     -1, nullptr},
    ControlRow{"imgCRT_0",    K::Image,     nullptr,    5160,  120,  960,  600, "",                            0,                     -1, nullptr},
    ControlRow{"Label1_0",    K::Label,     nullptr,    3900,  120, 1152,  192, "起動時の画面",                0,                      1, nullptr},
    ControlRow{"imgCRT_1",    K::Image,     nullptr,    5160,  840,  960,  600, "",                            0,                     -1, nullptr},
    ControlRow{"Label1_1",    K::Label,     nullptr,    3900,  780, 1128,  360, "しばらくお待ち下さい",        Wraps,                  3, nullptr},
    ControlRow{"imgCRT_2",    K::Image,     nullptr,    5160, 1560,  960,  600, "",                            0,                     -1, nullptr},
    ControlRow{"Label1_2",    K::Label,     nullptr,    3900, 1560, 1212,  372, "電源を切る準備ができました",  Wraps,                  5, nullptr},
    ControlRow{"lblBMP_0",    K::Label,     nullptr,    4500, 4980,  672,  132, "",                            Hidden,                12, nullptr},
    ControlRow{"lblBMP_1",    K::Label,     nullptr,    4500, 4680,  672,  132, "",                            Hidden,                13, nullptr},
    ControlRow{"lblBMP_2",    K::Label,     nullptr,    4500, 5220,  672,  132, "",                            Hidden,                14, nullptr},
    ControlRow{"lblCLRIMP_1", K::Label,     nullptr,    1080, 2160,  912,  180, "ｶﾗｰﾊﾟﾚｯﾄ数",                  0,                     16, nullptr},
    ControlRow{"lblCLRIMP_0", K::Label,     nullptr,    2040, 2136,  360,  228, "",                            White | Border | Centred, 17, nullptr},
    ControlRow{"label9",      K::Label,     nullptr,      60, 2160,  660,  180, "ｱﾆﾒ設定",                     0,                     18, nullptr},
    ControlRow{"lblANIME",    K::Label,     nullptr,     720, 2136,  288,  228, "無",                          Border | Centred,      19, nullptr},
    ControlRow{"cmdSET_0",    K::Button,    nullptr,    3360,  120,  432,  312, ">>",                          0,                      0, nullptr},
    ControlRow{"cmdSET_1",    K::Button,    nullptr,    3360,  780,  432,  312, ">>",                          0,                      2, nullptr},
    ControlRow{"cmdSET_2",    K::Button,    nullptr,    3360, 1500,  432,  312, ">>",                          0,                      4, nullptr},
    ControlRow{"drvPATH",     K::Drives,    nullptr,      60, 2460, 1992,  276, "",                            0,                      6, nullptr},
    ControlRow{"dirDRIVE",    K::Dirs,      nullptr,      60, 2820, 1992,  888, "",                            0,                      7, nullptr},
    ControlRow{"lstFILE",     K::List,      nullptr,    2160, 2460, 1992, 1308, "",                            White,                  8, nullptr},
    ControlRow{"cmdOK",       K::Button,    nullptr,    4320, 2280, 1752,  432, "設定",                        0,                      9, nullptr},
    ControlRow{"cmdESC",      K::Button,    nullptr,    4320, 2820, 1752,  432, "終了",                        0,                     10, nullptr},
    ControlRow{"picDMY",      K::Picture,   nullptr,    1320, 4440, 1152,  972, "",                            Hidden,                11, nullptr},
    ControlRow{"cmdABOUTS",   K::Button,    nullptr,    4320, 3360, 1752,  432, "ﾊﾞｰｼﾞｮﾝ情報",                 0,                     15, nullptr},
    ControlRow{"hsbPALET",    K::ScrollBar, nullptr,    2400, 2130,  312,  252, "",                            Disabled,              23, nullptr},
    ControlRow{"cmdWRITE",    K::Button,    nullptr,    2940, 2130,  552,  252, "Set",                         Disabled,              24, nullptr},
    ControlRow{"picPALET",    K::Panel,     nullptr,    2940, 2100, 1212,  312, "",                            Hidden,                20, nullptr},
    ControlRow{"cmdTEST",     K::Button,    "picPALET",    0,   30,  552,  252, "Test",                        0,                     22, nullptr},
    ControlRow{"cmdSTOP",     K::Button,    "picPALET",  600,   30,  552,  252, "Stop",                        Disabled,              21, nullptr},
    ControlRow{"cmdBACK",     K::Button,    nullptr,    2700, 2130,  192,  252, "..",                          Disabled,              25, "設定を戻す"},
    ControlRow{"cmdURA",      K::Button,    nullptr,       0,    0,   96,   96, "",                            0,                     26, "裏技"},
    ControlRow{"pbrPALCHG",   K::Progress,  nullptr,      60, 1860, 3192,  192, "",                            Hidden,                27, nullptr},
};
// clang-format on
} // namespace

std::span<const ControlRow> mainFormLayout() {
    return kLayout;
}

} // namespace tavirel
