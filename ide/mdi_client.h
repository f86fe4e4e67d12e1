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

    void Tile(Qt::Orientation stacking); // Vertical: one above the other; Horizontal: side by side
    void ArrangeIcons();
    void ForgetChildren();

  private:
    TTmkMDIChild* AddChild(TTmkEditFile* editor);
    void ApplySettingsEverywhere();

    QFont fontData_;
    bool fontPrepared_ = false;
};
