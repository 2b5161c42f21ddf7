#pragma once

#include <QDialog>

class QPushButton;

namespace tavirel {

// The about box: modal, centred each time it opens, closed only by its OK button.
class frmABOUTS : public QDialog {
    Q_OBJECT
public:
    explicit frmABOUTS(QWidget* parent = nullptr);
    // Centres the box on the screen; the next opening centres it again.
    void Form_Load();
    QPushButton* okButton() const { return cmdOK; }

public slots:
    void reject() override; // Esc and the window manager's close do nothing

private:
    void cmdOK_Click();
    QPushButton* cmdOK = nullptr;
};

} // namespace tavirel
