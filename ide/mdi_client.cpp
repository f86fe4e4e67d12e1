#include "mdi_client.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>

#include "app.h"
#include "assembling_dialog.h"
#include "commands.h"
#include "edit_file.h"
#include "error_file.h"
#include "user_dialogs.h"

// ---------------------------------------------------------------------------------------------------------
// Child

TTmkMDIChild::TTmkMDIChild(TTmkEditFile* editor, QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (editor == nullptr) editor = new TTmkEditFile();
    setWidget(editor);
    setWindowTitle(editor->Title());
    setWindowIcon(QIcon(RenderPicture(QStringLiteral(":/document.svg"), QSize(32, 32))));
}

TTmkEditFile* TTmkMDIChild::Editor() const {
    return qobject_cast<TTmkEditFile*>(widget());
}

void TTmkMDIChild::closeEvent(QCloseEvent* event) {
    TTmkEditFile* editor = Editor();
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

TTmkEditFile* TTmkMDIClient::ActiveEditor() const {
    QMdiSubWindow* child = activeSubWindow();
    return child != nullptr ? qobject_cast<TTmkEditFile*>(child->widget()) : nullptr;
}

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

TTmkMDIChild* TTmkMDIClient::AddChild(TTmkEditFile* editor) {
    QMdiSubWindow* active = activeSubWindow();
    const bool maximized = active != nullptr && active->isMaximized();
    auto* child = new TTmkMDIChild(editor);
    addSubWindow(child);
    if (maximized)
        child->showMaximized();
    else
        child->show();
    setActiveSubWindow(child);
    child->widget()->setFocus();
    return child;
}

TTmkMDIChild* TTmkMDIClient::NewFile() {
    return AddChild(nullptr);
}

TTmkMDIChild* TTmkMDIClient::OpenFile(const QString& name) {
    TTmkMDIChild* child = AddChild(new TTmkEditFile(name));
    TTmkApp::Get().AddRecentFile(name);
    return child;
}

void TTmkMDIClient::OpenCommand() {
    QString name;
    if (Dialogs().OpenFileName(TTmkApp::Get().Frame, QString(), TTmkApp::kFileFilter, name)) OpenFile(name);
}

void TTmkMDIClient::SaveAllCommand() {
    for (TTmkEditFile* editor : Editors())
        editor->Save();
}

void TTmkMDIClient::SelectMainFile() {
    QString name;
    if (Dialogs().OpenFileName(this, QStringLiteral("Select Main Assembly File"),
                               QStringLiteral("Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*|"), name))
        MainFileName = name;
}

void TTmkMDIClient::AssembleCommand() {
    MessageNumber = 0;
    SaveAllCommand();
    if (MainFileName.startsWith(QLatin1Char('*'))) SelectMainFile();
    if (MainFileName.startsWith(QLatin1Char('*'))) return;
    TTmkApp& app = TTmkApp::Get();
    app.SetStatusText(MainFileName);
    app.HelpContext = 0;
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
        app.SetStatusText(QStringLiteral("Message #%1: %2.  <Ctrl+F1> for Help")
                              .arg(MessageNumber)
                              .arg(QString::fromLocal8Bit(message.Text)));
        app.HelpContext = message.HelpTopic;
    }
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        auto* editor = qobject_cast<TTmkEditFile*>(child->widget());
        if (editor == nullptr) break;
        if (tmk::SameFileNameIgnoringCase(editor->Editor().Core.FileName, message.FileName)) {
            // An iconic window is restored: the caret has to be seen.
            if (child->isMinimized()) child->showNormal();
            setActiveSubWindow(child);
            editor->setFocus();
            editor->GoToLine(message.Line, message.Column);
            return;
        }
    }
    OpenFile(QString::fromLocal8Bit(tmk::ResolvePathIgnoringCase(message.FileName)));
    if (TTmkEditFile* editor = ActiveEditor()) editor->GoToLine(message.Line, message.Column);
}

void TTmkMDIClient::ApplySettingsEverywhere() {
    for (TTmkEditFile* editor : Editors()) {
        editor->ApplySettings();
        editor->viewport()->update();
        editor->ScrollToCaret();
    }
}

void TTmkMDIClient::FontCommand() {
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
                             QStringLiteral("Choose tab length from 2 to 16 characters!"), text))
        return;
    const int value = tmk::LeadingDecimal(text.left(8).toStdString()); // the dialog's 9-byte buffer
    if (value < 2 || value > 16) {
        Dialogs().Message(this, QStringLiteral("Tab length must be 2 to 16 characters"),
                          QStringLiteral("Tab Error"), tmk::TMessageIcon::Warning, TButtons::Ok);
        return;
    }
    TTmkApp::Get().TabSize = value;
    ApplySettingsEverywhere();
}

void TTmkMDIClient::Tile(Qt::Orientation stacking) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder))
        if (!child->isMinimized() && child->isVisible()) windows << child;
    if (windows.isEmpty()) return;
    const QRect area = viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int k = 0; k < n; ++k) {
        QMdiSubWindow* child = windows[k];
        if (child->isMaximized()) child->showNormal();
        if (stacking == Qt::Vertical) {
            const int top = area.height() * k / n;
            child->setGeometry(0, top, area.width(), area.height() * (k + 1) / n - top);
        } else {
            const int left = area.width() * k / n;
            child->setGeometry(left, 0, area.width() * (k + 1) / n - left, area.height());
        }
    }
}

void TTmkMDIClient::ArrangeIcons() {
    int x = 0;
    const int bottom = viewport()->height();
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized()) continue;
        const QSize size = child->size();
        child->move(x, bottom - size.height());
        x += size.width();
    }
}

void TTmkMDIClient::ForgetChildren() {
    for (QMdiSubWindow* child : subWindowList())
        if (auto* tmkChild = qobject_cast<TTmkMDIChild*>(child)) tmkChild->Forget();
}
