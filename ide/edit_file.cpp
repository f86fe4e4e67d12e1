/*
 * Connects the editor model editor_ to Qt. Key, mouse and scroll bar events and commands become
 * model calls, and the model answers through the tmk::TEditWindow overrides, which invalidate
 * areas, move the caret and set the scroll bars. Painting goes the other way: paintEvent asks the
 * model for the visible lines and their runs and draws them at the pixel widths held in
 * TQtMetrics. Those widths are shared by drawing and model, so a font change has to go through
 * ApplySettings, which measures first and then updates the model. The scroll bars and the model
 * each report to the other, and syncingScroll_ keeps one report from echoing back.
 */
#include "edit_file.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>

#include "app.h"
#include "commands.h"
#include "user_dialogs.h"

// At least 1, so a font that reports no height still gives every line a row of its own.
int TQtMetrics::LineHeight() const {
    return std::max(1, metrics_.height() + metrics_.leading());
}

// At least 1 because the horizontal page step divides by it, both in ApplySettings and in
// resizeEvent.
int TQtMetrics::CharWidth() const {
    return std::max(1, metrics_.averageCharWidth());
}

// Fills one width for each byte value, taken as the Latin-1 character of the same number. Negative
// advances become 0, so a longer text is never narrower than its own beginning. Has to run again
// whenever metrics_ changes.
void TQtMetrics::Measure() {
    for (int c = 0; c < 256; ++c)
        advance_[c] = std::max(0, metrics_.horizontalAdvance(QChar(c)));
}

// Adds up the table widths. A tab counts only as its table entry here, so DrawPiece splits the
// line at tabs and measures just the pieces between them.
int TQtMetrics::TextWidth(std::string_view text) const {
    long long width = 0;
    // The cast matters where char is signed: byte 0xE9 would otherwise index the table at -23.
    for (char c : text)
        width += advance_[static_cast<unsigned char>(c)];
    // The sum is kept in 64 bits and capped at a quarter of INT_MAX, so callers can still add an x
    // position to the result without overflowing int.
    return static_cast<int>(std::min<long long>(width, INT_MAX / 4));
}

TTmkEditFile::TTmkEditFile(const QString& fileName, QWidget* parent)
    : QAbstractScrollArea(parent), font_(TTmkApp::Get().EditorFont), metrics_(font_),
      editor_(metrics_, *this) {
    setFocusPolicy(Qt::StrongFocus);
    // With input methods off, typed text arrives through keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the background itself, so Qt need not do it first.
    viewport()->setAutoFillBackground(false);
    // Bars that came and went would change the viewport size, and with it the number of lines and
    // columns in view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!fileName.isEmpty()) {
        editor_.Core.FileName = fileName.toLocal8Bit().toStdString();
        const tmk::TLoadOutcome outcome = editor_.Load(editor_.Core.FileName);
        const QString caption = QStringLiteral("Tamrik Meta-Assembler");
        if (outcome == tmk::TLoadOutcome::TooManyLines)
            Dialogs().Message(TTmkApp::Get().Frame, QStringLiteral("Too many lines. Part file loaded."),
                              caption, tmk::TMessageIcon::None, TButtons::Ok);
        else if (outcome == tmk::TLoadOutcome::IoError)
            Dialogs().Message(TTmkApp::Get().Frame, QStringLiteral("File I/O Error. Part file loaded."),
                              caption, tmk::TMessageIcon::None, TButtons::Ok);
    } else {
        editor_.New();
    }
    ApplySettings();
    SetTitle();
    // Whether Paste is enabled depends on the clipboard, so a change made there, even by another
    // program, counts as a change of state.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TTmkEditFile::StateChanged);
}

// The editor sits inside an MDI frame with its own caption, so both titles are set. While the
// constructor runs without a parent there is no frame yet, and TTmkMDIChild sets the caption
// itself.
void TTmkEditFile::SetTitle() {
    setWindowTitle(Title());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->setWindowTitle(Title());
}

// The order counts: the font is measured before the model gets the metrics, and the model knows
// the client size before PageLines is asked for the page step. Scroll units are lines and
// character columns, not pixels, so a viewport 805 pixels wide with 8-pixel characters pages by
// 100 columns.
void TTmkEditFile::ApplySettings() {
    font_ = TTmkApp::Get().EditorFont;
    metrics_.SetFont(font_);
    editor_.SetMetrics(metrics_);
    editor_.ApplySettings(TTmkApp::Get().TabSize);
    editor_.SetClientSize(viewport()->width(), viewport()->height());
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(std::max(1, editor_.PageLines()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / metrics_.CharWidth()));
    viewport()->update();
}

void TTmkEditFile::ScrollToCaret() {
    editor_.ScrollToCaret();
}

void TTmkEditFile::GoToLine(int line, int column) {
    editor_.GoToLine(line, column);
    emit StateChanged();
}

// ---------------------------------------------------------------------------------------------------------
// Files

bool TTmkEditFile::Save() {
    // SaveAs stores the chosen name and calls back here, and that second call goes on to write the
    // file.
    if (editor_.Core.FileName.empty()) return SaveAs();
    if (!editor_.Save()) {
        Dialogs().Message(TTmkApp::Get().Frame, QStringLiteral("File I/O Error. File not saved."), Title(),
                          tmk::TMessageIcon::Warning, TButtons::Ok);
        emit StateChanged();
        return false;
    }
    emit StateChanged();
    return true;
}

// Returns false both when the dialog is cancelled and when the write fails, which CanClose relies
// on to keep the window open. A cancelled dialog leaves the old name untouched.
bool TTmkEditFile::SaveAs() {
    QString name = FileName();
    if (!Dialogs().SaveFileName(TTmkApp::Get().Frame, TTmkApp::kFileFilter, QStringLiteral("asm"), name))
        return false;
    editor_.Core.FileName = name.toLocal8Bit().toStdString();
    SetTitle();
    return Save();
}

// May ask the user and may save, so it is more than a query. A named file enters the recent list
// before the question, hence even when the answer is Cancel.
bool TTmkEditFile::CanClose() {
    if (!editor_.Core.FileName.empty()) TTmkApp::Get().AddRecentFile(FileName());
    if (!editor_.Core.Modified) return true;
    switch (Dialogs().Message(TTmkApp::Get().Frame,
                              QStringLiteral("File has changed! Do you want to save the changes?"), Title(),
                              tmk::TMessageIcon::Question, TButtons::YesNoCancel)) {
    case TAnswer::No: return true;
    case TAnswer::Yes:
        // A save that failed or found no name keeps the window, so the changes are not thrown away.
        return Save();
    // Cancel ends here and keeps the window.
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Commands

bool TTmkEditFile::IsCommandEnabled(int command) const {
    switch (command) {
    case CmSave: return editor_.CanSave();
    case CmUndo: return editor_.Core.CanUndo();
    case CmCut:
    case CmCopy: return editor_.Core.HasSelection();
    case CmPaste: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data != nullptr && data->hasText();
    }
    case CmSaveAs:
    case CmClose:
    case CmDelete:
    case CmSelectAll: return true;
    default: return false;
    }
}

bool TTmkEditFile::DoCommand(int command) {
    switch (command) {
    case CmSave: Save(); break;
    case CmSaveAs: SaveAs(); break;
    case CmClose:
        // Closing goes through TTmkMDIChild::closeEvent, which asks CanClose and may refuse. The
        // return skips the repaint and the signal below, since a closed frame is set to delete
        // itself together with this editor.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
        return true;
    case CmUndo: editor_.Undo(); break;
    case CmCut: editor_.Cut(); break;
    case CmCopy: editor_.CopyToClipboard(); break;
    // Latin-1 gives one byte per character, the reverse of ToDisplay, so columns still match bytes
    // after a paste.
    case CmPaste: editor_.Paste(QApplication::clipboard()->text().toLatin1().toStdString()); break;
    case CmDelete: editor_.DeleteCommand(); break;
    case CmSelectAll: editor_.SelectAll(); break;
    default: return false;
    }
    viewport()->update();
    emit StateChanged();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The model's window

void TTmkEditFile::InvalidateRect(const tmk::TRect& r, bool) {
    // One character width more on the right, so a caret standing past the text is cleared too.
    const QRect rect =
        QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
              QPoint(std::max(r.left, r.right) + metrics_.CharWidth(), std::max(r.top, r.bottom)));
    viewport()->update(rect);
}

void TTmkEditFile::InvalidateAll(bool) {
    viewport()->update();
}

void TTmkEditFile::SetScrollRanges(int horizontal, int vertical) {
    // A smaller range can clamp a bar's value, and Qt then calls scrollContentsBy. The flag keeps
    // that clamped value from going back to the model as if the user had scrolled.
    syncingScroll_ = true;
    horizontalScrollBar()->setRange(0, horizontal);
    verticalScrollBar()->setRange(0, vertical);
    syncingScroll_ = false;
}

// The model has already moved and the bars follow. Without the flag, the first setValue would
// report the new horizontal position together with the old vertical one.
void TTmkEditFile::ScrollPositionChanged(int xPos, int yPos) {
    syncingScroll_ = true;
    horizontalScrollBar()->setValue(xPos);
    verticalScrollBar()->setValue(yPos);
    syncingScroll_ = false;
    viewport()->update();
}

// Does not shift the pixels already on screen as the base class would; the whole viewport is drawn
// again from the model's position.
void TTmkEditFile::scrollContentsBy(int, int) {
    if (!syncingScroll_) editor_.Scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
}

QRect TTmkEditFile::CaretRect() const {
    // Insert mode: twice the width of a thin window border, which is one pixel.
    const int width = editor_.Core.Overwrite ? metrics_.CharWidth() : 2 * kBorderWidth;
    return QRect(caret_.x, caret_.y, width, metrics_.LineHeight());
}

// Shows the caret at once, so it stays visible while it is being moved, and starts a new blink
// phase. The flash time covers a full on and off cycle: 1000 ms gives a timer of 500 ms. A flash
// time of 0 or less, or a missing focus, leaves the timer stopped.
void TTmkEditFile::RestartCaret() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && hasFocus())
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

// Both rectangles are needed: the first update wipes the caret from its old place, the second
// draws it at the new one.
void TTmkEditFile::PlaceCaret(const tmk::TPoint& point) {
    viewport()->update(CaretRect());
    caret_ = point;
    RestartCaret();
    viewport()->update(CaretRect());
}

void TTmkEditFile::CaretShapeChanged() {
    // CaretRect knows only one of the two shapes, so a character width is added to cover the
    // other. With 8-pixel characters the insert caret's 2 pixels become 10, enough to clear the
    // 8-pixel overwrite block.
    viewport()->update(CaretRect().adjusted(0, 0, metrics_.CharWidth(), 0));
    RestartCaret();
    emit StateChanged();
}

void TTmkEditFile::ShowPosition(const std::string& text) {
    // Kept as well as sent, so Position() can answer later for a listener that missed the signal.
    position_ = QString::fromStdString(text);
    emit PositionShown(position_);
}

void TTmkEditFile::ShowMessage(const std::string& text, const std::string& caption, tmk::TMessageIcon icon) {
    Dialogs().Message(TTmkApp::Get().Frame, QString::fromLocal8Bit(text), QString::fromLocal8Bit(caption),
                      icon, TButtons::Ok);
}

bool TTmkEditFile::SetClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(ToDisplay(text));
    return true;
}

void TTmkEditFile::UpdateNow() {
    // repaint draws before it returns, where update would wait for the event loop.
    viewport()->repaint();
}

// ---------------------------------------------------------------------------------------------------------
// Painting: the lines in view, each drawn in its runs with tab stops from the line's origin, then one
// blank in the normal colours.

int TTmkEditFile::DrawPiece(QPainter& painter, const std::string& line, int32_t from, int32_t to, int x,
                            int y, int originX, bool selected) {
    const QPalette& pal = palette();
    // The Active colours are used even without focus, so the text and selection look the same in
    // an inactive window.
    const QColor back = pal.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    const QColor fore = pal.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    const int lineHeight = metrics_.LineHeight();
    const int tabStop = std::max(1, editor_.TabStop());
    painter.setPen(fore);
    int32_t k = from;
    while (k < to) {
        if (line[static_cast<size_t>(k)] == '\t') {
            // Tab stops count from the line's origin, not from the window edge, so they scroll
            // with the text. With originX -16 and stops of 40, x = 20 moves on to 24, and x = 24,
            // already on a stop, moves a full stop to 64.
            const long long relative = static_cast<long long>(x) - originX;
            const int next = static_cast<int>(originX + (relative / tabStop + 1) * tabStop);
            painter.fillRect(QRect(x, y, next - x, lineHeight), back);
            x = next;
            ++k;
            continue;
        }
        int32_t end = k;
        while (end < to && line[static_cast<size_t>(end)] != '\t')
            ++end;
        const std::string_view piece(line.data() + k, static_cast<size_t>(end - k));
        const int width = metrics_.TextWidth(piece);
        // Pieces wholly outside the window are only measured.
        if (x + width >= 0 && x <= viewport()->width()) {
            painter.fillRect(QRect(x, y, width, lineHeight), back);
            int cx = x;
            for (char c : piece) {
                const int advance = metrics_.Advance(static_cast<unsigned char>(c));
                // Spaces need no glyph because the background is already filled. Characters
                // outside the window are skipped, but cx still advances past them.
                if (cx + advance >= 0 && cx <= viewport()->width() && c != ' ')
                    painter.drawText(cx, y + metrics_.Ascent(),
                                     QString(QChar(static_cast<unsigned char>(c))));
                cx += advance;
            }
        }
        x += width;
        k = end;
    }
    // The x just after the piece, where the caller starts the next run of the line.
    return x;
}

void TTmkEditFile::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(event->rect(), pal.color(QPalette::Active, QPalette::Base));
    painter.setFont(font_);
    const int lineHeight = metrics_.LineHeight();
    // XPos counts characters, so 3 columns scrolled at 8 pixels each put the line's start at -24.
    const int originX = -editor_.XPos * metrics_.CharWidth();
    const int32_t first = editor_.FirstVisibleLine();
    const int32_t last = editor_.LastVisibleLine();
    const tmk::TLineStore& lines = editor_.Core.Lines;
    for (int32_t j = first; j <= last && j < lines.Count(); ++j) {
        const int y = (j - first) * lineHeight;
        if (y + lineHeight < event->rect().top() || y > event->rect().bottom()) continue;
        const std::string& line = lines.Line(j);
        int x = originX;
        // x is handed on from run to run while originX stays fixed, so tabs keep their stops
        // across a change between selected and normal text.
        for (const tmk::TPaintRun& run : editor_.LineRuns(j))
            x = DrawPiece(painter, line, run.from, run.to, x, y, originX, run.selected);
        // The blank after each line stays in the normal colours; the background is already that.
    }
    // The caret goes on last because it inverts what lies beneath it: XOR with white turns white
    // into black and black into white, so it shows on selected text too. Nothing has to restore
    // those pixels, as the next paint of the area fills and draws it afresh.
    if (hasFocus() && caretOn_) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(CaretRect(), Qt::white);
    }
}

void TTmkEditFile::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The model gets the new size before PageLines is read for the page step.
    editor_.SetClientSize(viewport()->width(), viewport()->height());
    verticalScrollBar()->setPageStep(std::max(1, editor_.PageLines()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / metrics_.CharWidth()));
}

// ---------------------------------------------------------------------------------------------------------
// Keys and mouse

void TTmkEditFile::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    tmk::TKey key;
    switch (event->key()) {
    // Backspace is taken as a key here, so its control character never reaches the text branch
    // below.
    case Qt::Key_Backspace: key = tmk::TKey::Backspace; break;
    case Qt::Key_PageUp: key = tmk::TKey::PageUp; break;
    case Qt::Key_PageDown: key = tmk::TKey::PageDown; break;
    case Qt::Key_End: key = tmk::TKey::End; break;
    case Qt::Key_Home: key = tmk::TKey::Home; break;
    case Qt::Key_Left: key = tmk::TKey::Left; break;
    case Qt::Key_Right: key = tmk::TKey::Right; break;
    case Qt::Key_Up: key = tmk::TKey::Up; break;
    case Qt::Key_Down: key = tmk::TKey::Down; break;
    case Qt::Key_Insert: key = tmk::TKey::Insert; break;
    default: {
        const QString text = event->text();
        // Control and Alt combinations and keys without text go to the base class, so they are not
        // typed into the document.
        if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        // The document holds one byte per character, so anything above 255 is dropped.
        for (QChar c : text)
            if (c.unicode() <= 255) editor_.Character(c.unicode(), 1);
        emit StateChanged();
        return;
    }
    }
    editor_.KeyDown(key, 1, shift, control);
    emit StateChanged();
}

void TTmkEditFile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Focus comes first, and focusInEvent places the caret at its old position; MouseDown then
    // works from the click.
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    editor_.MouseDown({p.x(), p.y()});
    emit StateChanged();
}

void TTmkEditFile::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    editor_.MouseMove({p.x(), p.y()});
}

void TTmkEditFile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    editor_.MouseUp({p.x(), p.y()});
    viewport()->update();
    emit StateChanged();
}

void TTmkEditFile::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // No position is passed: Qt sends a press and a release before the double click, so MouseDown
    // has already had the point. The release that follows still reaches MouseUp.
    editor_.DoubleClick();
    emit StateChanged();
}

void TTmkEditFile::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The point is worked out again from the text position, and PlaceCaret restarts the blinking
    // that focusOutEvent stopped.
    PlaceCaret(editor_.PosToPoint(editor_.Core.Caret));
}

void TTmkEditFile::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    // paintEvent draws the caret only with focus, so repainting its area removes it.
    viewport()->update(CaretRect());
}

void TTmkEditFile::timerEvent(QTimerEvent* event) {
    // The base class may run timers of its own, so only the blink timer is handled here.
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretOn_ = !caretOn_;
    viewport()->update(CaretRect());
}
