#pragma once

#include <QIcon>

namespace tavirel {

// The directory list's folder icons, 16 x 16 in the colours of the VGA palette: an open folder
// for the directory shown and the ones above it, a closed one for its subdirectories.
QIcon openFolderIcon();
QIcon closedFolderIcon();

} // namespace tavirel
