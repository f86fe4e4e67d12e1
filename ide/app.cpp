/*
 * Builds the IDE's main window, starts the program and routes every command the user gives. One
 * table of commands becomes actions, which the menus and the tool bar share; a triggered action
 * goes to the frame's dispatcher, which offers it to the active editor, then to the MDI client,
 * and handles what is left itself. A single test decides both what is greyed out and what is
 * refused. The application object holds the pointers shared by all parts (frame, MDI client,
 * status labels), and the frame's constructor fills in most of them, so it has to run before files
 * are opened. Start-up also writes or removes the desktop entry and its icon.
 */
#include "app.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QSplashScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "commands.h"
#include "edit_file.h"
#include "mdi_client.h"
#include "user_dialogs.h"

namespace {
// The one application object, set by the constructor and cleared by the destructor. Get()
// dereferences it without a test, so it may be called only between the two.
TTmkApp* instance = nullptr;
}

// The renderer scales the drawing to fill the whole pixmap. The transparent fill has to come
// first, because a new pixmap starts with undefined contents that would show through wherever the
// picture draws nothing.
QPixmap RenderPicture(const QString& resource, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// Menu texts show a file's "&" as it is, not as a mnemonic.
static QString MenuEscaped(QString text) {
    // A doubled "&" is how Qt writes a literal one: "R&D.asm" becomes "R&&D.asm" and is shown as
    // "R&D.asm".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The picture is found by the command's number, so renumbering a command means renaming its
// resource too. Two sizes are drawn: 20 pixels fits the tool bar's icon size, and 40 keeps the
// glyph sharp on a display scaled by two.
static QIcon Glyph(int command) {
    const QString name = QStringLiteral(":/glyphs/%1.svg").arg(command);
    QIcon icon;
    icon.addPixmap(RenderPicture(name, QSize(20, 20)));
    icon.addPixmap(RenderPicture(name, QSize(40, 40)));
    return icon;
}

// ---------------------------------------------------------------------------------------------------------
// The application object

TTmkApp::TTmkApp() {
    instance = this;
    EditorFont = QFont(QStringLiteral("Courier New"));
    // The hint guides Qt's choice of a substitute where Courier New is not installed.
    EditorFont.setStyleHint(QFont::TypeWriter);
    EditorFont.setPixelSize(13); // a 16-pixel cell, as the settings' default height means
}

TTmkApp::~TTmkApp() {
    // The frame goes while `instance` is still set, so code that runs as the windows are torn down
    // can still use Get(). Being a widget, the frame must also be gone before the QApplication is.
    delete Frame;
    instance = nullptr;
}

TTmkApp& TTmkApp::Get() {
    return *instance;
}

// To be called once, with the QApplication already in place. The first argument is taken to be the
// program's own name and is skipped.
void TTmkApp::Start(const QStringList& arguments, bool interactive) {
    QApplication::setWindowIcon(QIcon(RenderPicture(QStringLiteral(":/tmkw.svg"), QSize(64, 64))));
    QSplashScreen* splash = nullptr;
    if (interactive) {
        // Above the frame, which comes up maximised while the picture is still meant to be seen.
        splash = new QSplashScreen(RenderPicture(QStringLiteral(":/splash.svg"), QSize(360, 180)),
                                   Qt::WindowStaysOnTopHint);
        // Closing must also delete the splash: its destroyed signal is what hands the activation
        // back to the frame below.
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        QCoreApplication::processEvents(); // drawn now, before the frame is built
        // The splash is the timer's context object, so the call is dropped if the picture has
        // already been deleted when the four seconds are over.
        QTimer::singleShot(4000, splash, &QWidget::close);
    }
    // The constructor also sets MdiClient and the status bar's labels, so no file can be opened
    // before this line.
    Frame = new TTmkFrame(*this);
    // The picture took the activation when it came up; the frame gets it back when it goes.
    if (splash != nullptr)
        QObject::connect(splash, &QObject::destroyed, Frame, [frame = Frame] { frame->activateWindow(); });
    if (interactive) {
        // Shown at the screen's size at once, so the files opened below are laid out in the final area
        // rather than in whatever size the window manager replaces later.
        if (const QScreen* display = QGuiApplication::primaryScreen())
            Frame->setGeometry(display->availableGeometry());
        Frame->showMaximized();
    }

    bool unregister = false;
    QStringList files;
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        // Whatever begins with "-" is never taken as a file, recognised or not. A file with such a
        // name can still be given as "./-a.asm".
        if (argument.startsWith(QLatin1Char('-'))) {
            if (!unregister && tmk::IsUnregisterOption(argument.toStdString())) unregister = true;
        } else if (!argument.isEmpty()) {
            files << argument;
        }
    }
    if (unregister)
        UnregisterFileTypes();
    else
        RegisterFileTypes();
    // Files open only after all arguments have been read. Relative names are made absolute here,
    // while the current folder is still the one the program was started in; an assembly run
    // changes it for a time.
    for (const QString& file : files)
        MdiClient->OpenFile(QFileInfo(file).absoluteFilePath());
    Frame->UpdateCommands();
}

void TTmkApp::AddRecentFile(const QString& name) {
    // An empty name is ignored, so a file without a name leaves no entry in the list.
    if (name.isEmpty()) return;
    // The list keeps names in the local 8-bit encoding; OpenRecentFile and UpdateRecentFiles must
    // convert them back the same way.
    RecentFiles.SaveAsChoice(name.toLocal8Bit().toStdString());
    // Frame is still null until the frame's constructor has returned; until then the name is only
    // stored.
    if (Frame != nullptr) Frame->UpdateRecentFiles();
}

// Takes the menu command's whole number, CmRecentFirst plus the place in the list, not the place
// alone.
void TTmkApp::OpenRecentFile(int commandId) {
    MdiClient->OpenFile(QString::fromLocal8Bit(RecentFiles.NameOf(commandId)));
}

void TTmkApp::ShowAbout() {
    Dialogs().About(Frame);
}

void TTmkApp::SetStatusText(const QString& text) {
    if (StatusBar != nullptr) StatusBar->setText(text);
}

QString TTmkApp::StatusText() const {
    return StatusBar != nullptr ? StatusBar->text() : QString();
}

// A variable that is unset, empty or holds a relative path counts as absent; a relative one would
// otherwise make the place depend on the current folder.
QString TTmkApp::DataHome() {
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home)) return home;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Registering and unregistering both take their paths from here and from IconPath, so removal
// looks exactly where the files were written.
QString TTmkApp::DesktopEntryPath() {
    return DataHome() + QStringLiteral("/applications/tmkw.desktop");
}

QString TTmkApp::IconPath() {
    return DataHome() + QStringLiteral("/icons/hicolor/scalable/apps/tmkw.svg");
}

// The results of these writes are not reported: a desktop without the entry still runs the program.
static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only in commit(). If a write
    // fails, commit() fails as well and an earlier file at this path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes);
    file.commit();
}

void TTmkApp::RegisterFileTypes() {
    QFile entry(QStringLiteral(":/tmkw.desktop"));
    QFile icon(QStringLiteral(":/tmkw.svg"));
    // Both resources are opened before anything is written, so an unreadable one leaves the
    // desktop's files untouched.
    if (!entry.open(QIODevice::ReadOnly) || !icon.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(entry.readAll());
    QString program = QCoreApplication::applicationFilePath();
    // Backslashes have to be doubled before the quotes are escaped. The other way round, the
    // backslash added for a quote would be doubled as well: a"b would become a\\"b instead of
    // a\"b.
    program.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // The text searched for must match the resource's line exactly, or the entry is written
    // without the program's path. arg() fills only numbered markers, so %F survives for the
    // desktop to replace with the files: Exec="/opt/tmk/tmkw" %F.
    text.replace(QStringLiteral("Exec=tmkw %F"), QStringLiteral("Exec=\"%1\" %F").arg(program));
    WriteFile(DesktopEntryPath(), text.toUtf8());
    WriteFile(IconPath(), icon.readAll());
}

// Removing a file that is not there merely fails, and the result is ignored, so unregistering
// twice does no harm.
void TTmkApp::UnregisterFileTypes() {
    QFile::remove(DesktopEntryPath());
    QFile::remove(IconPath());
}

// ---------------------------------------------------------------------------------------------------------
// The frame

TTmkFrame::TTmkFrame(TTmkApp& app) : app_(app) {
    setWindowTitle(TTmkApp::kName);
    setAcceptDrops(true);
    // The order of these steps matters. Enabling commands asks the MDI client, the menus and the
    // tool bar look their actions up in actions_, and both EditorActivated and UpdateCommands
    // write to the status bar's labels, so each of these must exist before it is used.
    app_.MdiClient = new TTmkMDIClient(this);
    setCentralWidget(app_.MdiClient);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    connect(app_.MdiClient, &QMdiArea::subWindowActivated, this, &TTmkFrame::EditorActivated);
    UpdateCommands();
}

TTmkFrame::~TTmkFrame() {
    // The editors go first, while the frame that watches them is still whole.
    app_.MdiClient->disconnect(this);
    // findChildren searches at every depth, so it reaches the editors inside their sub windows.
    // Without the disconnect, a StateChanged sent during deletion would run UpdateCommands against
    // a client that is half gone.
    for (TTmkEditFile* editor : app_.MdiClient->findChildren<TTmkEditFile*>())
        editor->disconnect(this);
    // Deleted here rather than left to the base class, which would destroy its child widgets only
    // after actions_ and the other members had gone.
    delete app_.MdiClient;
    app_.MdiClient = nullptr;
    watched_ = nullptr;
}

QAction* TTmkFrame::MakeAction(int command, const QString& text, const QString& key, const QString& hint) {
    // Qt shows the part of an action's text after a tab in the menu's shortcut column, as in
    // "&Save\tCtrl+S".
    auto* action = new QAction(key.isEmpty() ? text : text + QLatin1Char('\t') + key, this);
    action->setIconVisibleInMenu(false); // the glyphs belong to the tool bar; the menus are text only
    action->setData(command);
    action->setObjectName(QString::number(command));
    action->setStatusTip(hint);
    // The tool tip is the menu text without its mnemonic mark and dots: "Save &as..." gives "Save
    // as".
    action->setToolTip(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    if (!key.isEmpty()) {
        QString sequence = key;
        // Only the key sequence gets the long name; the menu text built above keeps "Del".
        if (sequence == QLatin1String("Del")) sequence = QStringLiteral("Delete");
        // Qt does not trigger a disabled action by its shortcut, so UpdateCommands governs the
        // keys as well as the menus.
        action->setShortcut(QKeySequence(sequence));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, [this, command] { Command(command); });
    // Command numbers must be unique: a second insert under the same number would replace the
    // first action in the table.
    actions_.insert(command, action);
    return action;
}

void TTmkFrame::CreateActions() {
    struct Item {
        int id;
        const char* text;
        const char* key;
        const char* hint;
    };
    // An empty key means no shortcut. Every number used by the glyph list, the menus or the tool
    // bar needs a row here, because actions_[id] on a missing number inserts a null pointer and
    // hands that back.
    static const Item items[] = {
        {CmNew, "&New", "Ctrl+N", "Creates a new file"},
        {CmOpen, "&Open...", "Ctrl+O", "Opens an existing file"},
        {CmClose, "&Close", "Ctrl+F4", "Closes the active file"},
        {CmSave, "&Save", "Ctrl+S", "Saves the active file"},
        {CmSaveAs, "Save &as...", "", "Saves the active file with a new name"},
        {CmSaveAll, "Save a&ll", "", "Save all the open files"},
        {CmPrint, "&Print...", "Ctrl+P", "Displays the Windows Print dialog box"},
        {CmPrintPreview, "Print pre&view", "", "Displays full pages as read-only"},
        {CmPageSetup, "Page set&up...", "", "Dislays the Windows Page Setup dialog box"},
        {CmExit, "E&xit", "Alt+F4", "Prompts to save modified files and quits application"},
        {CmUndo, "&Undo", "Ctrl+Z", "Reverses the last operation"},
        {CmCut, "Cu&t", "Ctrl+X", "Cuts the selection and puts it on the Clipboard"},
        {CmCopy, "&Copy", "Ctrl+C", "Copies the selection and puts it on the Clipboard"},
        {CmPaste, "&Paste", "Ctrl+V", "Inserts the Clipboard contents at the cursor"},
        {CmDelete, "De&lete", "Del", "Deletes the selection or character right of the cursor"},
        {CmSelectAll, "Select &all", "Ctrl+A", "Highlights all text in the active file"},
        {CmFind, "&Find...", "Ctrl+F", "Finds the specified text"},
        {CmReplace, "&Replace...", "Ctrl+H", "Finds the specified text and changes it"},
        {CmFindNext, "&Next", "F3", "Finds the next match"},
        {CmPreviousError, "&Previous error", "Alt+F7", "Go to the previous assembler message"},
        {CmNextError, "Ne&xt error", "Alt+F8", "Go to the next assembler message"},
        {CmAssemble, "&Assemble...", "F9", "Begin compiling the main file"},
        {CmMainFile, "&Main file...", "", "Choose the starting assembly file"},
        {CmFont, "&Font...", "", "Set font for editor windows and printer"},
        {CmTabs, "&Tabs...", "", "Set tab size for editor windows and printer"},
        {CmSaveDesktop, "&Save desktop", "", "Save format of assembler"},
        {CmRestoreDesktop, "&Restore desktop", "", "Restore format of assembler"},
        {CmCascade, "&Cascade", "Shift+F5", "Cascades open windows"},
        {CmTileHorizontal, "Tile &horizontal", "Shift+F4", "Tiles open windows horizontally"},
        {CmTileVertical, "&Tile vertical", "", "Tiles open windows vertically"},
        {CmArrangeIcons, "Arrange &icons", "", "Arranges iconic windows along bottom"},
        {CmCloseAll, "Close a&ll", "", "Closes all open windows"},
        {CmHelpContents, "&Contents", "F1", "Help table of contents"},
        {CmHelpContext, "Conte&xt", "Ctrl+F1", "Contextual help system"},
        {CmHelpIndex, "&Index", "", "Help index and find"},
        {CmHelpUsing, "&Using", "", "Help on using online Help"},
        {CmAbout, "&About", "", "About the Tamrik application"},
    };
    for (const Item& item : items)
        MakeAction(item.id, QString::fromLatin1(item.text), QString::fromLatin1(item.key),
                   QString::fromLatin1(item.hint));
    // These are the commands of the tool bar. One added there must be added here too, with a
    // resource of its number, to get a picture.
    for (int id : {CmNew, CmOpen, CmSave, CmPrint, CmPrintPreview, CmUndo, CmCut, CmCopy, CmPaste, CmFind,
                   CmReplace, CmFindNext, CmPreviousError, CmNextError, CmAssemble, CmHelpContents})
        actions_[id]->setIcon(Glyph(id));
}

void TTmkFrame::CreateMenus() {
    // 0 stands for a separator.
    struct Popup {
        const char* title;
        const char* hint;
        std::initializer_list<int> items;
    };
    const Popup popups[] = {
        {"&File",
         "File operations",
         {CmNew, CmOpen, CmClose, 0, CmSave, CmSaveAs, CmSaveAll, 0, CmPrint, CmPrintPreview, CmPageSetup, 0,
          CmExit}},
        {"&Edit", "Edit operations", {CmUndo, 0, CmCut, CmCopy, CmPaste, CmDelete, 0, CmSelectAll}},
        {"&Search",
         "Search and error operations",
         {CmFind, CmReplace, CmFindNext, 0, CmPreviousError, CmNextError}},
        {"&Assemble", "Assembler operations", {CmAssemble, CmMainFile}},
        {"&Options", "Assembler options", {CmFont, CmTabs, 0, CmSaveDesktop, CmRestoreDesktop}},
        {"&Window",
         "Window arrangement and selection",
         {CmCascade, CmTileHorizontal, CmTileVertical, 0, CmArrangeIcons, CmCloseAll}},
        {"&Help",
         "Access online help",
         {CmHelpContents, CmHelpContext, CmHelpIndex, CmHelpUsing, 0, CmAbout}},
    };
    for (const Popup& popup : popups) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(popup.title));
        menu->menuAction()->setStatusTip(QString::fromLatin1(popup.hint));
        for (int id : popup.items) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(actions_[id]);
        }
        // The states are worked out again whenever a menu opens, so what the user sees does not
        // depend on a signal having announced the change.
        connect(menu, &QMenu::aboutToShow, this, &TTmkFrame::UpdateCommands);
        // Still null only on the first pass, so the File menu must stay first in the table.
        if (fileMenu_ == nullptr) fileMenu_ = menu;
        // The Window menu is recognised by its first command. If Cascade were moved from that
        // place, windowMenu_ would stay null and the connection after the loop would have no
        // sender.
        if (popup.items.begin()[0] == CmCascade) windowMenu_ = menu;
    }
    connect(windowMenu_, &QMenu::aboutToShow, this, &TTmkFrame::UpdateWindowList);
    // The recent files stand above Exit, between two separators.
    recentSeparator_ = fileMenu_->insertSeparator(actions_[CmExit]);
    // Hidden while there are no recent files, or two separators would stand together above Exit.
    // With two files the end of the menu reads: separator, first file, second file, this
    // separator, Exit.
    recentSeparator_->setVisible(false);
}

void TTmkFrame::CreateToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("Toolbar"));
    bar->setIconSize(QSize(20, 20));
    QFont font = bar->font();
    font.setPointSize(10);
    bar->setFont(font);
    // As in the menus, 0 marks a separator, so no command may have the number 0.
    for (int id : std::initializer_list<int>{CmNew,       CmOpen, CmSave,     CmPrint,    CmPrintPreview,
                                             0,           CmUndo, CmCut,      CmCopy,     CmPaste,
                                             0,           CmFind, CmReplace,  CmFindNext, CmPreviousError,
                                             CmNextError, 0,      CmAssemble, 0,          CmHelpContents}) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(actions_[id]);
    }
}

void TTmkFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    app_.StatusBar = new QLabel(QStringLiteral("Tamrik Meta-Assembler 4.0"), bar);
    // Plain text keeps a message or file name containing "<" from being read as markup.
    app_.StatusBar->setTextFormat(Qt::PlainText);
    // The stretch factor gives this label all the spare width. The actions' hints appear as
    // temporary messages, which cover it while they last; the permanent widgets added below stay
    // visible.
    bar->addWidget(app_.StatusBar, 1);
    const int charWidth = bar->fontMetrics().averageCharWidth();
    app_.PositionGadget = new QLabel(QStringLiteral("0:0"), bar);
    app_.PositionGadget->setAlignment(Qt::AlignCenter);
    app_.PositionGadget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Room for six average characters and 8 pixels for the frame: 50 pixels when the average is 7.
    // It is a minimum, so a longer position can still widen the field.
    app_.PositionGadget->setMinimumWidth(charWidth * 6 + 8);
    bar->addPermanentWidget(app_.PositionGadget);
    app_.OverwriteIndicator = new QLabel(bar);
    app_.OverwriteIndicator->setAlignment(Qt::AlignCenter);
    app_.OverwriteIndicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Measured from "OVR", so the field keeps its width when the text switches between that and
    // nothing.
    app_.OverwriteIndicator->setMinimumWidth(bar->fontMetrics().horizontalAdvance(QStringLiteral("OVR")) + 8);
    bar->addPermanentWidget(app_.OverwriteIndicator);
    bar->setSizeGripEnabled(true);
}

void TTmkFrame::EditorActivated() {
    TTmkEditFile* editor = app_.MdiClient->ActiveEditor();
    // The signal can also arrive with the same editor still active, or with none. Connections are
    // made only on a real change, so that one activation does not add a second set to the editor
    // already watched.
    if (editor != watched_) {
        if (watched_ != nullptr) disconnect(watched_, nullptr, this, nullptr);
        watched_ = editor;
        if (editor != nullptr) {
            connect(editor, &TTmkEditFile::StateChanged, this, &TTmkFrame::UpdateCommands);
            connect(editor, &TTmkEditFile::PositionShown, app_.PositionGadget, &QLabel::setText);
            // By the time destroyed is sent the editor's own part is gone, so the pointer is only
            // compared, never followed. Left uncleared, it could equal the address of a later
            // editor, which would then pass for the one already watched.
            connect(editor, &QObject::destroyed, this, [this, editor] {
                if (watched_ == editor) watched_ = nullptr;
            });
            app_.PositionGadget->setText(editor->Position());
        }
    }
    UpdateCommands();
}

// The one rule for what can be done now: UpdateCommands greys actions by it and Command refuses by
// it. Some commands are always live, some need an open window, the message commands depend on the
// client, and the editing ones are left to the active editor.
bool TTmkFrame::IsCommandEnabled(int command) const {
    const TTmkEditFile* editor = app_.MdiClient->ActiveEditor();
    const bool children = !app_.MdiClient->subWindowList().isEmpty();
    switch (command) {
    case CmNew:
    case CmOpen:
    case CmMainFile:
    case CmAssemble:
    case CmFont:
    case CmTabs:
    case CmExit:
    case CmAbout: return true;
    case CmSaveAll:
    case CmCascade:
    case CmTileHorizontal:
    case CmTileVertical:
    case CmArrangeIcons:
    case CmCloseAll: return children;
    case CmPreviousError:
    case CmNextError: return app_.MdiClient->CanShowMessages();
    case CmClose:
    case CmSave:
    case CmSaveAs:
    case CmUndo:
    case CmCut:
    case CmCopy:
    case CmPaste:
    case CmDelete:
    case CmSelectAll: return editor != nullptr && editor->IsCommandEnabled(command);
    // What remains is live only from CmRecentFirst up to, but not including, CmRecentFirst + kMax.
    // The numbers of the commands that are not live must therefore stay outside that range.
    default:
        // Printing, find and replace, help and the desktop commands are not live yet.
        return command >= CmRecentFirst &&
               command < CmRecentFirst + static_cast<int>(tmk::TRecentFiles::kMax);
    }
}

void TTmkFrame::UpdateCommands() {
    // The table holds the recent files' actions too, so anything deleted must be taken out of it
    // first.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        it.value()->setEnabled(IsCommandEnabled(it.key()));
    const TTmkEditFile* editor = app_.MdiClient->ActiveEditor();
    app_.OverwriteIndicator->setText(
        editor != nullptr && editor->Editor().Core.Overwrite ? QStringLiteral("OVR") : QString());
}

void TTmkFrame::UpdateRecentFiles() {
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        // Has to happen before the delete, or the next UpdateCommands would follow a pointer to a
        // deleted action.
        actions_.remove(action->data().toInt());
        delete action;
    }
    recentActions_.clear();
    const std::vector<std::string>& names = app_.RecentFiles.Names();
    for (size_t k = 0; k < names.size(); ++k) {
        const int id = CmRecentFirst + static_cast<int>(k);
        // The name is escaped before MenuText builds the entry, so only a "&" belonging to the
        // file name is doubled.
        const std::string name = MenuEscaped(QString::fromLocal8Bit(names[k])).toLocal8Bit().toStdString();
        auto* action = new QAction(QString::fromLocal8Bit(tmk::TRecentFiles::MenuText(k, name)), this);
        action->setData(id);
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        // Each action goes directly in front of the same separator, which leaves them in the order
        // of the list: a, then a b, then a b c.
        fileMenu_->insertAction(recentSeparator_, action);
        recentActions_ << action;
        actions_.insert(id, action);
    }
    recentSeparator_->setVisible(!names.empty());
}

// The open windows below the Window menu's commands, as the MDI client lists them: in the order they
// were made, the active one checked, at most nine, and "More Windows..." for the rest. When the active
// window is not among the first nine it takes the ninth place.
void TTmkFrame::UpdateWindowList() {
    // The list also holds the leading separator and "More Windows...", so this loop takes away
    // everything the last call added. None of it is in actions_, so nothing has to be removed
    // there.
    for (QAction* action : windowActions_) {
        windowMenu_->removeAction(action);
        delete action;
    }
    windowActions_.clear();
    const QList<QMdiSubWindow*> children = app_.MdiClient->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty()) return;
    windowActions_ << windowMenu_->addSeparator();
    QMdiSubWindow* active = app_.MdiClient->activeSubWindow();
    QList<QMdiSubWindow*> listed = children.mid(0, kListedWindows);
    // With twelve windows and the eleventh active, the entries are windows 1 to 8 followed by the
    // eleventh, which is shown as number 9.
    if (children.size() > kListedWindows && active != nullptr && !listed.contains(active))
        listed.back() = active;
    for (qsizetype k = 0; k < listed.size(); ++k) {
        QMdiSubWindow* child = listed[k];
        // The title is filled in last, so a "%1" or "%2" inside a file name is left as it is. The
        // number never exceeds 9, so a single digit key selects each entry.
        QAction* action = windowMenu_->addAction(
            QStringLiteral("&%1 %2").arg(k + 1).arg(MenuEscaped(child->windowTitle())));
        action->setObjectName(QStringLiteral("window%1").arg(k + 1));
        // Only the active window carries a mark; the others show none, not an empty box.
        action->setCheckable(child == active);
        action->setChecked(child == active);
        // The entries stay in the menu after it closes, and a window may be gone before the next
        // rebuild. The guarded pointer then turns null instead of keeping a dead address.
        QPointer<QMdiSubWindow> target(child);
        connect(action, &QAction::triggered, this, [this, target] { app_.MdiClient->ActivateChild(target); });
        windowActions_ << action;
    }
    if (children.size() > kListedWindows) {
        QAction* more = windowMenu_->addAction(QStringLiteral("&More Windows..."));
        more->setObjectName(QStringLiteral("moreWindows"));
        connect(more, &QAction::triggered, this, &TTmkFrame::MoreWindows);
        windowActions_ << more;
    }
}

void TTmkFrame::MoreWindows() {
    const QList<QMdiSubWindow*> children = app_.MdiClient->subWindowList(QMdiArea::CreationOrder);
    QStringList titles;
    for (QMdiSubWindow* child : children)
        titles << child->windowTitle();
    // Goes in as the active window's place, or -1 when none is active, and comes back as the
    // choice. Titles and windows are in the same order, so the index fits both lists.
    int index = static_cast<int>(children.indexOf(app_.MdiClient->activeSubWindow()));
    if (!Dialogs().ChooseItem(this, QStringLiteral("Select Window"), QStringLiteral("&Select Window:"),
                              titles, index))
        return;
    // The range test covers an index that is still -1 after the dialog was accepted.
    if (index >= 0 && index < children.size()) app_.MdiClient->ActivateChild(children[index]);
}

// Every action ends up here. The active editor is asked first, then the MDI client, and each
// answers true when it has dealt with the command; only what both decline reaches the switch.
void TTmkFrame::Command(int command) {
    // Tested again because an action's enabled state dates from the last UpdateCommands and may be
    // out of date.
    if (!IsCommandEnabled(command)) return;
    TTmkEditFile* editor = app_.MdiClient->ActiveEditor();
    if (editor != nullptr && editor->DoCommand(command)) {
        UpdateCommands();
        return;
    }
    if (app_.MdiClient->DoCommand(command)) {
        UpdateCommands();
        return;
    }
    switch (command) {
    // close() goes through closeEvent, so the editors are asked here just as when the window's own
    // close button is used.
    case CmExit: close(); break;
    case CmCascade: app_.MdiClient->cascadeSubWindows(); break;
    case CmTileHorizontal: app_.MdiClient->Tile(Qt::Vertical); break;
    case CmTileVertical: app_.MdiClient->Tile(Qt::Horizontal); break;
    case CmArrangeIcons: app_.MdiClient->ArrangeIcons(); break;
    case CmCloseAll: app_.MdiClient->CloseAll(); break;
    case CmAbout: app_.ShowAbout(); break;
    default:
        // Recent files have no cases of their own, since their numbers form a range starting at
        // CmRecentFirst.
        if (command >= CmRecentFirst) app_.OpenRecentFile(command);
        break;
    }
    UpdateCommands();
}

void TTmkFrame::closeEvent(QCloseEvent* event) {
    // Every editor is asked first; only when all agree does the program end.
    for (QMdiSubWindow* child : app_.MdiClient->subWindowList(QMdiArea::CreationOrder)) {
        // A child whose widget is not an editor gives null here and has no say in closing.
        auto* editor = qobject_cast<TTmkEditFile*>(child->widget());
        if (editor != nullptr && !editor->CanClose()) {
            event->ignore();
            return;
        }
    }
    app_.MdiClient->ForgetChildren();
    event->accept();
}

void TTmkFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only if the drag was accepted on entry. Any URL is let in at this
    // point; dropEvent sorts out which of them are files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TTmkFrame::dropEvent(QDropEvent* event) {
    QStringList names;
    // URLs that do not name a local file, such as web links, are passed over without a message.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names << url.toLocalFile();
    event->acceptProposedAction();
    for (const QString& name : names)
        app_.MdiClient->OpenFile(name);
    UpdateCommands();
}
