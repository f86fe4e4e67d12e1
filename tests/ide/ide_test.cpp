// The IDE driven through its real widgets, headless: keys, mouse, menus, the Assembling dialog and the
// error navigation. Questions to the user are answered by TScriptedDialogs, never by a modal loop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <deque>
#include <fstream>

#include "app.h"
#include "assembling_dialog.h"
#include "commands.h"
#include "edit_file.h"
#include "mdi_client.h"
#include "user_dialogs.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// One question or notice as the user would have seen it, kept so a test can check the wording
// after the command has returned. The parent window and the offered buttons are not kept.
struct TAsked {
    QString text;
    QString caption;
    tmk::TMessageIcon icon;
};

// Each method first records what it was given and then takes the front entry of its queue, so
// replies are used in the order the tests list them. An empty queue acts as the user pressing
// Cancel, except in Message, which then answers Ok.
class TScriptedDialogs final : public TUserDialogs {
  public:
    TAnswer Message(QWidget*, const QString& text, const QString& caption, tmk::TMessageIcon icon,
                    TButtons) override {
        asked.push_back({text, caption, icon});
        // Plain notices need no script because of this default. A test that expects a save
        // question must queue Yes, No or Cancel, or the code under test receives Ok.
        if (answers.empty()) return TAnswer::Ok;
        const TAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool OpenFileName(QWidget*, const QString& title, const QString& filter, const QString& suffix,
                      QString& name) override {
        titles << title;
        // Filter and default suffix share one entry with a bar between them, so a single
        // comparison covers both: the Open test expects the filter text followed by "|asm".
        filters << filter + QLatin1Char('|') + suffix;
        // On a cancel the caller's name is left as it was, which lets the main file test see the
        // old name survive.
        if (files.empty()) return false;
        name = files.front();
        files.pop_front();
        return true;
    }
    bool SaveFileName(QWidget*, const QString&, const QString&, QString& name) override {
        // Save requests go into the same list as the titles of the open dialogs, so the list also
        // proves the order: "save" before "Select Main Assembly File" when F9 first has to store
        // an untitled window.
        titles << QStringLiteral("save");
        if (files.empty()) return false;
        name = files.front();
        files.pop_front();
        return true;
    }
    bool ChooseFont(QWidget*, QFont& font) override {
        // The font parameter carries the starting font in and the choice out, so it has to be
        // copied before it is overwritten below.
        fontShown = font;
        // Unlike the queues, nextFont is not used up by a call. It answers every later request
        // until the test resets it, and from then on the dialog counts as cancelled.
        if (!nextFont) return false;
        font = *nextFont;
        return true;
    }
    bool InputText(QWidget*, const QString& title, const QString& prompt, int maxLength,
                   QString& text) override {
        // The third part is the text the input field starts with, taken before the answer replaces
        // it. With a tab size of 8 the entry ends in "|8".
        titles << title + QLatin1Char('|') + prompt + QLatin1Char('|') + text;
        inputLength = maxLength;
        if (inputs.empty()) return false;
        text = inputs.front();
        inputs.pop_front();
        return true;
    }
    bool ChooseItem(QWidget*, const QString& title, const QString&, const QStringList& items,
                    int& index) override {
        titles << title;
        itemsShown = items;
        // The index comes in as the row selected at the start and goes out as the chosen row, both
        // counted from 0, so it is noted before nextItem replaces it.
        itemFirst = index;
        if (!nextItem) return false;
        index = *nextItem;
        return true;
    }
    void About(QWidget*) override { ++abouts; }

    // Tests assign these queues as a whole, which also drops replies left over from an earlier
    // step.
    std::deque<TAnswer> answers;
    std::deque<QString> files;
    std::deque<QString> inputs;
    std::optional<QFont> nextFont;
    QFont fontShown;
    std::vector<TAsked> asked;
    QStringList titles;
    QStringList filters;
    int inputLength = 0;
    QStringList itemsShown;
    // No valid row is -1, so this value still standing means that the item dialog was not shown.
    int itemFirst = -1;
    std::optional<int> nextItem;
    int abouts = 0;
};

// Binary mode keeps "\n" and "\r\n" exactly as given. The temporary stream is closed at the end of
// the statement, so the file is complete when the function returns.
void WriteText(const QString& path, const std::string& text) {
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

// A file that does not exist reads as an empty string, so comparing with non-empty text also fails
// when the file was never written.
std::string ReadText(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pictures are for people to look at: the result of save is ignored, so a folder that cannot
// be written does not fail a test. A later run overwrites the picture of the same name.
void Screenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(TMK_SCREENSHOTS));
    widget->grab().save(QStringLiteral(TMK_SCREENSHOTS "/") + name + QStringLiteral(".png"));
}

// GoogleTest constructs a new fixture object for each test, so the folder, the queues and the
// recorded questions start empty every time.
class Ide : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Has to be set before Start, which writes the desktop entry and the icon below this
        // folder. Otherwise the tests would write into the real data folder of whoever runs them.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        // Installed before the application exists, so that a question asked during Start already
        // reaches the script instead of opening a modal window.
        SetDialogs(&dialogs);
        // These are globals and outlive the fixture. Without the reset, a test could start with
        // the error count and error file of the one before it.
        LastErrorCount = 0;
        ErrorFileName.clear();
        AssemblyFolder.clear();
        app = std::make_unique<TTmkApp>();
        app->Start(arguments, false);
        // Both pointers are borrowed from the application and are valid only until app is reset. A
        // test that builds a second application has to fetch them again or go through app.
        frame = app->Frame;
        client = app->MdiClient;
        frame->resize(900, 620);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override {
        // The order matters: the children are forgotten while the client still exists, then the
        // application goes, and the scripted dialogs are withdrawn last so that a question during
        // destruction still finds them. The client is reached through app because a test may have
        // replaced the application without updating the member.
        app->MdiClient->ForgetChildren();
        app.reset();
        SetDialogs(nullptr);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    TTmkEditFile* NewEditor() {
        client->NewFile();
        // Relies on NewFile making the new window the active one.
        return client->ActiveEditor();
    }
    // Sends one key event per character, so the text passes through the editor's own key handling
    // and undo recording. It goes in at the caret, not at the end: typing 1 into a freshly opened
    // file holding A gives 1A.
    void Type(TTmkEditFile* editor, const QString& text) {
        for (QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(editor, Qt::Key_Return);
            else
                QTest::keyClicks(editor, QString(c));
        }
    }
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier, int times = 1) {
        for (int k = 0; k < times; ++k)
            QTest::keyClick(w, key, m);
    }
    // A line end that closes the file does not show up here: a file holding "x\n" reads back as
    // "x", and saving "x" writes "x\n" again.
    static std::string Text(TTmkEditFile* editor) { return editor->Editor().Core.Text(); }
    QString Status() const { return app->StatusText(); }
    QPoint PointOf(TTmkEditFile* editor, int line, int column) {
        tmk::TEditor& e = editor->Editor();
        const int x = e.WidthBefore(line, column, e.TabStop()) - e.XPos * e.Metrics().CharWidth();
        return QPoint(x, (line - e.YPos) * e.Metrics().LineHeight() + e.Metrics().LineHeight() / 2);
    }

    QStringList arguments{QStringLiteral("tmkw")};
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    // Declared after the folder and the dialogs, and members are destroyed in reverse order, so
    // the application goes before both even when TearDown has not released it.
    std::unique_ptr<TTmkApp> app;
    TTmkFrame* frame = nullptr;
    TTmkMDIClient* client = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Frame

TEST_F(Ide, MenusItemsKeysHintsAndSeparators) {
    struct Row {
        int id;
        const char* text;
        const char* hint;
    };
    const Row rows[] = {
        {CmNew, "&New\tCtrl+N", "Creates a new file"},
        {CmClose, "&Close\tCtrl+F4", "Closes the active file"},
        {CmSaveAs, "Save &as...", "Saves the active file with a new name"},
        {CmPageSetup, "Page set&up...", "Dislays the Windows Page Setup dialog box"},
        {CmDelete, "De&lete\tDel", "Deletes the selection or character right of the cursor"},
        {CmPreviousError, "&Previous error\tAlt+F7", "Go to the previous assembler message"},
        {CmAssemble, "&Assemble...\tF9", "Begin compiling the main file"},
        {CmTileHorizontal, "Tile &horizontal\tShift+F4", "Tiles open windows horizontally"},
        {CmAbout, "&About", "About the Tamrik application"},
    };
    for (const Row& row : rows) {
        QAction* a = frame->Action(row.id);
        ASSERT_NE(a, nullptr) << row.id;
        EXPECT_EQ(a->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(a->statusTip(), QString::fromLatin1(row.hint));
        // The action's data holds its command id. The separator and tool bar checks depend on this
        // to name the items they find.
        EXPECT_EQ(a->data().toInt(), row.id);
    }
    // The accelerator table.
    const std::pair<int, const char*> keys[] = {{CmSelectAll, "Ctrl+A"},
                                                {CmCopy, "Ctrl+C"},
                                                {CmFind, "Ctrl+F"},
                                                {CmReplace, "Ctrl+H"},
                                                {CmNew, "Ctrl+N"},
                                                {CmOpen, "Ctrl+O"},
                                                {CmPrint, "Ctrl+P"},
                                                {CmSave, "Ctrl+S"},
                                                {CmPaste, "Ctrl+V"},
                                                {CmCut, "Ctrl+X"},
                                                {CmUndo, "Ctrl+Z"},
                                                {CmFindNext, "F3"},
                                                {CmTileHorizontal, "Shift+F4"},
                                                {CmCascade, "Shift+F5"},
                                                {CmPreviousError, "Alt+F7"},
                                                {CmNextError, "Alt+F8"},
                                                {CmAssemble, "F9"},
                                                {CmDelete, "Del"}};
    for (const auto& [id, key] : keys)
        EXPECT_EQ(frame->Action(id)->shortcut(), QKeySequence(QString::fromLatin1(key))) << id;

    const QList<QAction*> menus = frame->menuBar()->actions();
    // An assertion that stops the test, because the loops below index seven entries.
    ASSERT_EQ(menus.size(), 7);
    const char* titles[] = {"&File", "&Edit", "&Search", "&Assemble", "&Options", "&Window", "&Help"};
    const char* hints[] = {"File operations",      "Edit operations",   "Search and error operations",
                           "Assembler operations", "Assembler options", "Window arrangement and selection",
                           "Access online help"};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(menus[k]->text(), QString::fromLatin1(titles[k]));
        EXPECT_EQ(menus[k]->statusTip(), QString::fromLatin1(hints[k]));
    }
    // Separators follow exactly these items (recent files, when there are any, sit before Exit).
    QList<int> before;
    // A separator is identified by the id of the item just before it, so a line between Close and
    // the next item is listed as CmClose. The inner loop starts at 1 because the first item has
    // nothing before it, and hidden separators are passed over.
    for (QAction* m : menus) {
        const QList<QAction*> items = m->menu()->actions();
        for (int k = 1; k < items.size(); ++k)
            if (items[k]->isSeparator() && items[k]->isVisible()) before << items[k - 1]->data().toInt();
    }
    EXPECT_EQ(before, (QList<int>{CmClose, CmSaveAll, CmPageSetup, CmUndo, CmDelete, CmFindNext, CmTabs,
                                  CmTileVertical, CmHelpUsing}));
    // Greyed at start: Save to Page setup, all of Edit and Search.
    for (int id :
         {CmSave, CmSaveAs, CmSaveAll, CmPrint, CmPrintPreview, CmPageSetup, CmUndo, CmCut, CmCopy, CmPaste,
          CmDelete, CmSelectAll, CmFind, CmReplace, CmFindNext, CmPreviousError, CmNextError})
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
    // These commands work without an open editor, so they must not be greyed along with the
    // others.
    for (int id : {CmNew, CmOpen, CmAssemble, CmMainFile, CmFont, CmTabs, CmAbout, CmExit})
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
}

TEST_F(Ide, ToolBarStatusBarAndAbout) {
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("Toolbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Toolbar"));
    QList<int> order;
    // A separator is entered as 0, so one comparison checks the grouping of the buttons as well as
    // their order.
    for (QAction* a : bar->actions())
        order << (a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(order, (QList<int>{24331, 24332, 24333, 24337, 24340, 0,     24321, 24322, 24323, 24324,
                                 0,     24351, 24352, 24353, 24354, 24355, 0,     24381, 0,     2001}));
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
    }
    EXPECT_EQ(Status(), QStringLiteral("Tamrik Meta-Assembler 4.0"));
    // Without an editor the position reads 0:0; the first line and column of an open one read 1:1.
    EXPECT_EQ(app->PositionGadget->text(), QStringLiteral("0:0"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tamrik Meta-Assembler"));
    frame->Action(CmAbout)->trigger();
    EXPECT_EQ(dialogs.abouts, 1);
    Screenshot(frame, QStringLiteral("empty-frame"));
}

TEST_F(Ide, DesktopEntryWrittenAtStartAndRemovedByAnyPrefixOfUnregister) {
    EXPECT_TRUE(QFile::exists(TTmkApp::DesktopEntryPath()));
    EXPECT_TRUE(QFile::exists(TTmkApp::IconPath()));
    EXPECT_TRUE(TTmkApp::DesktopEntryPath().startsWith(dir.path()));
    const std::string entry = ReadText(TTmkApp::DesktopEntryPath());
    // The program path stands in quotes so that a blank in it does not split the command. %F is
    // the desktop entry field for a list of files.
    EXPECT_NE(entry.find("Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\" %F"),
              std::string::npos);
    for (const char* option : {"-u", "-UNREG", "-Unregister"}) {
        // Writes the entry again, since the round before removed it. Without this, the second and
        // third options would pass with nothing left to delete.
        TTmkApp::Get().RegisterFileTypes();
        app.reset();
        app = std::make_unique<TTmkApp>();
        app->Start({QStringLiteral("tmkw"), QString::fromLatin1(option)}, false);
        client = app->MdiClient;
        frame = app->Frame;
        EXPECT_FALSE(QFile::exists(TTmkApp::DesktopEntryPath())) << option;
        EXPECT_FALSE(QFile::exists(TTmkApp::IconPath())) << option;
    }
    app.reset();
    app = std::make_unique<TTmkApp>();
    // -x is no prefix of -unregister, so the entry is written as in a normal start. The members
    // frame and client still point into the destroyed application here, which is why the checks
    // below go through app.
    app->Start({QStringLiteral("tmkw"), QStringLiteral("-x"), Path("named.asm")}, false);
    EXPECT_TRUE(QFile::exists(TTmkApp::DesktopEntryPath()));
    ASSERT_EQ(app->MdiClient->Editors().size(), 1); // a named file opens (and reports its failed read)
    EXPECT_EQ(app->MdiClient->Editors()[0]->FileName(), Path("named.asm"));
    // Guards the call to back(), which is undefined on an empty vector.
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().text, QStringLiteral("File I/O Error. Part file loaded."));
}

// ---------------------------------------------------------------------------------------------------------
// Editor

TEST_F(Ide, NewWindowIsUntitledWithOneEmptyLineAndShowsItsPosition) {
    TTmkEditFile* e = NewEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(client->activeSubWindow()->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(e->Editor().Core.Lines.Count(), 1);
    EXPECT_EQ(app->PositionGadget->text(), QStringLiteral("1:1"));
    Type(e, QStringLiteral("\tX"));
    // The position is the displayed column, not the character count: the tab leads from column 1
    // to 9, X fills 9 and the caret stands at 10. Counted in characters it would be 3.
    EXPECT_EQ(app->PositionGadget->text(), QStringLiteral("1:10")); // tab size 8, fixed pitch
}

// The caret is drawn inverted: two pixels wide while inserting, a character wide in overwrite mode.
TEST_F(Ide, CaretWidthFollowsTheMode) {
    TTmkEditFile* e = NewEditor();
    ASSERT_TRUE(e->hasFocus());
    // Counts the pixels that differ from the background along one row through the middle of the
    // first line. The editor is empty, so the caret is what makes the difference; text on that
    // line would be counted too.
    auto caretWidth = [&] {
        const QImage image = e->viewport()->grab().toImage();
        const int y = e->Editor().Metrics().LineHeight() / 2;
        const QColor base = e->palette().color(QPalette::Active, QPalette::Base);
        int width = 0;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != base) ++width;
        return width;
    };
    EXPECT_EQ(caretWidth(), 2);
    Key(e, Qt::Key_Insert);
    EXPECT_EQ(app->OverwriteIndicator->text(), QStringLiteral("OVR"));
    EXPECT_EQ(caretWidth(), e->Editor().Metrics().CharWidth());
    Key(e, Qt::Key_Insert);
    EXPECT_EQ(app->OverwriteIndicator->text(), QString());
}

TEST_F(Ide, TypingAndUndoThroughTheMenuKeys) {
    TTmkEditFile* e = NewEditor();
    Type(e, QStringLiteral("LDA #1\nRTS"));
    EXPECT_EQ(Text(e), "LDA #1\nRTS");
    EXPECT_TRUE(frame->Action(CmUndo)->isEnabled());
    // One backspace takes away the S, and a single undo must bring back just that letter and not
    // the typing before it.
    Key(e, Qt::Key_Backspace);
    EXPECT_EQ(Text(e), "LDA #1\nRT");
    Key(e, Qt::Key_Z, Qt::ControlModifier); // the accelerator, through the frame's action
    EXPECT_EQ(Text(e), "LDA #1\nRTS");
    // Runs until the command is greyed, so the test does not depend on how many keystrokes are
    // grouped into one undo step.
    while (frame->Action(CmUndo)->isEnabled())
        Key(e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(e), "");
    // Undoing back to the start also clears the modified mark, so closing the window would not ask
    // about saving.
    EXPECT_FALSE(e->Editor().Core.Modified);
    // Control characters are not text; Tab is.
    Key(e, Qt::Key_Escape);
    Key(e, Qt::Key_Tab);
    EXPECT_EQ(Text(e), "\t");
}

TEST_F(Ide, ShiftKeysSelectAndPlainKeysCollapse) {
    TTmkEditFile* e = NewEditor();
    Type(e, QStringLiteral("line0\nline1\nabcdefgh\n"));
    // Writing the caret directly leaves the selection where it was, so the selection is collapsed
    // onto the new place before the Shift keys extend it.
    e->Editor().Core.Caret = e->Editor().Core.MakePos(2, 4);
    e->Editor().Core.CollapseSelection();
    Key(e, Qt::Key_Right, Qt::ShiftModifier, 3);
    EXPECT_EQ(e->Editor().Core.SelStart, e->Editor().Core.MakePos(2, 4));
    EXPECT_EQ(e->Editor().Core.SelEnd, e->Editor().Core.MakePos(2, 7));
    EXPECT_TRUE(frame->Action(CmCopy)->isEnabled());
    // Four steps left from column 7 cross the anchor at 4 and end at 3. The selection turns over,
    // yet start and end stay in text order: 3 to 4, which is the letter d deleted next.
    Key(e, Qt::Key_Left, Qt::ShiftModifier, 4);
    EXPECT_EQ(e->Editor().Core.SelStart, e->Editor().Core.MakePos(2, 3));
    EXPECT_EQ(e->Editor().Core.SelEnd, e->Editor().Core.MakePos(2, 4));
    Key(e, Qt::Key_Delete); // the Delete command removes the selection
    EXPECT_EQ(Text(e), "line0\nline1\nabcefgh\n");
    Key(e, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(e->Editor().Core.SelEnd, e->Editor().Core.EndOfText());
    Key(e, Qt::Key_Home);
    EXPECT_FALSE(e->Editor().Core.HasSelection());
    EXPECT_FALSE(frame->Action(CmCopy)->isEnabled());
}

TEST_F(Ide, MouseDragSelectsAndDoubleClickTakesAWord) {
    TTmkEditFile* e = NewEditor();
    Type(e, QStringLiteral("START: LDA VALUE\nSECOND line\n"));
    QWidget* view = e->viewport();
    // Column 7 is the L of LDA. The drag ends on the next line at column 3, so the selection spans
    // a line end and the caret stays at the point of release.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, PointOf(e, 0, 7));
    QTest::mouseMove(view, PointOf(e, 1, 3));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, PointOf(e, 1, 3));
    EXPECT_EQ(e->Editor().Core.SelStart, e->Editor().Core.MakePos(0, 7));
    EXPECT_EQ(e->Editor().Core.SelEnd, e->Editor().Core.MakePos(1, 3));
    EXPECT_EQ(e->Editor().Core.Caret, e->Editor().Core.MakePos(1, 3));
    // Dragging backwards ends with the selection in text order.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, PointOf(e, 1, 2));
    QTest::mouseMove(view, PointOf(e, 0, 1));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, PointOf(e, 0, 1));
    EXPECT_EQ(e->Editor().Core.SelStart, e->Editor().Core.MakePos(0, 1));
    EXPECT_EQ(e->Editor().Core.SelEnd, e->Editor().Core.MakePos(1, 2));
    // A real double click is preceded by a single one, so both are sent. Column 12 is the A of
    // VALUE, whose V stands at 11, which shows that the word is extended to the left as well as to
    // the right.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PointOf(e, 0, 12));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, PointOf(e, 0, 12));
    EXPECT_EQ(e->Editor().SelectionText("\n"), "VALUE");
}

TEST_F(Ide, CloseAsksToSaveAndKeepsTheWindowOnCancel) {
    TTmkEditFile* e = NewEditor();
    Type(e, QStringLiteral("x"));
    dialogs.answers = {TAnswer::Cancel};
    frame->Command(CmClose);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("File has changed! Do you want to save the changes?"));
    EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("Untitled"));
    EXPECT_EQ(dialogs.asked[0].icon, tmk::TMessageIcon::Question);
    EXPECT_EQ(client->subWindowList().size(), 1);
    // Yes with a cancelled name: the changes would be lost, so the window stays.
    dialogs.answers = {TAnswer::Yes};
    // The files queue is empty, so the save dialog counts as cancelled.
    frame->Command(CmClose);
    // Lets a close that was only queued take effect, so the count of windows below is the final
    // one.
    QApplication::processEvents();
    EXPECT_EQ(client->subWindowList().size(), 1);
    // Yes with a name: saved, then closed.
    dialogs.answers = {TAnswer::Yes};
    dialogs.files = {Path("saved.asm")};
    frame->Command(CmClose);
    QApplication::processEvents();
    EXPECT_EQ(client->subWindowList().size(), 0);
    EXPECT_EQ(ReadText(Path("saved.asm")), "x\n");
    // Opened and closed again, it is the first recent file, and the File menu opens it.
    client->OpenFile(Path("saved.asm"));
    frame->Command(CmClose);
    QApplication::processEvents();
    EXPECT_EQ(client->subWindowList().size(), 0);
    ASSERT_NE(frame->Action(CmRecentFirst), nullptr);
    EXPECT_EQ(frame->Action(CmRecentFirst)->text(), QStringLiteral("&1 ") + Path("saved.asm"));
    frame->Action(CmRecentFirst)->trigger();
    ASSERT_NE(client->ActiveEditor(), nullptr);
    EXPECT_EQ(Text(client->ActiveEditor()), "x");
}

TEST_F(Ide, TabsAcceptTwoToSixteenAndRefuseTheRest) {
    TTmkEditFile* e = NewEditor();
    // The values just outside each limit and a text that is no number get the same message, and
    // the old size of 8 stays in force.
    for (const char* bad : {"1", "17", "abc"}) {
        dialogs.inputs = {QString::fromLatin1(bad)};
        frame->Command(CmTabs);
        ASSERT_FALSE(dialogs.asked.empty());
        EXPECT_EQ(dialogs.asked.back().text, QStringLiteral("Tab length must be 2 to 16 characters"));
        EXPECT_EQ(dialogs.asked.back().caption, QStringLiteral("Tab Error"));
        EXPECT_EQ(app->TabSize, 8);
    }
    // The starting text is still 8 on the third attempt, so no refused value was kept.
    EXPECT_EQ(dialogs.titles.back(),
              QStringLiteral("Set Tab Length|Choose tab length from 2 to 16 characters!|8"));
    EXPECT_EQ(dialogs.inputLength, 8); // the 9-byte buffer
    for (int good : {2, 16}) {
        dialogs.inputs = {QString::number(good)};
        frame->Command(CmTabs);
        EXPECT_EQ(app->TabSize, good);
        // The window that is already open must take the new size too, not just windows created
        // later.
        EXPECT_EQ(e->Editor().TabSize, good);
    }
}

TEST_F(Ide, FontDialogStartsFromTheEditorFontThenTheLastChoice) {
    TTmkEditFile* e = NewEditor();
    QFont big(QStringLiteral("Courier New"));
    big.setPixelSize(24);
    dialogs.nextFont = big;
    frame->Command(CmFont);
    EXPECT_EQ(dialogs.fontShown.pixelSize(), 13);
    EXPECT_EQ(app->EditorFont.pixelSize(), 24);
    EXPECT_GE(e->Editor().Metrics().LineHeight(), 24);
    // With no choice queued the dialog is cancelled. The second call is made just to see which
    // font it starts from.
    dialogs.nextFont.reset();
    frame->Command(CmFont);
    EXPECT_EQ(dialogs.fontShown.pixelSize(), 24);
}

TEST_F(Ide, DroppedFilesOpenInOrder) {
    WriteText(Path("a.asm"), "A\n");
    WriteText(Path("b.asm"), "B\n");
    // The events hold a pointer to this object and do not own it, so it has to live until both
    // have been sent.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("a.asm")), QUrl::fromLocalFile(Path("b.asm"))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    const QList<TTmkEditFile*> editors = client->Editors();
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors[0]->FileName(), Path("a.asm"));
    EXPECT_EQ(editors[1]->FileName(), Path("b.asm"));
    // The recent list has the newest file first, and b.asm was opened last.
    EXPECT_EQ(QString::fromStdString(app->RecentFiles.Names()[0]), Path("b.asm"));
}

// ---------------------------------------------------------------------------------------------------------
// The MDI client's windows

TEST_F(Ide, NewWindowsCascadeAtThreeQuartersOfTheClientArea) {
    NewEditor();
    NewEditor();
    // In creation order an index means the order of opening, whatever window is active or on top.
    const QList<QMdiSubWindow*> w = client->subWindowList(QMdiArea::CreationOrder);
    const QSize area = client->viewport()->size();
    EXPECT_EQ(w[0]->geometry(), QRect(0, 0, area.width() * 3 / 4, area.height() * 3 / 4));
    EXPECT_EQ(w[1]->size(), w[0]->size());
    EXPECT_GT(w[1]->x(), 0);
    EXPECT_EQ(w[1]->x(), w[1]->y());
    // A maximised active window makes the next one maximised too.
    w[1]->showMaximized();
    NewEditor();
    EXPECT_TRUE(client->activeSubWindow()->isMaximized());
}

TEST_F(Ide, WindowMenuListsTheOpenWindowsAndActivatesThem) {
    // An ampersand in a menu text marks the shortcut letter, so the name has to appear with it
    // doubled to be shown as written.
    WriteText(Path("r&d.asm"), "X\n");
    client->OpenFile(Path("r&d.asm"));
    NewEditor();
    NewEditor();
    frame->UpdateWindowList();
    // Collects the entries below Close All in the Window menu, with a star in front of the checked
    // one, so order, text and active window are compared together.
    auto listed = [&] {
        QStringList texts;
        bool below = false;
        for (QAction* a : frame->WindowMenu()->actions()) {
            if (below && !a->isSeparator())
                texts << (a->isChecked() ? QStringLiteral("*") : QString()) + a->text();
            // Set after the item was tested, so Close All itself is not listed.
            if (a == frame->Action(CmCloseAll)) below = true;
        }
        return texts;
    };
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("&1 ") + Path("r&&d.asm"), QStringLiteral("&2 Untitled"),
                                     QStringLiteral("*&3 Untitled")}));
    QList<QMdiSubWindow*> w = client->subWindowList(QMdiArea::CreationOrder);
    w[0]->showMinimized();
    frame->findChild<QAction*>(QStringLiteral("window1"))->trigger();
    EXPECT_EQ(client->activeSubWindow(), w[0]);
    EXPECT_FALSE(w[0]->isMinimized()); // an iconic window is restored
    frame->UpdateWindowList();
    EXPECT_TRUE(listed()[0].startsWith(QLatin1Char('*')));

    // Beyond nine windows: the first nine, the active one in the ninth place, and More Windows.
    for (int k = 0; k < 8; ++k)
        NewEditor();
    // Fetched again because the earlier list is a copy made when there were three windows.
    w = client->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(w.size(), 11);
    frame->UpdateWindowList();
    QStringList texts = listed();
    ASSERT_EQ(texts.size(), 10);
    // The eleventh window is the active one. It takes the ninth place so that the checked window
    // is always visible in the short list.
    EXPECT_EQ(texts[8], QStringLiteral("*&9 Untitled"));
    EXPECT_EQ(texts[9], QStringLiteral("&More Windows..."));
    // Rows count from 0, so this picks the second window. The dialog must open on row 10, the
    // active eleventh window.
    dialogs.nextItem = 1;
    frame->findChild<QAction*>(QStringLiteral("moreWindows"))->trigger();
    EXPECT_EQ(dialogs.titles.back(), QStringLiteral("Select Window"));
    EXPECT_EQ(dialogs.itemsShown.size(), 11);
    EXPECT_EQ(dialogs.itemFirst, 10);
    EXPECT_EQ(client->activeSubWindow(), w[1]);
    // The list goes with the last window.
    client->ForgetChildren();
    for (QMdiSubWindow* child : w)
        child->close();
    QApplication::processEvents();
    frame->UpdateWindowList();
    EXPECT_TRUE(listed().isEmpty());
    // The line above the list has to go together with its entries, or the menu would end in a
    // separator.
    EXPECT_FALSE(frame->WindowMenu()->actions().back()->isSeparator());
}

TEST_F(Ide, TileCascadeAndArrangeIcons) {
    for (int k = 0; k < 2; ++k)
        NewEditor();
    QList<QMdiSubWindow*> w = client->subWindowList(QMdiArea::CreationOrder);
    const QRect area = client->viewport()->rect();
    frame->Command(CmTileHorizontal); // one above the other, full width
    EXPECT_EQ(w[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    // The second window gets what is left after the halving, so an odd height leaves no gap: 501
    // rows are split into 250 and 251.
    EXPECT_EQ(w[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2));
    frame->Command(CmTileVertical); // side by side, full height
    EXPECT_EQ(w[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(w[1]->geometry().left(), area.width() / 2);
    frame->Command(CmCascade);
    EXPECT_LT(w[0]->pos().x(), w[1]->pos().x());
    EXPECT_LT(w[0]->pos().y(), w[1]->pos().y());

    // Five windows: a grid of two lanes holding two and three, covering the area without overlap.
    for (int k = 0; k < 3; ++k)
        NewEditor();
    w = client->subWindowList(QMdiArea::CreationOrder);
    for (int command : {CmTileHorizontal, CmTileVertical}) {
        frame->Command(command);
        // No two windows overlap, so when their areas add up to the client area, they fill it
        // exactly. A gap would make the sum too small.
        int covered = 0;
        for (int a = 0; a < 5; ++a) {
            covered += w[a]->width() * w[a]->height();
            for (int b = a + 1; b < 5; ++b)
                EXPECT_FALSE(w[a]->geometry().intersects(w[b]->geometry())) << command << a << b;
        }
        EXPECT_EQ(covered, area.width() * area.height()) << command;
    }
    frame->Command(CmTileVertical);
    EXPECT_EQ(w[0]->width(), area.width() / 2); // the first row holds two
    EXPECT_EQ(w[2]->width(), area.width() / 3); // the second three

    // Icons go along the bottom, side by side; tiling then leaves their row free.
    w[3]->showMinimized();
    w[4]->showMinimized();
    // Moved away from the bottom first, so that the next command has something to put right.
    w[3]->move(200, 10);
    frame->Command(CmArrangeIcons);
    // QRect::bottom() is the last row inside the rectangle, so equal values mean that the icon
    // touches the lower edge.
    EXPECT_EQ(w[3]->geometry().bottom(), area.bottom());
    EXPECT_EQ(w[3]->x(), 0);
    EXPECT_EQ(w[4]->x(), w[3]->width());
    EXPECT_EQ(w[4]->geometry().bottom(), area.bottom());
    frame->Command(CmTileHorizontal);
    for (int k = 0; k < 3; ++k)
        EXPECT_LE(w[k]->geometry().bottom(), w[3]->geometry().top() - 1) << k;
}

TEST_F(Ide, CloseAllAsksEveryWindowFirstAndClosesNoneWhenOneRefuses) {
    WriteText(Path("a.asm"), "A\n");
    client->OpenFile(Path("a.asm"));
    TTmkEditFile* a = client->ActiveEditor();
    Type(a, QStringLiteral("1"));
    TTmkEditFile* b = NewEditor();
    Type(b, QStringLiteral("2"));
    NewEditor(); // unchanged: not asked
    // The first window is saved on Yes, and the second one's Cancel stops the whole command, so
    // saving happens before it is known whether the windows may close.
    dialogs.answers = {TAnswer::Yes, TAnswer::Cancel};
    frame->Command(CmCloseAll);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(client->subWindowList().size(), 3); // none closed, the first one saved
    EXPECT_EQ(ReadText(Path("a.asm")), "1A\n");
    // One answer is enough: the first window was saved in the round before and the third was never
    // changed, so just the second still asks.
    dialogs.answers = {TAnswer::No};
    frame->Command(CmCloseAll);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.asked.size(), 3u);
    EXPECT_TRUE(client->subWindowList().isEmpty());
    EXPECT_FALSE(frame->Action(CmCloseAll)->isEnabled());
    EXPECT_FALSE(frame->Action(CmSaveAll)->isEnabled());
}

// ---------------------------------------------------------------------------------------------------------
// File commands

TEST_F(Ide, OpenTakesOneFileAndOpensTheSameFileTwiceInTwoWindows) {
    WriteText(Path("p.asm"), "NOP\n");
    dialogs.files = {Path("p.asm"), Path("p.asm")};
    frame->Command(CmOpen);
    frame->Command(CmOpen);
    EXPECT_EQ(dialogs.titles, (QStringList{QString(), QString()})); // the dialog's own title
    EXPECT_EQ(dialogs.filters.value(0), TTmkApp::kFileFilter + QStringLiteral("|asm"));
    ASSERT_EQ(client->Editors().size(), 2);
    EXPECT_EQ(client->Editors()[0]->FileName(), client->Editors()[1]->FileName());
    EXPECT_EQ(client->activeSubWindow()->windowTitle(), Path("p.asm"));
    // Opening a file again does not add a second entry to the recent list.
    EXPECT_EQ(app->RecentFiles.Names().size(), 1u);
    frame->Command(CmOpen); // cancelled
    EXPECT_EQ(client->Editors().size(), 2);
}

TEST_F(Ide, SaveAllWritesEveryWindowAndAsksANameForAnUntitledOne) {
    WriteText(Path("same.asm"), "A\r\nB\r\n");
    client->OpenFile(Path("same.asm"));
    TTmkEditFile* untitled = NewEditor();
    Type(untitled, QStringLiteral("NEW"));
    // With the file gone, finding it again proves that Save all wrote an unchanged window. Its
    // "\r\n" line ends must come back too.
    QFile::remove(Path("same.asm")); // unchanged, yet written back
    dialogs.files = {Path("new.asm")};
    frame->Command(CmSaveAll);
    EXPECT_EQ(dialogs.titles, QStringList{QStringLiteral("save")});
    EXPECT_EQ(ReadText(Path("same.asm")), "A\r\nB\r\n");
    EXPECT_EQ(ReadText(Path("new.asm")), "NEW\n");
    EXPECT_EQ(client->activeSubWindow()->windowTitle(), Path("new.asm"));
    EXPECT_FALSE(frame->Action(CmSave)->isEnabled()); // nothing modified now
    Type(untitled, QStringLiteral("!"));
    EXPECT_TRUE(frame->Action(CmSave)->isEnabled());
    Key(untitled, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadText(Path("new.asm")), "NEW!\n");
    EXPECT_FALSE(frame->Action(CmUndo)->isEnabled()); // no undo reaches back beyond a save
}

TEST_F(Ide, MainFileDialogAndItsCancel) {
    frame->Command(CmMainFile);
    // Cancelled with nothing chosen before, so the name is still the initial pattern.
    EXPECT_EQ(client->MainFileName, QStringLiteral("*.ASM"));
    EXPECT_EQ(dialogs.titles.value(0), QStringLiteral("Select Main Assembly File"));
    // The last bar is the one the scripted dialog puts in front of the suffix, which is empty
    // here.
    EXPECT_EQ(dialogs.filters.value(0), QStringLiteral("Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*||"));
    dialogs.files = {Path("m.asm")};
    frame->Command(CmMainFile);
    EXPECT_EQ(client->MainFileName, Path("m.asm"));
}

// ---------------------------------------------------------------------------------------------------------
// Assembling and the messages

class Assembly : public Ide {
  protected:
    void SetUp() override {
        // The temporary folder and the application come first, since Path() below depends on the
        // folder.
        Ide::SetUp();
        // Two errors in the include file: line 3 column 13 (after a tab), line 4 column 15.
        WriteText(Path("main.asm"),
                  "; main\n        ORG 100H\nSTART:  DFB 1, 2, 3\n        INCL \"inc.asm\"\n"
                  "        DWL START\n        END START\n");
        WriteText(Path("inc.asm"), "; include\n\tDFB 4\n\tDWL NOWHERE\n        DFB 300\n");
    }
    // Runs F9 and answers the dialog: press Assemble (or Cancel), note the fields, press OK.
    void Assemble(bool press = true) {
        fields.clear();
        bool seen = false;
        // The dialog runs its own modal loop; a timer inside it answers, and gives up after a while.
        QTimer poll;
        // The timer gives up after about 500 ticks of 10 ms, roughly five seconds, so it does not
        // keep polling when no dialog appears.
        int tries = 0;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Ticks that arrive before the dialog is up, or while some other modal window is, find
            // a null pointer here and wait for the next one.
            auto* dialog = qobject_cast<TTmkDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                if (++tries > 500) poll.stop();
                return;
            }
            // Stopped before anything is clicked: the steps below may process events, and another
            // tick would then answer the same dialog twice.
            poll.stop();
            seen = true;
            Screenshot(dialog, QStringLiteral("assembling-ready"));
            // Centred on the screen (give or take the frame's border), not on the frame.
            const QPoint centre = dialog->screen()->availableGeometry().center();
            EXPECT_LE((dialog->geometry().center() - centre).manhattanLength(), 8);
            if (!press) {
                // Button 2 is Cancel. The fields stay empty on this path because no run takes
                // place.
                dialog->Button(2)->click();
                return;
            }
            // The click returns after the run has finished, so the buttons and fields can be read
            // at once. By then OK has taken the place of Cancel.
            dialog->Button(TTmkDialog::kAssembleButton)->click();
            EXPECT_TRUE(dialog->Button(1)->isVisibleTo(dialog));
            EXPECT_FALSE(dialog->Button(2)->isVisibleTo(dialog));
            // Copied before OK is pressed, because the dialog is over after that and the tests
            // look at the values later.
            for (int id = 208; id <= 215; ++id)
                fields[id] = dialog->Field(id)->text().trimmed();
            Screenshot(dialog, QStringLiteral("assembling-done"));
            dialog->Button(1)->click();
        });
        // Must be running before the key is sent: the key click does not return until the dialog
        // has been closed from inside the timer.
        poll.start();
        QTest::keyClick(frame, Qt::Key_F9);
        // Fails when F9 led to no dialog, which would otherwise show up just as empty fields.
        EXPECT_TRUE(seen);
        // The frame has to be active again, or the error keys the tests send next would not reach
        // its shortcuts.
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    std::map<int, QString> fields;
};

TEST_F(Assembly, F9SavesRunsShowsTotalsAndGoesToTheFirstError) {
    client->OpenFile(Path("main.asm"));
    TTmkEditFile* main = client->ActiveEditor();
    // An unsaved third error in the main file: the run must see it.
    main->Editor().Core.Caret = main->Editor().Core.MakePos(4, 0);
    main->Editor().Core.CollapseSelection();
    Type(main, QStringLiteral("        DFB MISSING\n"));
    client->OpenFile(Path("inc.asm"))->showMinimized(); // an open window is found, whatever its case
    client->setActiveSubWindow(client->subWindowList(QMdiArea::CreationOrder)[0]);
    dialogs.files = {Path("main.asm")}; // the main file, asked for on the first F9
    Assemble();
    EXPECT_EQ(dialogs.titles.value(0), QStringLiteral("Select Main Assembly File"));
    EXPECT_EQ(ReadText(Path("main.asm")),
              "; main\n        ORG 100H\nSTART:  DFB 1, 2, 3\n        INCL \"inc.asm\"\n"
              "        DFB MISSING\n        DWL START\n        END START\n");
    // Field 208 shows the pass number, and the run ends in the second pass.
    EXPECT_EQ(fields[208], QStringLiteral("2"));
    EXPECT_EQ(fields[209], Path("main.asm").toUpper());
    EXPECT_EQ(fields[210], Path("main.asm").toUpper()); // back in the main file at the end
    EXPECT_EQ(fields[212], QStringLiteral("11"));       // 7 lines of main, 4 of the include
    EXPECT_EQ(fields[214], QStringLiteral("3"));
    EXPECT_EQ(LastErrorCount, 3);
    EXPECT_TRUE(QFile::exists(Path("main.LST")));
    EXPECT_TRUE(QFile::exists(Path("main.HEX")));
    EXPECT_EQ(QString::fromStdString(ErrorFileName), Path("main.ERR"));

    // Message 1: the include file, line 3, column 13 (the tab counts to column 9).
    TTmkEditFile* inc = client->ActiveEditor();
    ASSERT_NE(inc, nullptr);
    EXPECT_EQ(inc->FileName(), Path("inc.asm"));
    EXPECT_EQ(client->Editors().size(), 2);
    EXPECT_EQ(Status(), QStringLiteral("Message #1: Error 40 - Undefined label.  <Ctrl+F1> for Help"));
    EXPECT_EQ(app->HelpContext, 140);
    // The message gives a displayed column and the caret takes a character index. In the line the
    // tab is character 0 and DWL is 1 to 3, so the N at column 13 is character 5.
    EXPECT_EQ(inc->Editor().Core.Caret, inc->Editor().Core.MakePos(2, 5));
    EXPECT_EQ(inc->Editor().SelectionText("\n"), "N");
    EXPECT_TRUE(frame->Action(CmNextError)->isEnabled());

    frame->resize(900, 620);
    client->Tile(Qt::Vertical);
    Screenshot(frame, QStringLiteral("frame-after-assembly"));

    Key(frame, Qt::Key_F8, Qt::AltModifier);
    EXPECT_EQ(Status(),
              QStringLiteral("Message #2: Error 36 - Operand not in specified range.  <Ctrl+F1> for Help"));
    // This line has no tab, so column 15 is simply character 14, the last digit of 300.
    EXPECT_EQ(inc->Editor().Core.Caret, inc->Editor().Core.MakePos(3, 14));
    Key(frame, Qt::Key_F8, Qt::AltModifier);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Message #3: Error 40")));
    EXPECT_EQ(client->ActiveEditor(), main);
    // Eight blanks and "DFB " come before the operand, so its M is character 12. The main file's
    // error comes last although the window was opened first, because the include stands above it
    // in the source.
    EXPECT_EQ(main->Editor().Core.Caret, main->Editor().Core.MakePos(4, 12));
    EXPECT_EQ(main->Editor().SelectionText("\n"), "M");
    Key(frame, Qt::Key_F8, Qt::AltModifier); // at the end: the last message again
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Message #3:")));
    // From message 3 the key goes back to 2 and then 1, and a further press stays on message 1
    // instead of wrapping round.
    for (int expected : {2, 1, 1}) {
        Key(frame, Qt::Key_F7, Qt::AltModifier);
        EXPECT_TRUE(Status().startsWith(QStringLiteral("Message #%1:").arg(expected))) << expected;
    }
    EXPECT_EQ(client->ActiveEditor(), inc);
    EXPECT_EQ(client->Editors().size(), 2); // nothing was opened twice
}

// An include named with a relative folder keeps that folder in the error file; the messages are found
// beside the main file even when the program was started somewhere else.
TEST_F(Assembly, RelativeIncludeFolderIsTakenFromTheMainFilesFolder) {
    QDir(dir.path()).mkpath(QStringLiteral("Sub"));
    WriteText(Path("rel.asm"), "        INCL \"Sub/inc.asm\"\n        END\n");
    WriteText(Path("Sub/inc.asm"), "; include\n\tDFB 4\n\tDWL NOWHERE\n");
    QTemporaryDir elsewhere;
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const QString started = QDir::currentPath();
    // From here on a relative name looked up in the current folder would not be found, so finding
    // the include proves that the main file's folder was used.
    QDir::setCurrent(elsewhere.path());
    client->OpenFile(Path("Sub/inc.asm"));
    NewEditor(); // the include's window is not the active one
    client->MainFileName = Path("rel.asm");
    Assemble();
    // The error file holds the name in capitals while the folder on disk is called Sub, so the
    // search for the file has to ignore case.
    EXPECT_EQ(ReadText(Path("rel.ERR")).substr(0, 12), "SUB/INC.ASM(");
    EXPECT_EQ(client->Editors().size(), 2); // the open window, not a new one
    TTmkEditFile* inc = client->ActiveEditor();
    ASSERT_NE(inc, nullptr);
    EXPECT_EQ(inc->FileName(), Path("Sub/inc.asm"));
    EXPECT_EQ(inc->Editor().Core.Caret, inc->Editor().Core.MakePos(2, 5));
    // Closed, it is opened again from the main file's folder, under its real name.
    client->ForgetChildren();
    for (QMdiSubWindow* child : client->subWindowList())
        child->close();
    QApplication::processEvents();
    // The run gave a single message, so going back from it shows the same one again, and its
    // window has to be opened anew.
    Key(frame, Qt::Key_F7, Qt::AltModifier);
    ASSERT_EQ(client->Editors().size(), 1);
    EXPECT_EQ(client->ActiveEditor()->FileName(), Path("Sub/inc.asm"));
    EXPECT_EQ(Text(client->ActiveEditor()), "; include\n\tDFB 4\n\tDWL NOWHERE");
    EXPECT_EQ(client->ActiveEditor()->Editor().SelectionText("\n"), "N");
    QDir::setCurrent(started);
}

TEST_F(Assembly, CancelRunsNothingAndLeavesTheMessagesOff) {
    client->MainFileName = Path("main.asm");
    // A count above zero is what an earlier run would have left, so the test shows that cancelling
    // clears it and greys both error commands.
    LastErrorCount = 5; // an earlier run had messages
    Assemble(false);
    EXPECT_EQ(LastErrorCount, 0);
    EXPECT_FALSE(QFile::exists(Path("main.LST")));
    EXPECT_FALSE(QFile::exists(Path("main.ERR")));
    EXPECT_FALSE(frame->Action(CmNextError)->isEnabled());
    EXPECT_FALSE(frame->Action(CmPreviousError)->isEnabled());
    EXPECT_TRUE(client->Editors().isEmpty());
}

TEST_F(Assembly, NoMainFileChosenMeansNoDialog) {
    TTmkEditFile* e = NewEditor();
    Type(e, QStringLiteral("x"));
    dialogs.files = {Path("untitled.asm")}; // the save-as for the untitled window; then no main file
    bool dialogShown = false;
    // Should a dialog open after all, this fires inside its modal loop and closes it, so the test
    // fails instead of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            dialogShown = true;
            w->close();
        }
    });
    frame->Command(CmAssemble);
    // Without a dialog the timer is still waiting. It runs here while the local flag it refers to
    // still exists.
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(ReadText(Path("untitled.asm")), "x\n");
    EXPECT_EQ(dialogs.titles,
              (QStringList{QStringLiteral("save"), QStringLiteral("Select Main Assembly File")}));
}

TEST_F(Assembly, ScreenshotOfTwoEditorsWithASelection) {
    client->OpenFile(Path("main.asm"));
    client->OpenFile(Path("inc.asm"));
    client->Tile(Qt::Horizontal);
    TTmkEditFile* e = client->ActiveEditor();
    QTest::mousePress(e->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(e, 1, 1));
    QTest::mouseMove(e->viewport(), PointOf(e, 2, 6));
    QTest::mouseRelease(e->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(e, 2, 6));
    // The drag starts after the tab and ends before character 6, so the end is exclusive: the tab,
    // "DWL " and the N are characters 0 to 5.
    EXPECT_EQ(e->Editor().SelectionText("\n"), "DFB 4\n\tDWL N");
    Screenshot(frame, QStringLiteral("two-editors-selection"));
}

} // namespace

// The tests need a QApplication that exists before the first widget and lasts until the last test,
// so the program has its own main function.
int main(int argc, char** argv) {
    // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Registers the compiled-in resources by hand, as Qt requires when they are linked from a
    // static library. It has to come before a test looks at the icons.
    Q_INIT_RESOURCE(tmkw);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
