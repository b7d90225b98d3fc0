#pragma once

#include "features/docs/doc_enums.h"

#include <QByteArray>
#include <QCoroTask>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

class Timers;

// The pieces every documents screen draws with: tool bars, section titles,
// chips, format icons, the small dialogs and the file dialogs.

// "512 B", "1.5 KB", "3.0 MB".
QString sizeLabel(qint64 bytes);

QIcon docIcon(DocFormat format, QColor color);
// The colour a format's icon is drawn in: Word blue, Excel green, PowerPoint
// orange, PDF red, anything else grey.
QColor docFormatColor(DocFormat format);

// The information paragraph on a topic's folders, shown by the topic and
// file screens alike.
extern const QString kTopicFoldersInfo;

// Tells a second tap on the same thing from a first one.
class DoubleTap final {
public:
    explicit DoubleTap(const Timers& clock) : m_clock(clock) {}
    static constexpr qint64 kWindowMs = 450;
    // Records a tap on `key`; true when it completes a pair. A third quick tap
    // starts a new pair.
    bool second(const QString& key);

private:
    const Timers& m_clock;
    std::optional<QString> m_last;
    qint64 m_lastMs = 0;
};

// Asks for one line of text; the answer comes back trimmed (possibly empty),
// none when the dialog was cancelled or dismissed. With `check`, an answer it
// finds fault with (a non-empty text) keeps the dialog open and shows why.
QCoro::Task<std::optional<QString>> askText(QWidget* context, QString label, QString title,
                                            QString initial = {},
                                            QString ok = QStringLiteral("Creează"),
                                            std::function<QString(const QString&)> check = {});
// True only when the user pressed `yes`.
QCoro::Task<bool> askYes(QWidget* context, QString title, QString text,
                         QString yes = QStringLiteral("Da"));

// The platform's file dialogs, behind one seam so tests can script them.
class DocsFileDialog {
public:
    virtual ~DocsFileDialog() = default;
    // The path of the one chosen file; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QStringList& extensions) = 0;
    // The path the user chose to save under; empty when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& suggested) = 0;

    static DocsFileDialog& current();
    // Replaces the platform's dialogs; null puts them back.
    static void set(DocsFileDialog* dialog);
};

struct PickedDoc {
    QString name;
    QByteArray bytes;
};

inline constexpr qint64 kPickDocMaxBytes = 50LL * 1024 * 1024;
inline const QStringList kDocExtensions{QStringLiteral("docx"), QStringLiteral("xlsx"),
                                        QStringLiteral("pptx"), QStringLiteral("txt"),
                                        QStringLiteral("pdf")};

// One file chosen on the device, read whole; none when cancelled, and none
// with a toast when the file is over 50 MiB or its extension is not in the
// list (then it is not read). A file that cannot be read throws DocsError.
std::optional<PickedDoc> pickDoc(QWidget* context, const QStringList& extensions = kDocExtensions);

// Saves bytes where the user chooses and reports by toast: "Exportat: <path>"
// once the file is written whole, "Nu s-a putut exporta: …" on failure,
// nothing when cancelled or when `context` went away meanwhile.
void exportDoc(QWidget* context, const QString& name, const QByteArray& bytes);

// A suggested name made into one safe file name: the last path segment,
// reserved characters as "_", no trailing dots or blanks; "document.<ext>"
// when nothing usable is left.
QString exportName(const QString& name);
// A saved file's location as the toast shows it: forward slashes, a drive
// letter after a leading slash ("C:\Docs\a.docx" → "/C:/Docs/a.docx").
QString shownPath(const QString& path);

// A 36 × 36 tool button; without an action it is disabled (grey), with the
// destructive mark enabled it is red.
class DocsBarButton final : public QToolButton {
    Q_OBJECT
public:
    enum class Glyph {
        add,
        rename,
        remove,
        newFolder,
        lock,
        open,
        cut,
        copy,
        paste,
        close,
        menu,
        exportTo,
        importFrom
    };
    DocsBarButton(Glyph glyph, const QString& label, std::function<void()> action, bool destructive,
                  const QString& key, QWidget* parent = nullptr);
    // Gives the button a new label and action in place.
    void set(const QString& label, std::function<void()> action);

private:
    void paintIcon();
    Glyph m_glyph;
    bool m_destructive;
    std::function<void()> m_action;
};

// A labelled row of tool buttons.
class DocsBar final : public QWidget {
    Q_OBJECT
public:
    DocsBar(const QString& label, const QList<DocsBarButton*>& buttons, QWidget* parent = nullptr);
};

// The tool area under a top bar: bars side by side, white, a grey line below.
class DocsTools final : public QWidget {
    Q_OBJECT
public:
    explicit DocsTools(QWidget* parent = nullptr);
    void setBars(const QList<QWidget*>& bars);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<QWidget*> m_bars;
};

// A grey bold section title.
QWidget* docsSection(const QString& title, const QString& key = {}, QWidget* parent = nullptr);
// A short bold label on a fill of its own colour.
QWidget* docsChip(const QString& text, QColor color, QWidget* parent = nullptr);

} // namespace quorvane
