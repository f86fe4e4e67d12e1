// The main frame's client: the editor windows and the commands that act on all of them or on the
// assembler: New, Open, Save all, the main file, Assemble, Previous and Next error, Font and Tabs.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

class TTmkEditFile;

class TTmkMDIChild final : public QMdiSubWindow {
    Q_OBJECT
  public:
    // Without an editor the child makes a new, untitled one.
    explicit TTmkMDIChild(TTmkEditFile* editor = nullptr, QWidget* parent = nullptr);
    TTmkEditFile* Editor() const;
    void Forget() { closeAsked_ = true; } // the close check has been answered already

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool closeAsked_ = false;
};

class TTmkMDIClient final : public QMdiArea {
    Q_OBJECT
  public:
    explicit TTmkMDIClient(QWidget* parent = nullptr);

    static constexpr int kTabTextLength = 8; // the tab dialog's text, as its 9-byte buffer holds it

    int MessageNumber = 0;                          // 1-based number of the message last shown
    QString MainFileName = QStringLiteral("*.ASM"); // "*" first: none chosen yet

    TTmkEditFile* ActiveEditor() const;
    QList<TTmkEditFile*> Editors() const; // in the order the windows were made

    bool DoCommand(int command); // true when the client handles it
    bool CanShowMessages() const;

    TTmkMDIChild* NewFile();
    TTmkMDIChild* OpenFile(const QString& name);
    void OpenCommand();
    void SaveAllCommand();
    void SelectMainFile();
    void AssembleCommand();
    void ShowMessage(int direction);
    void FontCommand();
    void TabsCommand();

    // The Window menu's commands. Tile: Vertical stacks the windows one above the other ("Tile
    // horizontal"), Horizontal puts them side by side ("Tile vertical").
    void Tile(Qt::Orientation stacking);
    void ArrangeIcons();
    bool CloseAll();                          // false when a window refused, and then none has closed
    void ActivateChild(QMdiSubWindow* child); // an iconic window is restored
    void ForgetChildren();

  private:
    TTmkMDIChild* AddChild(TTmkEditFile* editor);
    QRect DefaultGeometry(const QMdiSubWindow* child) const;
    int IconHeight() const;
    void ApplySettingsEverywhere();

    QFont fontData_;
    bool fontPrepared_ = false;
};
