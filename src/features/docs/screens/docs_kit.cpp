/*
 * Supplies the shared widgets, dialogs and file transfer steps of the documents screens. The two
 * asking functions are coroutines that open a dialog and suspend until it is answered or goes
 * away. Picking and exporting instead call the current DocsFileDialog directly, which is either
 * the platform's or a replacement held in one global pointer, and they watch their context widget
 * because it can vanish while that dialog is up. Names are checked on the way in and made safe on
 * the way out. The tool area nests buttons in bars and bars in a strip, with ownership passing
 * down through Qt parents.
 */
#include "docs_kit.h"

#include "core/atomic_file.h"
#include "core/timers.h"
#include "features/docs/docs_copy.h"
#include "features/docs/docs_error.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/router/push_result.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace quorvane {

// Units step by 1024 and MB is the largest, so 2 GiB reads "2048.0 MB". 1023 gives "1023 B", 1024
// gives "1.0 KB" and 1536 gives "1.5 KB"; dividing by 1024.0 rather than 1024 keeps the fraction.
QString sizeLabel(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024) return QString::number(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// There is no default label, so a compiler can warn when a new format lacks a case. The formats
// that break out share the plain document icon with docx, which leaves the colour to tell them
// apart.
QIcon docIcon(DocFormat format, QColor color) {
    switch (format) {
    case DocFormat::docx:
        return Icons::document(color);
    case DocFormat::xlsx:
        return Icons::grid(color);
    case DocFormat::pptx:
        return Icons::slides(color);
    case DocFormat::txt:
        return Icons::lines(color);
    case DocFormat::pdf:
        return Icons::pdf(color);
    case DocFormat::other:
    case DocFormat::unknown:
        break;
    }
    return Icons::document(color);
}

QColor docFormatColor(DocFormat format) {
    switch (format) {
    case DocFormat::docx:
        return QColor(0x25, 0x63, 0xEB);
    case DocFormat::xlsx:
        return QColor(0x16, 0xA3, 0x4A);
    case DocFormat::pptx:
        return QColor(0xEA, 0x58, 0x0C);
    case DocFormat::pdf:
        return Palette::of(Palette::red);
    case DocFormat::txt:
    case DocFormat::other:
    case DocFormat::unknown:
        break;
    }
    return Palette::of(Palette::muted);
}

// A const at namespace scope is normally private to its source file. The extern declaration in the
// included header is what lets other screens link to this one.
const QString kTopicFoldersInfo = QStringLiteral(
    "Draft: fiecare creator lucrează în folderul lui; îl vede numai el, până îl publică. Draft "
    "validat: după observațiile validatorilor. Draft al grupului: îl discută grupul, apoi îl "
    "votează. Documente finale ale grupului: au trecut votul (jumătate plus unu). Documente "
    "externe: primite de la alte grupuri, pe același topic. Documente de intrare și Bibliografie: "
    "materiale de pornire, nu se modifică.");

// Only the latest tap is remembered, so a, b, a is never a pair. Taps on one key at 1000, 1200 and
// 1400 ms return false, true, false: completing a pair clears m_last, and the third tap starts
// afresh. The window is exclusive, so a gap of exactly 450 ms does not count.
bool DoubleTap::second(const QString& key) {
    const qint64 now = m_clock.nowMs();
    const bool pair = m_last && *m_last == key && now - m_lastMs < kWindowMs;
    m_last = pair ? std::nullopt : std::optional<QString>(key);
    m_lastMs = now;
    return pair;
}

namespace {

// The modal dialog behind askText. It closes as accepted only through submit(), which sets
// m_answer first; after a cancel m_answer is still empty, and that is how askText tells the two
// apart.
class TextDialog final : public QDialog {
public:
    TextDialog(const QString& label, const QString& title, const QString& initial,
               const QString& ok, std::function<QString(const QString&)> check, QWidget* parent)
        : QDialog(parent), m_check(std::move(check)) {
        setObjectName(QStringLiteral("docs-ask-text"));
        setWindowTitle(title);
        setModal(true);
        setMinimumWidth(360);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(10);
        auto* heading = new QLabel(title, this);
        heading->setFont(kitFont(3, QFont::Bold));
        heading->setWordWrap(true);
        column->addWidget(heading);
        auto* caption = new QLabel(label, this);
        caption->setFont(kitFont(-1));
        column->addWidget(caption);
        m_field = new QLineEdit(initial, this);
        m_field->setObjectName(QStringLiteral("docs-name"));
        m_field->setAccessibleName(label);
        // With the initial text selected, the first key typed replaces it, while an arrow key
        // keeps it for editing.
        m_field->selectAll();
        column->addWidget(m_field);
        connect(m_field, &QLineEdit::returnPressed, this, &TextDialog::submit);
        m_problem = new QLabel(this);
        m_problem->setObjectName(QStringLiteral("docs-name-problem"));
        // Plain text keeps a message that quotes the typed name from being rendered as markup.
        m_problem->setTextFormat(Qt::PlainText);
        m_problem->setWordWrap(true);
        QPalette red = m_problem->palette();
        red.setColor(QPalette::WindowText, Palette::of(Palette::red));
        m_problem->setPalette(red);
        m_problem->hide();
        column->addWidget(m_problem);

        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(new SmallAction(
            {.label = QStringLiteral("Renunță"), .onTap = [this] { reject(); }}, this));
        row->addWidget(new SmallAction({.label = ok,
                                        .onTap = [this] { submit(); },
                                        .filled = true,
                                        .color = Palette::accent,
                                        .key = QStringLiteral("docs-name-ok")},
                                       this));
        column->addLayout(row);
        m_field->setFocus();
    }
    std::optional<QString> answer() const { return m_answer; }

private:
    // Reached by both Enter and the OK button. The check sees the trimmed text, the same value
    // that is later returned, so "  plan " is checked and answered as "plan". Without a check an
    // empty text is accepted too. A message once shown stays until the next submit replaces it or
    // closes the dialog.
    void submit() {
        const QString text = m_field->text().trimmed();
        const QString problem = m_check ? m_check(text) : QString();
        if (!problem.isEmpty()) {
            m_problem->setText(problem);
            m_problem->show();
            return;
        }
        m_answer = text;
        accept();
    }
    std::function<QString(const QString&)> m_check;
    QLineEdit* m_field;
    QLabel* m_problem;
    std::optional<QString> m_answer;
};

// Takes what follows the last dot, in lower case and without the dot: "Raport.PDF" gives "pdf",
// "a.tar.gz" gives "gz", and both "notes" and "notes." give an empty string.
QString extensionOf(const QString& name) {
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

class PlatformFileDialog final : public DocsFileDialog {
public:
    // Builds one filter such as "Documente (*.docx *.pdf)". The filter only guides the choice, so
    // pickDoc checks the extension again on the path that comes back.
    QString openFile(QWidget* parent, const QStringList& extensions) override {
        QStringList patterns;
        for (const QString& e : extensions)
            patterns << QStringLiteral("*.") + e;
        return QFileDialog::getOpenFileName(
            parent, {}, {}, QStringLiteral("Documente (%1)").arg(patterns.join(QLatin1Char(' '))));
    }
    QString saveFile(QWidget* parent, const QString& title, const QString& suggested) override {
        return QFileDialog::getSaveFileName(parent, title, suggested);
    }
};

// Not owned: whoever installs a dialog keeps it alive until set() is called with null or another
// one.
DocsFileDialog* g_dialog = nullptr;

} // namespace

// The texts are taken by value because they must live in the coroutine's frame across the wait;
// references to a caller's temporaries could dangle. The context is a bare pointer used only
// before the wait, so a caller must make sure its own widget still exists after it resumes.
QCoro::Task<std::optional<QString>> askText(QWidget* context, QString label, QString title,
                                            QString initial, QString ok,
                                            std::function<QString(const QString&)> check) {
    // The dialog belongs to the top-level window, so it outlives a context widget that is rebuilt
    // meanwhile. Without a context the answer is none and no dialog appears.
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return std::nullopt;
    auto* dialog = new TextDialog(label, title, initial, ok, std::move(check), window);
    PushResult closed;
    const auto state = closed.state();
    // An accepted answer travels as a QString inside std::any and a cancel as an empty any, so an
    // accepted empty text stays distinct from no answer. The dialog is read before it is scheduled
    // for deletion.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, state](int) {
        PushResult::complete(state, dialog->answer() ? std::any(*dialog->answer()) : std::any());
        dialog->deleteLater();
    });
    // Covers a window destroyed with the dialog still open, where finished may never arrive and
    // the coroutine would wait forever. It captures the shared state alone, since the dialog is
    // already being torn down when this runs. It also fires after a normal finish, once the
    // deferred deletion happens.
    QObject::connect(dialog, &QObject::destroyed, [state] { PushResult::complete(state, {}); });
    // open() returns at once, unlike exec(), so the wait below suspends this coroutine instead of
    // running a nested event loop.
    dialog->open();
    const std::any value = co_await closed;
    if (const QString* text = std::any_cast<QString>(&value)) co_return *text;
    co_return std::nullopt;
}

QCoro::Task<bool> askYes(QWidget* context, QString title, QString text, QString yes) {
    QList<AskDialog::Choice> choices;
    choices.append(AskDialog::Choice{QStringLiteral("Nu"), QStringLiteral("docs-no"), 0, false});
    choices.append(AskDialog::Choice{yes, QStringLiteral("docs-yes"), 1, true});
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    const QString key = QStringLiteral("docs-ask");
    const std::optional<int> answer = co_await askDialog(context, key, title, text, choices);
    // An empty optional never equals 1, so a dismissed dialog counts as no, just like the "Nu"
    // choice with its value 0.
    co_return answer == 1;
}

// The platform dialog is built on first use and kept for the program's life. The global is looked
// up on every call, so a replacement takes effect from the next dialog on.
DocsFileDialog& DocsFileDialog::current() {
    static PlatformFileDialog platform;
    return g_dialog ? *g_dialog : platform;
}

void DocsFileDialog::set(DocsFileDialog* dialog) {
    g_dialog = dialog;
}

// Cheap checks come first: the extension, then the size on disk, and only then is the content
// read. Entries in the list must be lower case and without a dot, because they are compared with
// what extensionOf returns.
std::optional<PickedDoc> pickDoc(QWidget* context, const QStringList& extensions) {
    // The file dialog can process events while it is open, so the context may be deleted before it
    // returns. The guard then drops the toast, but the result stays the same.
    QPointer<QWidget> guard(context);
    const QString path = DocsFileDialog::current().openFile(context, extensions);
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!extensions.contains(extensionOf(name))) {
        if (guard)
            showToast(context, QStringLiteral("Fișierul „%1” nu e de un tip acceptat (%2).")
                                   .arg(name, extensions.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    if (info.size() > kPickDocMaxBytes) {
        if (guard)
            showToast(
                context,
                QStringLiteral("Fișierul „%1” depășește 50 MiB și nu a fost adăugat.").arg(name));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocsError(QStringLiteral("Fișierul „%1” nu se poate citi.").arg(name));
    // It may have grown since it was measured: never read past the limit.
    QByteArray bytes = file.read(kPickDocMaxBytes + 1);
    // read() returns an empty array both for an empty file and for a failure, so the error state
    // decides. An empty file passes and is returned with no bytes.
    if (file.error() != QFileDevice::NoError)
        throw DocsError(QStringLiteral("Fișierul „%1” nu se poate citi.").arg(name));
    // The read asked for one byte beyond the limit, so a file of exactly 52,428,800 bytes passes,
    // while 52,428,801 bytes here show that it is too large.
    if (bytes.size() > kPickDocMaxBytes) {
        if (guard)
            showToast(
                context,
                QStringLiteral("Fișierul „%1” depășește 50 MiB și nu a fost adăugat.").arg(name));
        return std::nullopt;
    }
    return PickedDoc{name, std::move(bytes)};
}

// Both slash kinds separate segments on every platform, so "dir\Plan: v2.docx" becomes "Plan_
// v2.docx". Control characters are replaced along with the reserved ones.
QString exportName(const QString& name) {
    QString last = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    QString out;
    for (const QChar c : last)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral(":<>\"|?*").contains(c))
                   ? QChar('_')
                   : c;
    // Dots and blanks are removed in any mix, so "note. ." ends as "note".
    while (out.endsWith('.') || out.endsWith(' '))
        out.chop(1);
    if (DocsCopy::safeName(out) && out != QLatin1String("..")) return out;
    // The fallback keeps the extension only if it is made of ASCII letters and digits, since it is
    // taken from the segment before any replacement. An empty or unusual extension gives plain
    // "document".
    QString ext = extensionOf(last);
    bool plain = !ext.isEmpty();
    for (const QChar c : ext)
        plain = plain && c.isLetterOrNumber() && c.unicode() < 0x80;
    return plain ? QStringLiteral("document.") + ext : QStringLiteral("document");
}

QString shownPath(const QString& path) {
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The length test comes first so that the two index reads stay in range. A path without a
    // drive letter, such as "/home/a.docx", gets no extra slash.
    if (out.size() >= 2 && out[1] == QLatin1Char(':') && out[0].isLetter())
        out.prepend(QLatin1Char('/'));
    return out;
}

void exportDoc(QWidget* context, const QString& name, const QByteArray& bytes) {
    QPointer<QWidget> guard(context);
    const QString path = DocsFileDialog::current().saveFile(
        context, QStringLiteral("Exportă fișier"), exportName(name));
    // A context that is gone, or was null from the start, ends the export here even when a path
    // was chosen, so no file is written.
    if (path.isEmpty() || !guard) return; // cancelled: nothing was saved, nothing to say
    const std::optional<QString> failure = writeWholeFile(path, bytes);
    // From here on the write has been attempted, and losing the context only suppresses the
    // report.
    if (!guard) return;
    showToast(context, failure ? QStringLiteral("Nu s-a putut exporta: ") + *failure
                               : QStringLiteral("Exportat: ") + shownPath(path));
}

// Label, tooltip, enabled state and icon all come from the set() call at the end, so a new button
// and an updated one go through the same steps.
DocsBarButton::DocsBarButton(Glyph glyph, const QString& label, std::function<void()> action,
                             bool destructive, const QString& key, QWidget* parent)
    : QToolButton(parent), m_glyph(glyph), m_destructive(destructive) {
    setObjectName(key);
    setFixedSize(36, 36);
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] {
        // A copy runs: the action may give the button a new one meanwhile.
        if (const std::function<void()> action = m_action) action();
    });
    set(label, std::move(action));
}

// An empty function disables the button. The enabled state must be set before paintIcon(), which
// picks its colour from it.
void DocsBarButton::set(const QString& label, std::function<void()> action) {
    m_action = std::move(action);
    setToolTip(label);
    setAccessibleName(label);
    setEnabled(bool(m_action));
    paintIcon();
}

// Runs only from set(), so a plain setEnabled() elsewhere would leave the old colour in place.
// Grey for disabled wins over red for destructive.
void DocsBarButton::paintIcon() {
    const QColor color = !isEnabled()    ? QColor(0xC4, 0xC8, 0xCF)
                         : m_destructive ? Palette::of(Palette::red)
                                         : Palette::of(Palette::indigo);
    QIcon icon;
    switch (m_glyph) {
    case Glyph::add:
        icon = Icons::plus(color);
        break;
    case Glyph::rename:
        icon = Icons::pencil(color);
        break;
    case Glyph::remove:
        icon = Icons::trash(color);
        break;
    case Glyph::newFolder:
        icon = Icons::folderPlus(color);
        break;
    case Glyph::lock:
        icon = Icons::lock(color);
        break;
    case Glyph::open:
        icon = Icons::openInto(color);
        break;
    case Glyph::cut:
        icon = Icons::scissors(color);
        break;
    case Glyph::copy:
        icon = Icons::copy(color);
        break;
    case Glyph::paste:
        icon = Icons::clipboard(color);
        break;
    case Glyph::close:
        icon = Icons::close(color);
        break;
    case Glyph::menu:
        icon = Icons::menu(color);
        break;
    case Glyph::exportTo:
        icon = Icons::download(color);
        break;
    case Glyph::importFrom:
        icon = Icons::upload(color);
        break;
    }
    // Drawn in its own colour when disabled too, so the grey is ours.
    QIcon fixed;
    // The 22 matches the icon size set in the constructor; change both together.
    const QPixmap pm = Icons::pixmap(icon, 22, this);
    fixed.addPixmap(pm, QIcon::Normal);
    fixed.addPixmap(pm, QIcon::Disabled);
    setIcon(fixed);
}

// Takes over the buttons: they become children of the bar and are deleted with it. The closing
// stretch keeps them packed to the left.
DocsBar::DocsBar(const QString& label, const QList<DocsBarButton*>& buttons, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* caption = new QLabel(label, this);
    caption->setFont(kitFont(-2, QFont::Bold));
    QPalette grey = caption->palette();
    grey.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    caption->setPalette(grey);
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (DocsBarButton* b : buttons) {
        b->setParent(this);
        row->addWidget(b);
    }
    row->addStretch(1);
    column->addLayout(row);
}

// The stretch added here stays the last layout item, and setBars() inserts ahead of it to keep the
// bars on the left.
DocsTools::DocsTools(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("docs-tools"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(14);
    row->addStretch(1);
}

// Replaces the whole set. Old bars are deleted at once together with their buttons, so pointers to
// those buttons end here, and a bar already shown must not be passed in again. The cast relies on
// the constructor having installed a QHBoxLayout.
void DocsTools::setBars(const QList<QWidget*>& bars) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (QWidget* old : m_bars)
        delete old;
    m_bars = bars;
    int at = 0;
    for (QWidget* bar : bars) {
        // setParent() hides a widget, hence the explicit show() after it is placed.
        bar->setParent(this);
        row->insertWidget(at++, bar);
        bar->show();
    }
}

void DocsTools::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::of(Palette::white));
    p.setPen(Palette::of(Palette::border));
    // The last pixel row is height() - 1; the bottom margin of 6 keeps the bars clear of it.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

// With no parent given, the caller owns the label until a layout or parent takes it.
QWidget* docsSection(const QString& title, const QString& key, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    if (!key.isEmpty()) label->setObjectName(key);
    label->setFont(kitFont(0, QFont::Bold));
    label->setContentsMargins(0, 10, 0, 6);
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(grey);
    return label;
}

QWidget* docsChip(const QString& text, QColor color, QWidget* parent) {
    auto* chip = new QLabel(text, parent);
    chip->setFont(kitFont(-2, QFont::Bold));
    QColor fill = color;
    fill.setAlphaF(0.12);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; "
                                       "padding: 2px 8px; }")
                            .arg(color.name(), fill.name(QColor::HexArgb)));
    return chip;
}

} // namespace quorvane
