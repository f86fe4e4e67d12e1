// The Assembling dialog: one assembly run with its eight live status fields, and the status hook the
// engine reports through while it runs.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <string>

class QLabel;
class QPushButton;

// Results of the last assembly, shared with the client's error navigation.
inline int LastErrorCount = 0;
inline std::string ListFileName;
inline std::string ObjectFileName;
inline std::string ErrorFileName;
// The folder the last assembly ran in: relative names in its error file are relative to it.
inline std::string AssemblyFolder;

// The status fields of the open dialog, indexed by item id - 208; empty while no dialog exists.
inline QLabel* StatusItems[8] = {};

class TTmkDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kAssembleButton = 217;

    explicit TTmkDialog(QWidget* parent = nullptr);
    ~TTmkDialog() override;

    void AssembleButton();
    QLabel* Field(int itemId) const;
    QPushButton* Button(int id) const; // 217 Assemble, 1 OK, 2 Cancel

    // The status hook's work: set the field's text and show it without waiting for the event loop.
    void SetStatus(int itemId, const QString& text);

  private:
    QPushButton* assemble_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QElapsedTimer sinceRepaint_;
};
