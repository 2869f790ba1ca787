// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "gallerywindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDockWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QQuickWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A themed icon, or the style's own picture where the icon theme has none.
QIcon themedIcon(const QWidget *widget, const char *name, QStyle::StandardPixmap fallback)
{
    // The fallback is an argument, so the style is asked for its picture even when the icon theme
    // has the icon.
    return QIcon::fromTheme(QLatin1String(name), widget->style()->standardIcon(fallback));
}

// Returns the action so that callers can disable it, connect it or put it on the toolbar as well.
// The default shortcut is an empty sequence, which means none.
QAction *addMenuAction(QMenu *menu, const QIcon &icon, const QString &text, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(icon, text);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

// Builds the window from the top down: menus and toolbar, two columns of controls, the tabbed
// pages, then the dock. The order matters in two places: m_pages must exist before createQuickPage
// connects to it, and createItemViewPage must have made the view and its label before
// updateActivationHint uses them.
GalleryWindow::GalleryWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Lumora Widget Gallery"));
    createActions();

    auto *central = new QWidget;
    auto *columns = new QHBoxLayout(central);
    // The same controls are built twice, so each enabled one can be compared with its disabled
    // twin.
    columns->addWidget(createControls(tr("Enabled"), true));
    columns->addWidget(createControls(tr("Disabled"), false));

    auto *right = new QVBoxLayout;
    m_pages = new QTabWidget;
    // The first tab added becomes the current one, so the window opens on the files.
    m_pages->addTab(createItemViewPage(), themedIcon(this, "folder", QStyle::SP_DirIcon), tr("Files"));
    auto *notes = new QPlainTextEdit;
    notes->setPlaceholderText(tr("Notes go here"));
    m_pages->addTab(notes, tr("Notes"));
    m_pages->addTab(createDocumentsPage(), tr("Documents"));
    m_pages->addTab(createQuickPage(), tr("Qt Quick"));
    // addTab returns the new tab's index, here 4 after the four pages before it. Using the
    // returned value keeps the next line right when pages are added or moved.
    const int disabled = m_pages->addTab(new QWidget, tr("Disabled tab"));
    m_pages->setTabEnabled(disabled, false);
    right->addWidget(m_pages, 1);

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    // Ok emits accepted and Cancel emits rejected; both close the window.
    connect(buttons, &QDialogButtonBox::accepted, this, &QWidget::close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    right->addWidget(buttons);
    // The control columns have no stretch, so extra width goes to the pages.
    columns->addLayout(right, 1);

    setCentralWidget(central);
    createDetailsDock();
    statusBar()->showMessage(tr("Ready"));
    // Comes last because it reads m_itemView and writes to m_activationHint, both made with the
    // Files page.
    updateActivationHint();
}

// Fills the menu bar, the toolbar and the context menu. Quit and Show Toolbar are the two actions
// connected to a slot; the rest are there to be seen in their various states.
void GalleryWindow::createActions()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    // New, Open and Save are kept in variables because the toolbar below shows the same actions.
    QAction *newAction = addMenuAction(
        m_fileMenu, themedIcon(this, "document-new", QStyle::SP_FileIcon), tr("&New"), QKeySequence::New);
    QAction *openAction = addMenuAction(
        m_fileMenu, themedIcon(this, "document-open", QStyle::SP_DialogOpenButton), tr("&Open..."), QKeySequence::Open);
    QAction *saveAction = addMenuAction(
        m_fileMenu, themedIcon(this, "document-save", QStyle::SP_DialogSaveButton), tr("&Save"), QKeySequence::Save);
    addMenuAction(m_fileMenu, themedIcon(this, "document-save-as", QStyle::SP_DialogSaveButton), tr("Save &As..."),
        QKeySequence::SaveAs);
    m_fileMenu->addSeparator();
    QMenu *recent
        = m_fileMenu->addMenu(themedIcon(this, "document-open-recent", QStyle::SP_DirIcon), tr("Open &Recent"));
    recent->addAction(tr("report.odt"));
    recent->addAction(tr("notes.txt"));
    QAction *print = addMenuAction(
        m_fileMenu, themedIcon(this, "document-print", QStyle::SP_FileIcon), tr("&Print..."), QKeySequence::Print);
    print->setEnabled(false);
    m_fileMenu->addSeparator();
    QAction *quit = addMenuAction(m_fileMenu, themedIcon(this, "application-exit", QStyle::SP_DialogCloseButton),
        tr("&Quit"), QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    addMenuAction(edit, themedIcon(this, "edit-undo", QStyle::SP_ArrowBack), tr("&Undo"), QKeySequence::Undo);
    // The returned action is disabled on the spot, so the menu has a greyed entry beside the
    // usable Undo.
    addMenuAction(edit, themedIcon(this, "edit-redo", QStyle::SP_ArrowForward), tr("&Redo"), QKeySequence::Redo)
        ->setEnabled(false);
    edit->addSeparator();
    // These have no fallback picture: where the icon theme lacks the icon, the entry shows its
    // text alone.
    QAction *cut = addMenuAction(edit, QIcon::fromTheme(QStringLiteral("edit-cut")), tr("Cu&t"), QKeySequence::Cut);
    QAction *copy = addMenuAction(edit, QIcon::fromTheme(QStringLiteral("edit-copy")), tr("&Copy"), QKeySequence::Copy);
    QAction *paste
        = addMenuAction(edit, QIcon::fromTheme(QStringLiteral("edit-paste")), tr("&Paste"), QKeySequence::Paste);
    edit->addSeparator();
    addMenuAction(
        edit, QIcon::fromTheme(QStringLiteral("edit-select-all")), tr("Select &All"), QKeySequence::SelectAll);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *showToolBar = view->addAction(tr("Show &Toolbar"));
    showToolBar->setCheckable(true);
    // Checked before anything is connected. The toolbar, made further down, starts out shown, so
    // the two agree.
    showToolBar->setChecked(true);
    view->addSeparator();
    // An action group is exclusive by default, so checking one size unchecks the others.
    auto *sizes = new QActionGroup(this);
    for (const QString &size : { tr("&Small Icons"), tr("&Medium Icons"), tr("&Large Icons") }) {
        QAction *action = view->addAction(size);
        action->setCheckable(true);
        sizes->addAction(action);
    }
    // The group lists its actions in the order they were added, so index 1 is Medium. A change to
    // the list above must keep this index in step.
    sizes->actions().at(1)->setChecked(true);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    addMenuAction(help, themedIcon(this, "help-contents", QStyle::SP_DialogHelpButton), tr("&Contents"),
        QKeySequence::HelpContents);
    addMenuAction(help, themedIcon(this, "help-about", QStyle::SP_MessageBoxInformation), tr("&About"));

    QToolBar *toolBar = addToolBar(tr("Main"));
    // The toolbar takes the menu's own QAction objects, so a change of state or icon shows in both
    // places.
    toolBar->addAction(newAction);
    toolBar->addAction(openAction);
    toolBar->addAction(saveAction);
    toolBar->addSeparator();
    toolBar->addAction(cut);
    toolBar->addAction(copy);
    toolBar->addAction(paste);
    // Connected once the toolbar exists; toggled carries the new checked state straight to
    // setVisible.
    connect(showToolBar, &QAction::toggled, toolBar, &QWidget::setVisible);

    // Belongs to the window and is not part of the menu bar. The Files page opens it at the
    // pointer through its context menu signal.
    m_contextMenu = new QMenu(this);
    addMenuAction(m_contextMenu, themedIcon(this, "document-open", QStyle::SP_DialogOpenButton), tr("&Open"));
    addMenuAction(m_contextMenu, QIcon::fromTheme(QStringLiteral("edit-rename")), tr("Re&name"), Qt::Key_F2);
    addMenuAction(
        m_contextMenu, themedIcon(this, "edit-delete", QStyle::SP_TrashIcon), tr("&Delete"), QKeySequence::Delete);
    m_contextMenu->addSeparator();
    // Disabled through the returned action, so the context menu has a greyed entry too.
    addMenuAction(m_contextMenu, QIcon::fromTheme(QStringLiteral("document-properties")), tr("P&roperties"),
        Qt::ALT | Qt::Key_Return)
        ->setEnabled(false);
}

// Returns a group box without a parent; the caller's layout takes it over. The widgets inside are
// made without parents as well and become children of the group once their layouts are joined to
// its own.
QWidget *GalleryWindow::createControls(const QString &title, bool enabled)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);

    auto *buttons = new QHBoxLayout;
    auto *push = new QPushButton(themedIcon(this, "dialog-ok", QStyle::SP_DialogOkButton), tr("Push button"));
    buttons->addWidget(push);
    auto *tool = new QToolButton;
    tool->setIcon(themedIcon(this, "configure", QStyle::SP_FileDialogDetailedView));
    tool->setText(tr("Tool"));
    tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Splits the button in two: the main part clicks as usual, the arrow beside it opens the menu.
    tool->setPopupMode(QToolButton::MenuButtonPopup);
    // setMenu does not take ownership, so the button is made the menu's parent to have it deleted
    // along with it.
    auto *toolMenu = new QMenu(tool);
    toolMenu->addAction(tr("First choice"));
    toolMenu->addAction(tr("Second choice"));
    tool->setMenu(toolMenu);
    buttons->addWidget(tool);
    layout->addLayout(buttons);

    // Radio buttons with the same parent exclude each other. Each call makes its own group box, so
    // the two columns keep separate choices.
    auto *radios = new QHBoxLayout;
    auto *first = new QRadioButton(tr("Radio one"));
    first->setChecked(true);
    radios->addWidget(first);
    radios->addWidget(new QRadioButton(tr("Radio two")));
    layout->addLayout(radios);

    auto *checks = new QHBoxLayout;
    auto *checked = new QCheckBox(tr("Checked"));
    checked->setChecked(true);
    checks->addWidget(checked);
    auto *partial = new QCheckBox(tr("Partly"));
    // With three states allowed, clicking can bring the box back to the partial state and not just
    // on and off.
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    checks->addWidget(partial);
    checks->addWidget(new QCheckBox(tr("Off")));
    layout->addLayout(checks);

    auto *form = new QFormLayout;
    auto *line = new QLineEdit;
    line->setPlaceholderText(tr("Placeholder text"));
    form->addRow(tr("Line edit:"), line);
    auto *spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(42);
    // The suffix is display text: the box shows "42 px" while its value stays 42.
    spin->setSuffix(tr(" px"));
    form->addRow(tr("Spin box:"), spin);
    auto *combo = new QComboBox;
    combo->addItem(themedIcon(this, "folder", QStyle::SP_DirIcon), tr("First item"));
    combo->addItem(themedIcon(this, "text-x-generic", QStyle::SP_FileIcon), tr("Second item"));
    combo->addItem(tr("Third item"));
    form->addRow(tr("Combo box:"), combo);
    auto *slider = new QSlider(Qt::Horizontal);
    // Matches the progress bar's default range of 0 to 100, so a slider value of 60 reads as 60
    // percent.
    slider->setRange(0, 100);
    slider->setValue(60);
    form->addRow(tr("Slider:"), slider);
    auto *progress = new QProgressBar;
    // Set by hand because the slider got its 60 before the connection below was made, and that
    // change was not passed on.
    progress->setValue(60);
    connect(slider, &QSlider::valueChanged, progress, &QProgressBar::setValue);
    form->addRow(tr("Progress:"), progress);
    layout->addLayout(form);
    // Takes up spare height, so the controls stay together at the top.
    layout->addStretch(1);

    // Disabling the group disables its children with it, so no control needs a call of its own.
    group->setEnabled(enabled);
    return group;
}

// Makes the file tree and the two labels under it, and sets m_itemView, m_activationHint and
// m_activatedLabel for use by other methods and by the handlers connected here.
QWidget *GalleryWindow::createItemViewPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    m_itemView = new QTreeWidget;
    m_itemView->setHeaderLabels({ tr("Name"), tr("Size") });
    m_itemView->setRootIsDecorated(true);
    // With this policy the view emits customContextMenuRequested, which the second connection
    // below relies on.
    m_itemView->setContextMenuPolicy(Qt::CustomContextMenu);
    const QIcon folder = themedIcon(this, "folder", QStyle::SP_DirIcon);
    const QIcon file = themedIcon(this, "text-x-generic", QStyle::SP_FileIcon);
    // An item made with the tree as its parent is a top-level row; one made with another item
    // becomes its child. The parent owns it either way.
    auto *documents = new QTreeWidgetItem(m_itemView, { tr("Documents"), QString() });
    documents->setIcon(0, folder);
    // The first element spells out std::pair so that the list's element type can be deduced; the
    // plain braces after it convert to that type.
    for (const auto &[name, size] : { std::pair { tr("report.odt"), tr("24 KiB") }, { tr("notes.txt"), tr("2 KiB") },
             { tr("budget.ods"), tr("18 KiB") } }) {
        auto *item = new QTreeWidgetItem(documents, { name, size });
        item->setIcon(0, file);
    }
    auto *pictures = new QTreeWidgetItem(m_itemView, { tr("Pictures"), QString() });
    pictures->setIcon(0, folder);
    auto *holiday = new QTreeWidgetItem(pictures, { tr("holiday.png"), tr("1.2 MiB") });
    holiday->setIcon(0, themedIcon(this, "image-x-generic", QStyle::SP_FileIcon));
    auto *locked = new QTreeWidgetItem(m_itemView, { tr("Locked (disabled)"), QString() });
    locked->setIcon(0, folder);
    // A disabled item is drawn greyed and cannot be selected or activated.
    locked->setDisabled(true);
    auto *readme = new QTreeWidgetItem(m_itemView, { tr("README"), tr("4 KiB") });
    readme->setIcon(0, file);
    // Called after the rows are in, since it expands the items present at that moment.
    m_itemView->expandAll();
    // The name column takes the width left over by the size column. The header labels set above
    // give the header its sections.
    m_itemView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Selects report.odt, the first child of Documents, so the page shows a selected row from the
    // start.
    m_itemView->setCurrentItem(documents->child(0));
    layout->addWidget(m_itemView);

    // Left empty here; updateActivationHint writes the text at the end of the constructor and
    // again when the style changes.
    m_activationHint = new QLabel;
    layout->addWidget(m_activationHint);
    m_activatedLabel = new QLabel(tr("activated: (nothing yet)"));
    layout->addWidget(m_activatedLabel);

    // The view emits itemActivated on a single or a double click, as the style decides, so this
    // label shows the behavior that the hint above it describes.
    connect(m_itemView, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem *item) { m_activatedLabel->setText(tr("activated: %1").arg(item->text(0))); });
    // For a scroll area the signal's position is in viewport coordinates. Mapping it from the view
    // itself would misplace the menu by the height of the header.
    connect(m_itemView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { m_contextMenu->popup(m_itemView->viewport()->mapToGlobal(pos)); });
    return page;
}

// Several documents in one area, as editors and designers show them.
QWidget *GalleryWindow::createDocumentsPage()
{
    auto *area = new QMdiArea;
    QPoint position(10, 10);
    for (const QString &title : { tr("report.odt"), tr("notes.txt") }) {
        auto *text = new QPlainTextEdit(tr("The text of %1.").arg(title));
        // The area wraps the editor in a subwindow of its own and returns that, so title and
        // geometry are set on the wrapper.
        QMdiSubWindow *window = area->addSubWindow(text);
        window->setWindowTitle(title);
        // Placed by hand, with the area's background around them.
        window->setGeometry(QRect(position, QSize(260, 140)));
        // The first window is at 10,10 and the second at 70,70. At 260 by 140 they overlap, so an
        // active title bar and a partly covered inactive window are both in view.
        position += QPoint(60, 60);
    }
    return area;
}

// Qt Quick Controls in a widget window, in the Qt Quick Controls style the
// application runs with. Made when first shown: the other pages need no QML.
QWidget *GalleryWindow::createQuickPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // Without margins the Qt Quick content reaches the edges of the page.
    layout->setContentsMargins(0, 0, 0, 0);
    // With page as the context object, the connection ends when the page is destroyed, so the
    // captured pointers are not used after that.
    connect(m_pages, &QTabWidget::currentChanged, page, [this, page, layout] {
        // A filled layout means the view was made on an earlier visit; coming back to the tab
        // shows that same view.
        if (m_pages->currentWidget() != page || layout->count() > 0)
            return;
        auto *view = new QQuickWidget;
        // The root item follows the size of the widget and so fills the page as the window is
        // resized.
        view->setResizeMode(QQuickWidget::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/gallery/QuickPage.qml")));
        // The view was made without a parent; adding it to the layout makes it a child of the page
        // and also marks the page as filled for the test above.
        layout->addWidget(view);
    });
    return page;
}

// A side panel whose look comes from a style sheet that names palette roles,
// as many applications style their own panels.
void GalleryWindow::createDetailsDock()
{
    auto *dock = new QDockWidget(tr("Details"), this);
    // QMainWindow tells docks apart by object name when it saves and restores their arrangement.
    dock->setObjectName(QStringLiteral("details"));
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    auto *filter = new QLineEdit;
    filter->setPlaceholderText(tr("Filter"));
    filter->setClearButtonEnabled(true);
    layout->addWidget(filter);
    auto *banner = new QLabel(tr("Styled with palette roles"));
    // Must stay the same as the name after # in the style sheet below, or the rule no longer
    // matches the label.
    banner->setObjectName(QStringLiteral("banner"));
    // palette() takes the color from the palette in use, so no fixed color is written into the
    // rule.
    banner->setStyleSheet(QStringLiteral("QLabel#banner { background: palette(alternate-base); color: palette(link);"
                                         " border: 1px solid palette(mid); padding: 6px; }"));
    layout->addWidget(banner);
    auto *styled = new QPushButton(tr("Styled button"));
    // The selector needs no name because the sheet is set on this one button. Removing the border
    // makes the style sheet draw the button, so the background is not hidden by the style's own
    // frame.
    styled->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color: palette(highlighted-text);"
                                         " border: none; padding: 4px 10px; }"));
    layout->addWidget(styled);
    // Rich text takes the link color when it is laid out, as in About boxes.
    auto *link = new QLabel(tr("<a href=\"#help\">Help on these settings</a>"));
    layout->addWidget(link);
    layout->addStretch(1);
    // The panel has its layout and contents before it is handed over, as QDockWidget expects.
    dock->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
}

// Asks the style the same question that Qt's item views ask on a click, and passes the view along
// because a style may answer differently per widget. The label therefore says what a click in this
// tree will do.
void GalleryWindow::updateActivationHint()
{
    const bool singleClick
        = m_itemView->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_itemView);
    m_activationHint->setText(singleClick ? tr("Items open on a single click.") : tr("Items open on a double click."));
}

// Keeps the hint in step with the style while the window is open. The test of m_activationHint
// covers an event that comes before the Files page is built. The event goes on to QMainWindow in
// either case.
void GalleryWindow::changeEvent(QEvent *event)
{
    // A new style, or new settings under the same style, may change the answer.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::ThemeChange) && m_activationHint)
        updateActivationHint();
    QMainWindow::changeEvent(event);
}
