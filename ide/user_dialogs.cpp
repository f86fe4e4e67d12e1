/*
 * Puts the program's questions to the user through Qt's modal dialogs, behind a replaceable
 * interface. Callers reach the installed implementation through Dialogs(), which follows a single
 * pointer that starts at the Qt version and can be switched by SetDialogs. The file dialogs pass
 * their filter strings through QtNameFilters first. Methods that fill a reference argument return
 * false on cancel and leave that argument as it was.
 */
#include "user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

namespace {

// Holds no state of its own: every dialog is built for one call and destroyed when that call
// returns, so one static instance serves the whole program.
class TQtDialogs final : public TUserDialogs {
  public:
    TAnswer Message(QWidget* owner, const QString& text, const QString& caption, tmk::TMessageIcon icon,
                    TButtons buttons) override {
        QMessageBox box(owner);
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case tmk::TMessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case tmk::TMessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case tmk::TMessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case tmk::TMessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
        case tmk::TMessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        if (buttons == TButtons::YesNoCancel) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Enter therefore answers Yes, while Escape or closing the window answers Cancel.
            box.setDefaultButton(QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        // exec() blocks until the box closes and returns the standard button chosen. Whatever is
        // not Yes, No or Ok counts as Cancel, the answer that commits the caller to nothing.
        switch (box.exec()) {
        case QMessageBox::Yes: return TAnswer::Yes;
        case QMessageBox::No: return TAnswer::No;
        case QMessageBox::Ok: return TAnswer::Ok;
        default: return TAnswer::Cancel;
        }
    }

    bool OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                      const QString& defaultSuffix, QString& name) override {
        QFileDialog dialog(parent, title.isEmpty() ? QStringLiteral("Open") : title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setNameFilters(QtNameFilters(filter));
        dialog.setDefaultSuffix(defaultSuffix);
        // An empty name means there is no file to preselect; the dialog then opens without a
        // selection.
        if (!name.isEmpty()) dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        name = dialog.selectedFiles().first();
        return true;
    }

    // Works like OpenFileName, but in save mode the file need not exist, and Qt itself asks before
    // an existing one is chosen for overwriting.
    bool SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                      QString& name) override {
        QFileDialog dialog(parent, QStringLiteral("Save As"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(QtNameFilters(filter));
        dialog.setDefaultSuffix(defaultSuffix);
        if (!name.isEmpty()) dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        name = dialog.selectedFiles().first();
        return true;
    }

    bool ChooseFont(QWidget* parent, QFont& font) override {
        bool ok = false;
        // On cancel getFont hands back the initial font or a default, so ok decides whether the
        // caller's font is replaced.
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok) font = chosen;
        return ok;
    }

    bool InputText(QWidget* parent, const QString& title, const QString& prompt, int maxLength,
                   QString& text) override {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(text.left(maxLength));
        // QInputDialog has no length setting of its own, so the limit goes onto the edit field
        // inside it. The cuts by left() before and after hold the limit even if no such field is
        // found.
        if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
        if (dialog.exec() != QDialog::Accepted) return false;
        text = dialog.textValue().left(maxLength);
        return true;
    }

    bool ChooseItem(QWidget* parent, const QString& title, const QString& prompt, const QStringList& items,
                    int& index) override {
        // Besides having nothing to offer, an empty list would give the clamp below an upper bound
        // of -1, under its lower bound of 0, which std::clamp does not allow.
        if (items.isEmpty()) return false;
        bool ok = false;
        // An index outside the list, such as -1 for no selection, is moved to the nearest valid
        // item.
        const int current = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
        const QString answer = QInputDialog::getItem(parent, title, prompt, items, current, false, &ok);
        if (!ok) return false;
        // getItem returns the text and not its position, so the position is looked up again; among
        // items with equal text the first one is reported.
        index = static_cast<int>(items.indexOf(answer));
        return index >= 0;
    }

    void About(QWidget* parent) override {
        QMessageBox box(parent);
        box.setWindowTitle(QStringLiteral("About Tamrik Meta-Assembler"));
        box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
        box.setText(QStringLiteral("<b>Tamrik Meta-Assembler 4.0</b>"));
        box.setInformativeText(QStringLiteral("A table-driven cross assembler with its editor.\n"
                                              "The target processor is read from a CPU table file."));
        // Wide enough for its caption, which a window manager would otherwise cut short, and for each
        // line of the text unbroken.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
            for (const QString& line : box.informativeText().split(QLatin1Char('\n')))
                width = std::max(width, box.fontMetrics().horizontalAdvance(line) + 140);
            // A spacer of no height in a new row below the others, spanning all columns, forces
            // the grid to at least this width. The layout takes ownership of the spacer.
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.exec();
    }
};

TQtDialogs qtDialogs;
// Never null: it starts at the Qt dialogs, and SetDialogs puts them back when given nullptr.
TUserDialogs* current = &qtDialogs;

} // namespace

TUserDialogs& Dialogs() {
    return *current;
}

// Keeps the pointer without taking ownership, so the object must outlive its use here or be
// replaced before it is destroyed.
void SetDialogs(TUserDialogs* dialogs) {
    current = dialogs != nullptr ? dialogs : &qtDialogs;
}

// Splits at "|" and takes the parts in pairs of name and patterns. "Source (*.asm)|*.asm|" gives
// three parts, the last one empty; the loop needs a full pair and so ignores it, and the result is
// "Source (*.asm *.ASM)".
QStringList QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        // The patterns in the name's brackets are dropped, because the brackets are rebuilt below
        // from the second part of the pair.
        const QString name = parts[k].section(QLatin1Char('('), 0, 0).trimmed();
        QStringList patterns;
        for (const QString& p : parts[k + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Read as a plain wildcard, "*.*" demands a dot and would hide files without an
            // extension.
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << p;
            // Adds the upper-case form for file systems that tell case apart; a pattern already in
            // upper case is not listed twice.
            if (p.toUpper() != p) patterns << p.toUpper();
        }
        // Both values go in through one arg call, so a "%2" inside the name is not taken for a
        // placeholder.
        result << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return result;
}
