#pragma once

#include "ui/FormControls.h"

class QWidget;

namespace tavirel {

class FileServices;

// Makes the main window's controls from the form table, in its stacking order, each at its
// place with its text, its initial state and its name, and links the focus order the table
// gives; each control is kept in its member of the result.
FormControls buildMainForm(QWidget& window, FileServices& fs);

} // namespace tavirel
