/*
 * Manages the editor windows and the commands that concern more than one of them. Each
 * TTmkEditFile sits in a TTmkMDIChild, and AddChild is the path by which new and opened files both
 * get their window. Assembling saves the editors, runs the dialog and then steps to the first
 * message through ShowMessage, which reads the results the dialog shares as globals and moves an
 * editor to the place named. MessageNumber carries the position in the error file from one command
 * to the next. Font and tab changes are stored in TTmkApp first and then applied to the editors
 * from there.
 */
#include "mdi_client.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "app.h"
#include "assembling_dialog.h"
#include "commands.h"
#include "edit_file.h"
#include "error_file.h"
#include "user_dialogs.h"

// ---------------------------------------------------------------------------------------------------------
// Child

TTmkMDIChild::TTmkMDIChild(TTmkEditFile* editor, QWidget* parent) : QMdiSubWindow(parent) {
    // Closing deletes the frame, and the editor inside it goes too, so pointers to either must not
    // be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (editor == nullptr) editor = new TTmkEditFile();
    setWidget(editor);
    // The editor set its title before this frame existed, so the caption is filled in here.
    setWindowTitle(editor->Title());
    setWindowIcon(QIcon(RenderPicture(QStringLiteral(":/document.svg"), QSize(32, 32))));
}

TTmkEditFile* TTmkMDIChild::Editor() const {
    return qobject_cast<TTmkEditFile*>(widget());
}

void TTmkMDIChild::closeEvent(QCloseEvent* event) {
    TTmkEditFile* editor = Editor();
    // With closeAsked_ set the question is skipped, so a user who has already answered is not
    // asked twice. Otherwise a refusal by CanClose, be it Cancel or a failed save, keeps the
    // window open.
    if (!closeAsked_ && editor != nullptr && !editor->CanClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Client

TTmkMDIClient::TTmkMDIClient(QWidget* parent) : QMdiArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Null when no window is active, so callers have to test the result.
TTmkEditFile* TTmkMDIClient::ActiveEditor() const {
    QMdiSubWindow* child = activeSubWindow();
    return child != nullptr ? qobject_cast<TTmkEditFile*>(child->widget()) : nullptr;
}

// Lists the editors in the order their windows were made and ends at the first child that holds
// something else.
QList<TTmkEditFile*> TTmkMDIClient::Editors() const {
    QList<TTmkEditFile*> editors;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        auto* editor = qobject_cast<TTmkEditFile*>(child->widget());
        if (editor == nullptr) break;
        editors << editor;
    }
    return editors;
}

bool TTmkMDIClient::CanShowMessages() const {
    return LastErrorCount != 0;
}

// False means the command is not one of these and is left to the caller.
bool TTmkMDIClient::DoCommand(int command) {
    switch (command) {
    case CmNew: NewFile(); return true;
    case CmOpen: OpenCommand(); return true;
    case CmSaveAll: SaveAllCommand(); return true;
    case CmMainFile: SelectMainFile(); return true;
    case CmAssemble: AssembleCommand(); return true;
    case CmPreviousError: ShowMessage(-1); return true;
    case CmNextError: ShowMessage(+1); return true;
    case CmFont: FontCommand(); return true;
    case CmTabs: TabsCommand(); return true;
    default: return false;
    }
}

// A new window takes three quarters of the client area, each one a caption lower and further right
// than the one before, starting again at the corner when the next would not fit.
QRect TTmkMDIClient::DefaultGeometry(const QMdiSubWindow* child) const {
    const QRect area = viewport()->rect();
    const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child) + 4);
    const int width = std::max(std::min(area.width(), 240), area.width() * 3 / 4);
    const int height = std::max(std::min(area.height(), 160), area.height() * 3 / 4);
    // Counts the positions that fit before a window would cross the right or bottom edge. An 800
    // by 600 area with a step of 28 gives windows of 600 by 450, leaving 200 and 150 pixels: 150 /
    // 28 + 1 = 6 positions. The sixth window is offset by 140, the seventh starts at the corner
    // again.
    const int fits = std::max(1, std::min(area.width() - width, area.height() - height) / step + 1);
    // Relies on the child being in the list already, so AddChild calls addSubWindow before asking
    // for the geometry.
    const int k = static_cast<int>(subWindowList().size()) - 1; // the windows made before this one
    const int offset = (std::max(0, k) % fits) * step;
    return QRect(area.left() + offset, area.top() + offset, width, height);
}

TTmkMDIChild* TTmkMDIClient::AddChild(TTmkEditFile* editor) {
    // Read before the new window is added, because it is the window active until now that decides
    // whether the new one opens maximized.
    QMdiSubWindow* active = activeSubWindow();
    const bool maximized = active != nullptr && active->isMaximized();
    auto* child = new TTmkMDIChild(editor);
    addSubWindow(child);
    // Set even when the window is about to be maximized, so it has a normal size to return to.
    child->setGeometry(DefaultGeometry(child));
    if (maximized)
        child->showMaximized();
    else
        child->show();
    setActiveSubWindow(child);
    child->widget()->setFocus();
    return child;
}

TTmkMDIChild* TTmkMDIClient::NewFile() {
    // A null editor makes TTmkMDIChild create an empty, untitled one.
    return AddChild(nullptr);
}

TTmkMDIChild* TTmkMDIClient::OpenFile(const QString& name) {
    TTmkMDIChild* child = AddChild(new TTmkEditFile(name));
    TTmkApp::Get().AddRecentFile(name);
    return child;
}

void TTmkMDIClient::OpenCommand() {
    QString name;
    if (Dialogs().OpenFileName(TTmkApp::Get().Frame, QString(), TTmkApp::kFileFilter, QStringLiteral("asm"),
                               name))
        OpenFile(name);
}

// An editor without a name asks for one through SaveAs.
void TTmkMDIClient::SaveAllCommand() {
    for (TTmkEditFile* editor : Editors())
        editor->Save();
}

void TTmkMDIClient::SelectMainFile() {
    QString name;
    // MainFileName changes only when a file is chosen; cancelling keeps the earlier one.
    if (Dialogs().OpenFileName(this, QStringLiteral("Select Main Assembly File"),
                               QStringLiteral("Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*|"), QString(),
                               name))
        MainFileName = name;
}

// Editors are saved first, so the assembly reads what the windows show. MessageNumber starts at 0
// so that the ShowMessage(+1) at the end lands on message 1.
void TTmkMDIClient::AssembleCommand() {
    MessageNumber = 0;
    SaveAllCommand();
    // A name beginning with '*' stands for no main file chosen. The user is asked once, and if the
    // name still begins that way the command ends without assembling.
    if (MainFileName.startsWith(QLatin1Char('*'))) SelectMainFile();
    if (MainFileName.startsWith(QLatin1Char('*'))) return;
    TTmkApp& app = TTmkApp::Get();
    app.SetStatusText(MainFileName);
    app.HelpContext = 0;
    // Cleared before the dialog opens, so leaving it without assembling does not bring up messages
    // from an earlier run.
    LastErrorCount = 0;
    {
        TTmkDialog dialog(this);
        dialog.exec();
    }
    // Without a window manager nobody hands the activation back, and the frame's keys need it.
    window()->activateWindow();
    if (LastErrorCount != 0) ShowMessage(+1);
}

void TTmkMDIClient::ShowMessage(int direction) {
    // Remembered for the case that the new number has no line. With three messages, Next on the
    // third tries 4, fails and returns to 3, so a following Previous goes to 2. Previous on
    // message 1 stays there and shows it again.
    const int before = MessageNumber;
    if (direction >= 0)
        ++MessageNumber;
    else if (MessageNumber > 1)
        --MessageNumber;
    std::string line;
    if (!tmk::ReadErrorFileLine(ErrorFileName, MessageNumber, line)) {
        MessageNumber = before;
        return;
    }
    const tmk::TErrorMessage message = tmk::ParseErrorLine(line);
    TTmkApp& app = TTmkApp::Get();
    if (message.HasText) {
        // The number is filled in before the text, so a percent sign and digit inside the message
        // cannot be mistaken for the number's place marker.
        app.SetStatusText(QStringLiteral("Message #%1: %2.  <Ctrl+F1> for Help")
                              .arg(MessageNumber)
                              .arg(QString::fromLocal8Bit(message.Text)));
        app.HelpContext = message.HelpTopic;
    }
    // Names in the error file may be relative to the folder of the assembly, so the full path is
    // built before comparing it with the open editors.
    const std::string fileName = tmk::MessageFilePath(message.FileName, AssemblyFolder);
    // An editor that already has the file is used first, which keeps its unsaved changes in view
    // and avoids a second window on the same file.
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        auto* editor = qobject_cast<TTmkEditFile*>(child->widget());
        if (editor == nullptr) break;
        if (tmk::SameFileNameIgnoringCase(editor->Editor().Core.FileName, fileName)) {
            ActivateChild(child); // an iconic one is restored: the caret has to be seen
            editor->GoToLine(message.Line, message.Column);
            return;
        }
    }
    OpenFile(QString::fromLocal8Bit(tmk::ResolvePathIgnoringCase(fileName)));
    // OpenFile has made the new window active, so ActiveEditor is the one just opened.
    if (TTmkEditFile* editor = ActiveEditor()) editor->GoToLine(message.Line, message.Column);
}

// Takes the values from TTmkApp, so callers store the new setting there first. The caret is
// scrolled into view last, since a new font or tab size can move it out of the window.
void TTmkMDIClient::ApplySettingsEverywhere() {
    for (TTmkEditFile* editor : Editors()) {
        editor->ApplySettings();
        editor->viewport()->update();
        editor->ScrollToCaret();
    }
}

void TTmkMDIClient::FontCommand() {
    // The dialog's font is seeded from the application once; later calls start from what fontData_
    // holds.
    if (!fontPrepared_) {
        fontData_ = TTmkApp::Get().EditorFont;
        fontPrepared_ = true;
    }
    if (!Dialogs().ChooseFont(this, fontData_)) return;
    TTmkApp::Get().EditorFont = fontData_;
    ApplySettingsEverywhere();
}

void TTmkMDIClient::TabsCommand() {
    QString text = QString::number(TTmkApp::Get().TabSize);
    if (!Dialogs().InputText(this, QStringLiteral("Set Tab Length"),
                             QStringLiteral("Choose tab length from 2 to 16 characters!"), kTabTextLength,
                             text))
        return;
    // The text is cut to the field's length before its leading number is read. The range check
    // follows, so 1 and 17 are refused with a message and the old tab size stays.
    const int value = tmk::LeadingDecimal(text.left(kTabTextLength).toStdString());
    if (value < 2 || value > 16) {
        Dialogs().Message(this, QStringLiteral("Tab length must be 2 to 16 characters"),
                          QStringLiteral("Tab Error"), tmk::TMessageIcon::Warning, TButtons::Ok);
        return;
    }
    TTmkApp::Get().TabSize = value;
    ApplySettingsEverywhere();
}

// Strips for up to three windows; beyond that a grid whose lanes hold n / lanes windows each, the last
// lanes one more. A row of icons along the bottom stays uncovered.
void TTmkMDIClient::Tile(Qt::Orientation stacking) {
    QList<QMdiSubWindow*> windows;
    bool icons = false;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isVisible()) continue;
        if (child->isMinimized())
            icons = true;
        else
            windows << child;
    }
    if (windows.isEmpty()) return;
    QRect area = viewport()->rect();
    if (icons) area.setBottom(area.bottom() - IconHeight());
    const int n = static_cast<int>(windows.size());
    int lanes = 1;
    // Finds the largest whole number whose square is not above n: 4 to 8 windows give 2 lanes, 9
    // to 15 give 3.
    while ((lanes + 1) * (lanes + 1) <= n)
        ++lanes;
    if (n <= 3) lanes = 1;
    // A lane is a column of windows stacked one above the other, or a row of windows side by side.
    const bool columns = stacking == Qt::Vertical;
    const int across = columns ? area.width() : area.height();
    const int along = columns ? area.height() : area.width();
    int k = 0;
    for (int lane = 0; lane < lanes; ++lane) {
        // The windows left over go one each to the last lanes. With 11 windows in 3 lanes, 11 % 3
        // = 2, so the lanes hold 3, 4 and 4.
        const int count = n / lanes + (lane >= lanes - n % lanes ? 1 : 0);
        // Both edges come from the whole width, not from a rounded lane width, so lanes meet
        // without gaps: 101 pixels in two lanes split at 0, 50 and 101.
        const int a0 = across * lane / lanes;
        const int a1 = across * (lane + 1) / lanes;
        for (int j = 0; j < count; ++j, ++k) {
            QMdiSubWindow* child = windows[k];
            // A maximized window is restored first, so that the tile's geometry applies to its
            // normal state.
            if (child->isMaximized()) child->showNormal();
            const int b0 = along * j / count;
            const int b1 = along * (j + 1) / count;
            if (columns)
                child->setGeometry(area.left() + a0, area.top() + b0, a1 - a0, b1 - b0);
            else
                child->setGeometry(area.left() + b0, area.top() + a0, b1 - b0, a1 - a0);
        }
    }
}

// The height of the first minimized window found, or 0 when there is none; Tile takes it for the
// whole row of icons.
int TTmkMDIClient::IconHeight() const {
    for (QMdiSubWindow* child : subWindowList())
        if (child->isMinimized()) return child->height();
    return 0;
}

void TTmkMDIClient::ArrangeIcons() {
    int x = 0;
    int bottom = viewport()->height();
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized() || !child->isVisible()) continue;
        const QSize size = child->size();
        // In a viewport 500 pixels wide, icons of 160 stand at 0, 160 and 320, and the fourth
        // would end at 640, so it starts a new row. Testing x > 0 lets an icon wider than the
        // viewport keep a row to itself instead of moving up forever.
        if (x > 0 && x + size.width() > viewport()->width()) { // the next row of icons, above
            x = 0;
            bottom -= size.height();
        }
        child->move(x, bottom - size.height());
        x += size.width();
    }
}

bool TTmkMDIClient::CloseAll() {
    // Every window is asked first; only when all agree does any of them close.
    for (TTmkEditFile* editor : Editors())
        if (!editor->CanClose()) return false;
    // Comes after the last answer and before the first close, because closeEvent would otherwise
    // ask CanClose again for each window.
    ForgetChildren();
    // subWindowList returns a list of its own, so windows leaving the area do not disturb the
    // loop.
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder))
        child->close();
    return true;
}

void TTmkMDIClient::ActivateChild(QMdiSubWindow* child) {
    if (child == nullptr) return;
    // Restored before it is activated, and the focus goes to the editor inside so that keys reach
    // the text.
    if (child->isMinimized()) child->showNormal();
    setActiveSubWindow(child);
    if (child->widget() != nullptr) child->widget()->setFocus();
}

void TTmkMDIClient::ForgetChildren() {
    for (QMdiSubWindow* child : subWindowList())
        if (auto* tmkChild = qobject_cast<TTmkMDIChild*>(child)) tmkChild->Forget();
}
