// The hidden format switch and the about box.
#include "ui/frmMAIN.h"

#include "core/Checked.h"
#include "ui/ImageControl.h"
#include "ui/frmABOUTS.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace tavirel {

void frmMAIN::cmdURA_Click() {
    stopPreviewFirst();
    ShowPalettePanel(false);
    ShowSet(false);
    imgBMP[0]->clearPicture();
    form_.SelectedFile.clear();
    form_.LogoWidth = toInt16(960 - form_.LogoWidth);
    hsbPALET->setMaximum(roundToInt16(4096.0f / static_cast<float>(hsbPALET->maximum())));
    hsbPALET->setEnabled(false);
    // A count cut back to the new maximum shows the Test panel again; with nothing selected
    // there is nothing to test.
    ShowPalettePanel(false);
    cmdBACK->setEnabled(false); // nothing is selected to revert
    const bool installed = form_.LogoWidth == form_.SystemLogoWidth;
    QPalette palette = lstFILE->palette();
    palette.setColor(QPalette::Base, installed ? QColor(255, 255, 255) : QColor(255, 255, 192));
    lstFILE->setPalette(palette);
    for (QPushButton* button : cmdSET) button->setEnabled(installed);
    GetFile();
}

void frmMAIN::cmdABOUTS_Click() {
    frmABOUTS about(this);
    about.Form_Load();
    about.exec();
}

} // namespace tavirel
