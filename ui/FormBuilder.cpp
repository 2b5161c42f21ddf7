/*
 * Creates the main window's controls from the rows of mainFormLayout() and returns pointers to
 * them. Each row is turned into a widget of its kind, placed, given its flags and handed to the
 * row's bind function, which records it in the FormControls. Rows are handled in table order, and
 * a row inside a container reads that container from the same FormControls, so the container's row
 * must come first. The focus order is linked once every widget exists.
 */
#include "ui/FormBuilder.h"

#include "ui/CountScrollBar.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/FormControls.h"
#include "ui/FormLayout.h"
#include "ui/ImageControl.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace tavirel {

namespace {

void applyFlags(QWidget* w, const ControlRow& row) {
    using namespace ControlFlag;
    // An explicit hide() also keeps the control hidden when its parent is shown.
    if (row.flags & Hidden) w->hide();
    if (row.flags & Disabled) w->setEnabled(false);
    // Widgets paint their background from either the Window or the Base colour depending on their
    // class, so both are set; plain widgets and labels paint none until autoFillBackground is on.
    if (row.flags & White) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Base, Qt::white);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    // Border, Centred and Wraps act on labels only and are ignored on other widgets.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (row.flags & Border) label->setFrameShape(QFrame::Box);
        if (row.flags & Centred) label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(row.flags & Wraps);
    }
    if (row.tip) w->setToolTip(QCoreApplication::translate("frmMAIN", row.tip));
}

QWidget* createControl(const ControlRow& row, QWidget* container, FileServices& fs) {
    const QString text = QCoreApplication::translate("frmMAIN", row.text);
    switch (row.kind) {
    case ControlKind::Button: {
        auto* button = new QPushButton(text, container);
        button->setAutoDefault(true); // Enter presses the focused button
        return button;
    }
    case ControlKind::Label:
        return new QLabel(text, container);
    case ControlKind::Image:
        return new ImageControl(container);
    case ControlKind::Picture:
        return new QLabel(container);
    case ControlKind::Panel:
        return new QWidget(container);
    case ControlKind::ScrollBar: {
        auto* bar = new CountScrollBar(container);
        bar->setRange(0, 16);
        bar->setSingleStep(1);
        // With a page as long as a step, the page keys and a click beside the thumb move the count
        // by one.
        bar->setPageStep(1);
        bar->setTracking(false); // the change arrives when the thumb is released
        bar->setFocusPolicy(Qt::StrongFocus);
        return bar;
    }
    case ControlKind::List:
        return new FileList(container);
    case ControlKind::Drives:
        return new DriveList(container);
    case ControlKind::Dirs: {
        auto* dirs = new DirectoryList(container);
        dirs->setFileServices(fs);
        return dirs;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(container);
        bar->setTextVisible(false);
        return bar;
    }
    // buildMainForm() builds the stack itself and does not come here for it; the plain widget
    // below is only a fallback.
    case ControlKind::ImageStack:
        break;
    }
    return new QWidget(container);
}

// Tested by base class: the item view covers the file and directory lists, the combo box the drive
// list, the scroll bar the count.
bool takesFocus(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w);
}

// Labels and pictures never take the focus; the others follow the table's tab column.
void linkFocusOrder(QWidget& window, std::vector<std::pair<const ControlRow*, QWidget*>> made) {
    std::vector<std::pair<int, QWidget*>> order;
    for (const auto& [row, w] : made) {
        // A negative tab number leaves the widget out of the chain and its focus policy as it was.
        if (row->tab < 0) continue;
        if (takesFocus(w))
            order.emplace_back(row->tab, w);
        else
            w->setFocusPolicy(Qt::NoFocus);
    }
    // The sort is not stable, so rows sharing a tab number would come in no fixed order.
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Links neighbours pairwise: tab numbers 3, 0 and 1 are sorted to 0, 1, 3 and give the links 0
    // to 1 and 1 to 3. With fewer than two widgets nothing is linked.
    for (std::size_t i = 1; i < order.size(); ++i)
        window.setTabOrder(order[i - 1].second, order[i].second);
}

} // namespace

FormControls buildMainForm(QWidget& window, FileServices& fs) {
    FormControls controls;
    std::vector<std::pair<const ControlRow*, QWidget*>> made;
    for (const ControlRow& row : mainFormLayout()) {
        const QRect place = twipsRect(row.left, row.top, row.width, row.height);
        if (row.kind == ControlKind::ImageStack) {
            // The 256 preview images share one container, lowest in the window, so that
            // bringing one to the front lifts it above the other images only.
            made.emplace_back(&row, controls.imgBMP.build(&window, place));
            // Skips the naming, flags and bind call below; of the row's settings only its place
            // and tab number count for the stack.
            continue;
        }
        QWidget* container = row.container ? controls.*row.container : &window;
        QWidget* w = createControl(row, container, fs);
        w->setObjectName(row.name);
        // Relative to the container, not to the window, for a control inside one.
        w->setGeometry(place);
        applyFlags(w, row);
        // Must happen before any row that names this control as its container is reached.
        row.bind(controls, w);
        made.emplace_back(&row, w);
    }
    linkFocusOrder(window, std::move(made));

    QFont symbol(QStringLiteral("MT Extra"));
    // The fractional size needs setPointSizeF(), as setPointSize() takes whole points only.
    symbol.setPointSizeF(4.8);
    symbol.setWeight(QFont::Normal);
    // Relies on a row of the table having bound cmdURA in the loop above.
    controls.cmdURA->setFont(symbol);
    return controls;
}

} // namespace tavirel
