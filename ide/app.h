// The application object and the main frame: start-up, the settings every editor shares, the recent
// files, the file association, and the frame with its menus, tool bar and status bar.
#pragma once

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "output_names.h"

class QAction;
class QLabel;
class QMenu;
class TTmkEditFile;
class TTmkFrame;
class TTmkMDIClient;

class TTmkApp {
  public:
    static inline const QString kName = QStringLiteral("Tamrik Meta-Assembler");
    static inline const QString kFileFilter = QStringLiteral(
        "Assembler Files (*.asm)|*.asm|List Files (*.lst)|*.lst|Hex Files (*.hex)|*.hex|Table Files "
        "(*.tbl)|*.tbl|All Files (*.*)|*.*|");

    TTmkApp();
    ~TTmkApp();
    TTmkApp(const TTmkApp&) = delete;
    TTmkApp& operator=(const TTmkApp&) = delete;
    static TTmkApp& Get();

    // Builds the frame, then handles the command line: "-u..." removes the file association, otherwise
    // it is written; the other arguments are files to open. Interactive: the splash picture first, and
    // the frame shown maximised before the files open (tests show the frame themselves).
    void Start(const QStringList& arguments, bool interactive);

    void AddRecentFile(const QString& name);
    void OpenRecentFile(int commandId);
    void ShowAbout();
    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The association: a desktop entry and an icon below $XDG_DATA_HOME (~/.local/share by default).
    static QString DataHome();
    static QString DesktopEntryPath();
    static QString IconPath();
    void RegisterFileTypes();
    void UnregisterFileTypes();

    QFont EditorFont;
    int TabSize = 8;
    int HelpContext = 0;
    int PrintingCount = 0;
    tmk::TRecentFiles RecentFiles;
    TTmkFrame* Frame = nullptr;
    TTmkMDIClient* MdiClient = nullptr;
    QLabel* StatusBar = nullptr; // the message field of the status bar
    QLabel* PositionGadget = nullptr;
    QLabel* OverwriteIndicator = nullptr;
};

class TTmkFrame final : public QMainWindow {
    Q_OBJECT
  public:
    explicit TTmkFrame(TTmkApp& app);
    ~TTmkFrame() override;

    QAction* Action(int command) const { return actions_.value(command); }
    QList<int> CommandIds() const { return actions_.keys(); }
    bool IsCommandEnabled(int command) const;
    void Command(int command);
    void UpdateCommands();
    void UpdateRecentFiles();
    void UpdateWindowList();
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* WindowMenu() const { return windowMenu_; }
    static constexpr qsizetype kListedWindows = 9;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QAction* MakeAction(int command, const QString& text, const QString& key, const QString& hint);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void EditorActivated();
    void MoreWindows();

    TTmkApp& app_;
    QHash<int, QAction*> actions_;
    QMenu* fileMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowActions_;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    TTmkEditFile* watched_ = nullptr;
};

// Draws one of our SVG pictures from the resources at a given size.
QPixmap RenderPicture(const QString& resource, const QSize& size);
