// The editor window: a thin Qt layer over the editor model (ide/model/editor.h). It draws the lines and
// runs the model describes, turns keys, characters, mouse and scroll bars into model calls, and shows
// what the model reports; every change of the text goes through the model's editing operations.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFontMetrics>
#include <QString>

#include "editor.h"

// Widths are whole pixels per byte, taken from a table: the text is drawn one character at a time at
// exactly these places, so the caret, the mouse and the selection never drift from the glyphs the way
// fractional advances summed over a long line would.
class TQtMetrics final : public tmk::TTextMetrics {
  public:
    explicit TQtMetrics(const QFont& font) : metrics_(font) { Measure(); }
    void SetFont(const QFont& font) {
        metrics_ = QFontMetrics(font);
        Measure();
    }
    int LineHeight() const override;
    int CharWidth() const override;
    int TextWidth(std::string_view text) const override;
    int Advance(unsigned char c) const { return advance_[c]; }
    int Ascent() const { return metrics_.ascent(); }

  private:
    void Measure();
    QFontMetrics metrics_;
    int advance_[256] = {};
};

// Bytes of a document are shown one character each, so that columns, widths and files agree.
inline QString ToDisplay(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class TTmkEditFile final : public QAbstractScrollArea, private tmk::TEditWindow {
    Q_OBJECT
  public:
    // With a file name the file is read; a failed or partial read is reported and what was read stays.
    explicit TTmkEditFile(const QString& fileName = QString(), QWidget* parent = nullptr);

    tmk::TEditor& Editor() { return editor_; }
    const tmk::TEditor& Editor() const { return editor_; }
    QString FileName() const { return QString::fromLocal8Bit(editor_.Core.FileName); }
    QString Title() const { return editor_.Core.FileName.empty() ? QStringLiteral("Untitled") : FileName(); }
    QString Position() const { return position_; }

    bool Save();   // false when the file could not be written or no name was chosen
    bool SaveAs(); // asks for a name first
    bool CanClose();
    void ApplySettings(); // font and tab size of the application
    void ScrollToCaret();
    void GoToLine(int line, int column);

    bool IsCommandEnabled(int command) const;
    bool DoCommand(int command); // true when the editor handles this command

  signals:
    void StateChanged(); // anything a command enabler, the title or an indicator may depend on
    void PositionShown(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a character here

  private:
    static constexpr int kBorderWidth = 1;

    // tmk::TEditWindow
    void InvalidateRect(const tmk::TRect& rect, bool erase) override;
    void InvalidateAll(bool erase) override;
    void SetScrollRanges(int horizontal, int vertical) override;
    void ScrollPositionChanged(int xPos, int yPos) override;
    void PlaceCaret(const tmk::TPoint& point) override;
    void CaretShapeChanged() override;
    void ShowPosition(const std::string& text) override;
    void ShowMessage(const std::string& text, const std::string& caption, tmk::TMessageIcon icon) override;
    bool SetClipboardText(const std::string& text) override;
    void UpdateNow() override;

    int DrawPiece(class QPainter& painter, const std::string& line, int32_t from, int32_t to, int x, int y,
                  int originX, bool selected);
    QRect CaretRect() const;
    void RestartCaret();
    void SetTitle();

    QFont font_;
    TQtMetrics metrics_;
    tmk::TEditor editor_;
    tmk::TPoint caret_;
    bool caretOn_ = true;
    bool syncingScroll_ = false;
    QBasicTimer blink_;
    QString position_ = QStringLiteral("0:0");
};
