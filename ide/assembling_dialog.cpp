#include "assembling_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "mdi_client.h"
#include "output_names.h"
#include "tmk.h"

namespace {

TTmkDialog* running = nullptr;

// Positions are laid out in dialog units: a quarter of the average character width across and an eighth
// of the font height down, so the dialog keeps its proportions with any system font.
struct TUnits {
    int x;
    int y;
    QRect operator()(int left, int top, int width, int height) const {
        return QRect(left * x / 4, top * y / 8, width * x / 4, height * y / 8);
    }
};

} // namespace

TTmkDialog::TTmkDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Assembling"));
    // A caption with the system menu and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The horizontal unit comes from the mean width of the alphabet, as dialog units are defined; the
    // average character width of a proportional font is often narrower than its real text.
    const QFontMetrics fm = fontMetrics();
    const int alphabet =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const TUnits du{std::max(1, (alphabet + 26) / 52), std::max(1, fm.height())};
    // Labels end where their fields begin; when a label is wider than its place, everything moves right
    // by the widest shortfall, so no label is cut at the dialog's edge.
    int shift = 0;
    const std::pair<const char*, QRect> wide[] = {
        {"Pass:", du(27, 11, 20, 8)}, {"Main File:", du(13, 21, 34, 8)}, {"Assembling:", du(3, 31, 44, 8)}};
    for (const auto& [text, r] : wide)
        shift = std::max(shift, fm.horizontalAdvance(QString::fromLatin1(text)) + 2 - (r.right() + 1));
    const QPoint offset(shift, 0);
    setFixedSize(du(0, 0, 377, 127).size() + QSize(shift, 0));

    auto label = [&](const char* text, QRect r) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.translate(offset);
        const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2;
        if (needed > r.width()) r.setLeft(std::max(0, r.right() + 1 - needed));
        r.setHeight(std::max(r.height(), l->fontMetrics().height()));
        l->setGeometry(r);
        return l;
    };
    auto field = [&](int id, QRect r, bool right) {
        auto* f = new QLabel(this);
        f->setObjectName(QString::number(id));
        f->setTextFormat(Qt::PlainText);
        f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        f->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        f->setGeometry(r.translated(offset));
        StatusItems[id - 208] = f;
    };
    label("Pass:", du(27, 11, 20, 8));
    field(208, du(56, 11, 52, 10), false);
    label("Main File:", du(13, 21, 34, 8));
    field(209, du(56, 21, 308, 10), false);
    label("Assembling:", du(3, 31, 44, 8));
    field(210, du(56, 31, 308, 10), false);
    label("File", du(189, 51, 14, 8));
    label("Total", du(229, 51, 17, 8));
    label("Line:", du(143, 61, 19, 8));
    field(211, du(169, 61, 34, 10), true);
    field(212, du(217, 61, 36, 10), true);
    label("Errors:", du(137, 71, 25, 8));
    field(213, du(169, 71, 34, 10), true);
    field(214, du(217, 71, 36, 10), true);
    label("Checksum:", du(123, 82, 38, 8));
    field(215, du(169, 81, 84, 10), true);

    assemble_ = new QPushButton(QStringLiteral("&Assemble"), this);
    assemble_->setObjectName(QString::number(kAssembleButton));
    assemble_->setGeometry(du(68, 102, 40, 14).translated(offset));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry(du(169, 102, 40, 14).translated(offset));
    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setGeometry(du(169, 102, 40, 14).translated(offset));
    ok_->hide();
    assemble_->setDefault(true);
    assemble_->setFocus();
    // Centred on the screen rather than over the parent; a position set here is kept when it shows.
    const QScreen* display = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (display != nullptr) {
        QRect place(QPoint(), size());
        place.moveCenter(display->availableGeometry().center());
        move(place.topLeft());
    }
    connect(assemble_, &QPushButton::clicked, this, &TTmkDialog::AssembleButton);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

TTmkDialog::~TTmkDialog() {
    if (running == this) running = nullptr;
    for (QLabel*& item : StatusItems)
        item = nullptr;
}

QLabel* TTmkDialog::Field(int itemId) const {
    return itemId >= 208 && itemId <= 215 ? StatusItems[itemId - 208] : nullptr;
}

QPushButton* TTmkDialog::Button(int id) const {
    switch (id) {
    case kAssembleButton: return assemble_;
    case 1: return ok_;
    case 2: return cancel_;
    default: return nullptr;
    }
}

void TTmkDialog::SetStatus(int itemId, const QString& text) {
    QLabel* field = Field(itemId);
    if (field == nullptr) return;
    field->setText(text);
    // The line counters change on every line; painting each of them would cost more than the
    // assembly, so they are shown at most every 20 ms (and always once the run is over).
    const bool counter = itemId == 211 || itemId == 212;
    if (!counter || !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= 20) {
        field->repaint();
        if (counter) {
            Field(211)->repaint();
            Field(212)->repaint();
            sinceRepaint_.restart();
        }
    }
}

void TTmkDialog::AssembleButton() {
    auto* client = qobject_cast<TTmkMDIClient*>(parentWidget());
    if (client == nullptr || running != nullptr) return;
    const std::string mainFile = client->MainFileName.toLocal8Bit().toStdString();
    const tmk::TOutputNames names = tmk::DeriveOutputNames(mainFile);
    ListFileName = names.List;
    ObjectFileName = names.Object;
    ErrorFileName = names.Error;
    assemble_->setEnabled(false);
    cancel_->setEnabled(false);
    // Include and table names without a folder are looked for beside the main file, as if the user
    // had started the assembler there.
    const QString previous = QDir::currentPath();
    const QString folder = QFileInfo(client->MainFileName).absolutePath();
    QDir::setCurrent(folder);
    AssemblyFolder = folder.toLocal8Bit().toStdString(); // as the windows name it, links unresolved
    running = this;
    {
        tmk::TTmk assembler;
        LastErrorCount = assembler.Assemble(mainFile.c_str(), ListFileName.c_str(), ObjectFileName.c_str(),
                                            ErrorFileName.c_str());
    }
    running = nullptr;
    QDir::setCurrent(previous);
    for (int id = 208; id <= 215; ++id)
        Field(id)->repaint();
    cancel_->hide();
    cancel_->setEnabled(true);
    ok_->show();
    ok_->setDefault(true);
    ok_->setFocus();
}

int ShowStatus(const char* text, int itemId) {
    if (running != nullptr && text != nullptr) running->SetStatus(itemId, QString::fromLocal8Bit(text));
    return 0;
}
